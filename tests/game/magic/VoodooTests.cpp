// The voodoo doll through the real scene and bar: the talisman binds the character, the
// needles handed out beside the doll hurt the piece matching the region they go into, a
// doll limb pulled by the finger pulls the character's, a stab that would kill opens the
// screen's kill panel once, and taking the doll away lets the character go.
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "game/items/magic/DarkSpell.h"
#include "game/items/magic/UIVodooDoll.h"
#include "game/items/magic/VodooDoll.h"
#include "game/items/magic/VodooDollRegions.h"
#include "game/items/magic/VodooNeedle.h"
#include "game/magic/MagicFixture.h"

using namespace Engine;
using namespace Thumperoo;

class VoodooTest : public MagicGameTest {
 protected:
  VodooDoll* Doll() {
    for (auto& h : registry()->stuffs)
      if (auto* v = dynamic_cast<VodooDollHandler*>(h.Get())) return v->vodooDoll.Get();
    return nullptr;
  }
  void SelectAndWaitBound() {
    BootAndSelect("voodoo_doll");
    ASSERT_NE(Doll(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Doll()->isReady; }, 3)) << "the talisman binds the character";
  }
  VodooNeedle* NeedleOut() {
    for (auto& ref : Doll()->needles)
      if (VodooNeedle* n = ref.Get(); n && n->gameObject()->ActiveInHierarchy() && !n->isFinish) return n;
    return nullptr;
  }
  void WaitForNeedle() {
    ASSERT_TRUE(RunUntil([this] { return Doll()->hasActiveNeedle && NeedleOut(); }, 12)) << "a needle is handed out";
    Seconds(0.4f);  // it settles into its tilt
  }
  VodooDollMask* Mask(VodooPart part) {
    for (auto& m : Doll()->dollMasks)
      if (m && m->part == part) return m.Get();
    return nullptr;
  }
  VodooDollDragListener* Listener(VodooPart part) {
    for (VodooDollDragListener* l : Doll()->GetComponentsInChildren<VodooDollDragListener>(true))
      if (l->vodooPart == part) return l;
    return nullptr;
  }
  // The middle of a region's trigger, where a finger or a needle's tip finds it.
  Vector3 Centre(VodooPart part) {
    Bounds b = Mask(part)->GetComponent<Collider2D>()->GetBounds();
    return {b.center.x, b.center.y, 0};
  }
  static Vector3 GrabOf(VodooNeedle* n) { return n->transform()->TransformPoint({0, 1.0f, 0}); }
  // Drags the needle out so that its tip ends at `tip`, the finger staying clear of the
  // doll, and lets go.
  void DriveTip(VodooNeedle* n, Vector3 tip) {
    const Vector3 grab = GrabOf(n);
    Slide({grab, tip + (grab - n->transform()->Position())}, 24, 0.3f);
  }
  // A needle into the region, from its right-hand side (the doll's right hand, on the
  // left of the screen, is reached from the left).
  void Stab(VodooPart part) {
    VodooNeedle* n = NeedleOut();
    ASSERT_NE(n, nullptr);
    Vector3 c = Centre(part);
    switch (part) {
      case VodooPart::Head: DriveTip(n, c + Vector3{0.35f, 0.05f, 0}); break;
      case VodooPart::Body: DriveTip(n, c + Vector3{0.4f, -0.05f, 0}); break;
      case VodooPart::LeftHand: DriveTip(n, c + Vector3{0.08f, 0, 0}); break;
      case VodooPart::RightHand: {
        // Over to the left half first, where it leans the other way, then in.
        const Vector3 grab = GrabOf(n);
        Slide({grab, grab + Vector3{-4.6f, 2.6f, 0}}, 24, 0.4f);
        EXPECT_TRUE(n->isLeft);
        DriveTip(n, c + Vector3{-0.08f, 0, 0});
        break;
      }
    }
    ASSERT_TRUE(n->isFinish) << "the needle went in";
    ASSERT_TRUE(RunUntil([this] { return !Doll()->hasActiveNeedle; }, 1)) << "and the stab landed";
  }
  std::vector<int> Hp() {
    std::vector<int> hp;
    for (auto& part : plonko()->Parts()) hp.push_back(part->CurHP());
    return hp;
  }
  static size_t IndexOf(BodyPartType t) {
    auto& parts = plonko()->Parts();
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i]->BodyPartType() == t) return i;
    return parts.size();
  }
  UIVodooDoll* Panel() { return dynamic_cast<UIVodooDoll*>(ui()->uIVodooDoll.Get()); }
  // A script pulling a doll region by `by` with finger 0 and letting go `hold` seconds
  // after the pull; the time of the release.
  float PullScript(VodooPart part, Vector3 by, float hold, std::string& s) {
    float t = Now() + 0.02f;
    const Vector3 from = Centre(part);
    s = SlideScript({from, from + by}, t, 20, 0, true);
    s += Up(t + hold);
    return t + hold;
  }
  void RunTo(float t) {
    while (Now() < t - 1e-4f) Frames(1);
  }
};

TEST_F(VoodooTest, TheTalismanBindsTheCharacterBeforeTheDollAndNeedlesAreHandedOut) {
  Audio::ClearRecorded();
  BootAndSelect("voodoo_doll");
  VodooDoll* doll = Doll();
  ASSERT_NE(doll, nullptr);
  PlonkoController* p = plonko();
  EXPECT_FALSE(p->Dragger()->IsActiveAndEnabled()) << "the player cannot drag the character while the doll is out";
  EXPECT_FLOAT_EQ(doll->material->Fade(), 0) << "the doll is not there yet";
  ASSERT_TRUE(RunUntil([doll] { return doll->isReady; }, 3));
  EXPECT_TRUE(doll->talisman->IsChildOf(p->Torso()->transform())) << "the talisman is on the character";
  EXPECT_LT(doll->talisman->LocalPosition().magnitude(), 0.01f);
  for (TargetJoint2D* j : {doll->bodyJoint.Get(), doll->headJoint.Get(), doll->leftJoint.Get(), doll->rightJoint.Get()}) {
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->IsEnabled());
  }
  EXPECT_EQ(doll->leftJoint->gameObject(), p->GetBodyPart(BodyPartType::RightHand)->gameObject())
      << "the doll's left hand holds the character's right";
  EXPECT_EQ(doll->rightJoint->gameObject(), p->GetBodyPart(BodyPartType::LeftHand)->gameObject());
  EXPECT_EQ(Heard("voodoo_talisman"), 1);
  Seconds(3.1f);
  EXPECT_FLOAT_EQ(doll->material->Fade(), 1) << "the doll has faded in";
  EXPECT_GT(p->Torso()->transform()->Position().y, 1.2f) << "the character is held up before the doll";
  WaitForNeedle();
  VodooNeedle* n = NeedleOut();
  EXPECT_LT((n->transform()->Position() - doll->spawnNeedlePosition->Position()).magnitude(), 0.01f);
  EXPECT_FALSE(n->isLeft);
  EXPECT_NEAR(n->transform()->LocalEulerAngles().z, 330, 0.5f) << "leaning in toward the doll";
  EXPECT_EQ(doll->currentNeedle, 1);
}

TEST_F(VoodooTest, ANeedleInEachRegionHurtsTheMatchingPiece) {
  SelectAndWaitBound();
  struct Case {
    VodooPart region;
    BodyPartType piece;
    int critChance;
  };
  // The doll's hands drive the character's other hands; a hand stab is never critical.
  const Case cases[] = {{VodooPart::Head, BodyPartType::Head, 0},
                        {VodooPart::Body, BodyPartType::Body, 0},
                        {VodooPart::LeftHand, BodyPartType::RightHand, 0},
                        {VodooPart::RightHand, BodyPartType::LeftHand, 0},
                        {VodooPart::LeftHand, BodyPartType::RightHand, 100}};
  int stuck = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.region)) + " crit " + std::to_string(c.critChance));
    Doll()->damagePercent = c.critChance;
    WaitForNeedle();
    const std::vector<int> before = Hp();
    const int sounds = Heard("voodoo_needle_");
    Stab(c.region);
    std::vector<int> expected = before;
    expected[IndexOf(c.piece)] -= Doll()->damage;
    EXPECT_EQ(Hp(), expected) << "only the matching piece is hurt, by the plain damage";
    EXPECT_EQ(Heard("voodoo_needle_"), sounds + 1);
    EXPECT_EQ(Doll()->StuckNeedles(), ++stuck) << "the needle stays in the doll";
    EXPECT_FALSE(Panel()->gameObject()->ActiveSelf());
    EXPECT_TRUE(DarkSpell::Of(plonko())->IsPlaying(DarkSpell::PIN_HURT)) << "the character jolts";
    Seconds(1.1f);
    EXPECT_EQ(plonko()->Torso()->RgBody2D()->BodyType(), RigidbodyType2D::Dynamic) << "and moves again";
  }
}

TEST_F(VoodooTest, AStabThatWouldKillOpensTheKillPanelOnceAndThePanelKills) {
  SelectAndWaitBound();
  struct Case {
    VodooPart region;
    bool heart;
  };
  for (const Case& c : {Case{VodooPart::Body, true}, Case{VodooPart::Head, false}}) {
    SCOPED_TRACE(c.heart ? "heart" : "brain");
    // Every stab critical: 3000 is more than the head or the torso has.
    Doll()->damagePercent = 100;
    WaitForNeedle();
    Audio::ClearRecorded();
    const std::vector<int> before = Hp();
    Stab(c.region);
    UIVodooDoll* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->gameObject()->ActiveSelf()) << "the kill panel opens";
    EXPECT_EQ(panel->ShowsHeart(), c.heart);
    Frames(2);
    EXPECT_TRUE(panel->animator->IsInState(c.heart ? UIVodooDoll::HEART : UIVodooDoll::BRAIN));
    EXPECT_EQ(Hp(), before) << "the blow waits for the panel";
    EXPECT_FALSE(plonko()->IsDead());
    ASSERT_TRUE(RunUntil([panel] { return !panel->gameObject()->ActiveSelf(); }, 4)) << "the panel closes itself";
    EXPECT_TRUE(plonko()->IsDead()) << "and the character dies as it ends";
    EXPECT_EQ(plonko()->Torso()->CurHP(), 0) << "through the torso, whichever was shown";
    EXPECT_EQ(Heard("voodoo_xray"), 1);
    EXPECT_EQ(Heard("voodoo_crit"), 1);
    EXPECT_EQ(Heard("yeow"), 1) << "the character's cry after the hit";
    EXPECT_EQ(Doll()->PanelsOpened(), 1);
    Seconds(3);
    EXPECT_EQ(Doll()->PanelsOpened(), 1) << "once";
    EXPECT_TRUE(Doll()->isDead) << "the doll fades away";
    // The revival clears the room; the doll, still chosen, comes again.
    ASSERT_TRUE(RunUntil([] { return ui()->DeathCanvasShown(); }, 2));
    TapControl(ui()->reviveButton.Get(), 0.2f);
    ASSERT_NE(Doll(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Doll()->isReady; }, 3));
  }
}

TEST_F(VoodooTest, PullingADollRegionPullsTheMatchingPieceAndHurtsItOnRelease) {
  SelectAndWaitBound();
  Seconds(3.2f);  // the doll has faded in
  struct Case {
    VodooPart region;
    BodyPartType piece;  // Unknown: nothing is pulled
  };
  for (const Case& c : {Case{VodooPart::Head, BodyPartType::Head}, Case{VodooPart::LeftHand, BodyPartType::RightHand},
                        Case{VodooPart::Body, BodyPartType::Unknown}}) {
    SCOPED_TRACE(ToString(c.region));
    PlonkoController* p = plonko();
    BodyPart* piece = c.piece == BodyPartType::Unknown ? p->Torso() : p->GetBodyPart(c.piece);
    const Vector3 before = piece->transform()->Position();
    const std::vector<int> hp = Hp();
    std::string script;
    const float release = PullScript(c.region, {0, 1.4f, 0}, 1.0f, script);
    // While one region is pulled, another does not start a pull.
    script += At("down", release - 0.5f, Vp(Centre(VodooPart::Body) + Vector3{0, -0.3f, 0}), 1) + Up(release - 0.4f, 1);
    Start(script);
    RunTo(release - 0.55f);
    EXPECT_TRUE(VodooDoll::isDragging);
    EXPECT_TRUE(Doll()->isDragPlonko);
    if (c.piece == BodyPartType::Unknown) {
      EXPECT_LT((piece->transform()->Position() - before).magnitude(), 0.3f) << "the body's pull moves nothing";
    } else {
      EXPECT_GT(piece->transform()->Position().y - before.y, 0.45f) << "the piece follows the finger";
    }
    RunTo(release - 0.3f);
    EXPECT_EQ(Doll()->currentPart, c.region) << "the second finger took nothing over";
    RunTo(release + 0.35f);
    EXPECT_FALSE(Doll()->isDragPlonko);
    EXPECT_EQ(Hp(), hp) << "the hit comes half a second after the release";
    Seconds(0.25f);
    std::vector<int> expected = hp;
    if (c.piece != BodyPartType::Unknown) expected[IndexOf(c.piece)] -= Doll()->damage;
    EXPECT_EQ(Hp(), expected);
    EXPECT_TRUE(DarkSpell::Of(p)->IsPlaying(DarkSpell::PIN_HURT));
    Seconds(1.1f);
    EXPECT_FALSE(VodooDoll::isDragging);
    EXPECT_LT((Listener(c.region)->target->LocalPosition() - Listener(c.region)->pointRoot).magnitude(), 0.01f)
        << "the doll's region is back in its place";
  }
}

TEST_F(VoodooTest, TheDollStaysWhenAnotherItemIsChosenAndTakingItAwayLetsTheCharacterGo) {
  Boot(StuffCatalog::Items());
  PlonkoController* p = plonko();
  std::vector<float> drag;
  for (auto& part : p->Parts()) drag.push_back(part->RgBody2D()->AngularDrag());
  Select("voodoo_doll");
  ASSERT_TRUE(RunUntil([this] { return Doll() && Doll()->isReady; }, 3));
  Seconds(3.2f);
  // Mid-hurt: a limb pulled and let go.
  std::string script;
  PullScript(VodooPart::Head, {0.6f, 0.8f, 0}, 0.2f, script);
  Play(script, 0.7f);
  ASSERT_TRUE(DarkSpell::Of(p)->IsPlaying(DarkSpell::PIN_HURT));
  ASSERT_EQ(p->Torso()->RgBody2D()->BodyType(), RigidbodyType2D::Static);
  Select("candy");
  VodooDoll* doll = Doll();
  ASSERT_NE(doll, nullptr);
  EXPECT_TRUE(doll->IsActiveAndEnabled()) << "the doll takes the room over: choosing another item leaves it";
  EXPECT_FALSE(p->Dragger()->IsActiveAndEnabled());
  Seconds(1.1f);
  for (auto& part : p->Parts())
    EXPECT_EQ(part->RgBody2D()->BodyType(), RigidbodyType2D::Dynamic) << "the hurt still ends: " << part->gameObject()->name;

  // Taken away mid-hurt by the clearing of special objects.
  PullScript(VodooPart::LeftHand, {0.8f, 0.8f, 0}, 0.2f, script);
  Play(script, 0.7f);
  ASSERT_EQ(p->Torso()->RgBody2D()->BodyType(), RigidbodyType2D::Static);
  registry()->RemoveSpecialStuffs();
  Frames(1);
  EXPECT_FALSE(doll->IsActiveAndEnabled());
  for (size_t i = 0; i < p->Parts().size(); ++i) {
    BodyPart* b = p->Parts()[i].Get();
    EXPECT_TRUE(b->Linked()) << b->gameObject()->name;
    EXPECT_EQ(b->RgBody2D()->BodyType(), RigidbodyType2D::Dynamic) << b->gameObject()->name;
    EXPECT_EQ(b->Catched(), 0);
    if (b != p->Torso()) {
      EXPECT_TRUE(b->gameObject()->GetComponents<TargetJoint2D>().empty()) << "no binding joint is left: " << b->gameObject()->name;
    }
    EXPECT_FLOAT_EQ(b->RgBody2D()->AngularDrag(), drag[i]) << "it turns as freely as before";
  }
  Seconds(1.1f);
  EXPECT_EQ(p->Torso()->gameObject()->GetComponents<TargetJoint2D>().size(), 3u) << "only the ropes and the head's follow joint";
  EXPECT_FLOAT_EQ(doll->talismanMaterial->Fade(), 0) << "the talisman is gone";
  EXPECT_TRUE(p->Dragger()->IsActiveAndEnabled());
  ExpectDraggable(p);
}

TEST_F(VoodooTest, WithNoKillPanelToShowALethalStabKillsAtOnce) {
  SelectAndWaitBound();
  ui()->uIVodooDoll.Reset();  // a screen without the panel
  Doll()->damagePercent = 100;
  WaitForNeedle();
  Stab(VodooPart::Body);
  EXPECT_TRUE(plonko()->IsDead()) << "the blow lands now instead of never";
  EXPECT_EQ(plonko()->Torso()->CurHP(), 0);
  EXPECT_EQ(Doll()->PanelsOpened(), 0);
}

TEST_F(VoodooTest, ADeathLetsTheBodyGoAndTheDollComesBackOnlyForALivingCharacter) {
  SelectAndWaitBound();
  VodooDoll* doll = Doll();
  PlonkoController* p = plonko();
  // Killed by something else while bound.
  p->Head()->GetDamage(p->Head()->CurHP(), DamageType::ByGun);
  ASSERT_TRUE(p->IsDead());
  Frames(2);
  EXPECT_TRUE(doll->isDead);
  EXPECT_EQ(doll->headJoint.Get(), nullptr) << "the binding lets go";
  EXPECT_EQ(doll->leftJoint.Get(), nullptr);
  Seconds(1.2f);
  EXPECT_EQ(doll->bodyJoint.Get(), nullptr) << "the dead torso is let down, then let go";
  // Fade away (1 s + 4 s) and the wait (5 s): a dead body is not bound again.
  Seconds(11);
  EXPECT_TRUE(doll->isDead);
  EXPECT_FALSE(doll->talisman->IsChildOf(p->Torso()->transform()) && doll->talismanMaterial->Fade() > 0);
  for (auto& part : p->Parts()) {
    const size_t ropesAndNeck = part.Get() == p->Torso() ? 3 : 0;
    EXPECT_EQ(part->gameObject()->GetComponents<TargetJoint2D>().size(), ropesAndNeck)
        << "no binding joint on " << part->gameObject()->name;
  }
  // Whole again without a revival (the bin's way), the doll binds it as it came.
  p->Recycle({0, -0.2f}, 0.2f);
  Seconds(1.5f);
  ASSERT_FALSE(p->IsDead());
  ASSERT_TRUE(RunUntil([doll] { return doll->isReady && !doll->isDead; }, 3)) << "the doll is back";
  EXPECT_NE(doll->bodyJoint.Get(), nullptr);
  EXPECT_EQ(doll->currentNeedle, 0) << "its needles start again";
}
