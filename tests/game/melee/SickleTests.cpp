// The sickle in the real game scene: swung into a hand or the head it sticks, the piece
// hangs loose, no pull tears it for a second and a half, then a yank does (a torn head
// kills); the torso and torn-off pieces are never stuck into; a sickle taken back while
// stuck lets go first, so the next one is not stuck to anything.
#include <algorithm>
#include <string>

#include "game/character/JointPart.h"
#include "game/melee/MeleeFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace MeleeTesting;

class SickleTest : public MeleeTest {
 protected:
  Sickle* sickle() { return HandlerOf<SickleHandler>("sickle")->CurSickle.Get(); }
  // The point of the sickle from its grip, as the art places it.
  static Vector3 Tip() { return {0.69f, 0.70f, 0}; }

  // Selects the sickle and swings it from the left into `part` until the point meets the
  // piece's left side; `pullAt` seconds later (never when negative) the finger yanks it
  // away to the left and keeps pulling, and 1.6 s after that yanks it back to where it
  // stuck; it lifts at `upAt`. The script runs as the frames go.
  void SwingIntoAndPull(BodyPart* part, float radius, float pullAt = 0.6f, float upAt = 4.0f) {
    Select("sickle");
    const Vector3 at = part->transform()->Position();
    // The grip of a sickle whose point touches the piece's left side, and well left of it.
    const Vector3 reach = at - Tip() - Vector3(radius - 0.1f, 0, 0);
    const Vector2 from = ViewportOfWorld(reach - Vector3(1.6f, 0, 0)), to = ViewportOfWorld(reach);
    const Vector2 away{0.05f, to.y};
    const float t = Now();
    std::string script = Down(0, from, t) + Slide(0, from, to, t + 0.4f, 0.4f);
    if (pullAt >= 0)
      script += Slide(0, to, away, t + 0.8f + pullAt, 0.15f) + Slide(0, away, to, t + 2.4f + pullAt, 0.15f);
    Gesture(script + Up(0, t + upAt));
  }
  // Runs until the sickle is stuck or `seconds` pass.
  bool WaitStuck(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      if (sickle() && sickle()->IsSticked()) return true;
    }
    return false;
  }
  static bool OnWeld(BodyPart* part) {
    JointPart* joints = plonko()->JointPart();
    return JointPart::NormalJoint(part)->IsEnabled() && !joints->FollowJoint(part)->IsEnabled();
  }
  static bool HangingLoose(BodyPart* part) {
    JointPart* joints = plonko()->JointPart();
    return !JointPart::NormalJoint(part)->IsEnabled() && joints->FollowJoint(part)->IsEnabled();
  }
  // Runs until `until` seconds after `stuckAt`: the strongest pull of the nail, and
  // whether the piece held on.
  struct Pull {
    float strongest = 0;
    bool heldOn = true;
  };
  Pull Watch(BodyPart* part, float stuckAt, float until) {
    Pull p;
    while (Now() - stuckAt < until) {
      Frames(1);
      if (Sickle* s = sickle(); s && s->IsSticked())
        p.strongest = std::max(p.strongest, s->_jointNail->ReactionForce().magnitude());
      if (!part->Linked()) p.heldOn = false;
    }
    return p;
  }
};

TEST_F(SickleTest, StuckInAHandItHangsLooseHoldsForASecondAndAHalfThenTearsTheHandOff) {
  BootMelee();
  BodyPart* hand = plonko()->GetBodyPart(BodyPartType::LeftHand);
  Audio::ClearRecorded();
  SwingIntoAndPull(hand, 0.25f);
  ASSERT_TRUE(WaitStuck(1.2f)) << "the point meets the hand and sticks";
  const float stuckAt = Now();
  EXPECT_EQ(sickle()->StuckIn(), hand);
  EXPECT_TRUE(HangingLoose(hand)) << "the hand hangs from the torso by its soft joint";
  EXPECT_TRUE(sickle()->_jointNail->IsEnabled());
  EXPECT_EQ(sickle()->_jointNail->ConnectedBody(), hand->RgBody2D());
  EXPECT_TRUE(Heard("melee/sickle_throw"));
  EXPECT_EQ(hand->CurHP(), hand->MaxHP()) << "sticking is not a wounding hit";

  Pull early = Watch(hand, stuckAt, 1.4f);
  EXPECT_GE(early.strongest, sickle()->_breakForceThreshold) << "pulled hard enough to tear";
  EXPECT_TRUE(early.heldOn) << "no tear in the first 1.5 s";
  EXPECT_TRUE(sickle()->IsSticked());
  Pull late = Watch(hand, stuckAt, 2.4f);
  EXPECT_FALSE(late.heldOn) << "torn off once 1.5 s have passed";
  EXPECT_FALSE(hand->Linked());
  EXPECT_FALSE(sickle()->IsSticked());
  EXPECT_FALSE(sickle()->_jointNail->IsEnabled());
  EXPECT_EQ(sickle()->StuckIn(), nullptr);
  EXPECT_FALSE(plonko()->IsDead()) << "a torn hand does not kill";
}

TEST_F(SickleTest, ATornHeadKillsByMelee) {
  BootMelee();
  PlonkoController* p = plonko();
  BodyPart* head = p->Head();
  SwingIntoAndPull(head, 0.7f);
  ASSERT_TRUE(WaitStuck(1.2f));
  EXPECT_EQ(sickle()->StuckIn(), head);
  const float stuckAt = Now();
  bool died = false;
  p->OnPlonkoDie.AddListener([&died] { died = true; });
  Pull pull = Watch(head, stuckAt, 1.4f);
  EXPECT_GE(pull.strongest, sickle()->_breakForceThreshold);
  EXPECT_TRUE(pull.heldOn);
  EXPECT_FALSE(died);
  Pull late = Watch(head, stuckAt, 2.4f);
  EXPECT_FALSE(late.heldOn) << late.strongest;
  EXPECT_FALSE(head->Linked());
  EXPECT_TRUE(died);
  EXPECT_TRUE(p->IsDead());
  EXPECT_FALSE(p->InstantDie());
  for (auto& part : p->Parts())
    if (part.Get() != head) {
      EXPECT_TRUE(part->Linked()) << "a melee death leaves the rest joined";
    }
}

TEST_F(SickleTest, TheTorsoAndATornOffPieceAreNeverStuckInto) {
  BootMelee();
  ASSERT_NE(TakeUp("sickle", kFreeSpace, 3.0f), nullptr);
  PlonkoController* p = plonko();
  BodyPart* foot = p->GetBodyPart(BodyPartType::RightFoot);
  BodyPart* hand = p->GetBodyPart(BodyPartType::RightHand);
  hand->Separate();
  struct Case {
    BodyPart* part;
    bool sticks;
  };
  for (Case c : {Case{p->Torso(), false}, Case{hand, false}, Case{foot, true}}) {
    SCOPED_TRACE(ToString(c.part->BodyPartType()));
    // The point right on the piece's origin, whatever the physics made of the swing.
    Transform* blade = sickle()->rgBody->transform();
    blade->SetPosition(c.part->transform()->Position() - blade->TransformVector(Tip()));
    ASSERT_TRUE(sickle()->NailContains(Vector2(c.part->transform()->Position())));
    const int hp = c.part->CurHP();
    Strike(sickle(), c.part->Col2D(), 5.0f);
    EXPECT_EQ(sickle()->IsSticked(), c.sticks);
    EXPECT_EQ(c.part->CurHP(), hp) << "too slow to wound";
    sickle()->Release();
  }
  Finish();
}

TEST_F(SickleTest, ASickleTakenBackWhileStuckLetsGoFirst) {
  BootMelee();
  enum class Way { Bin, AnotherItem, Revival };
  for (Way way : {Way::Bin, Way::AnotherItem, Way::Revival}) {
    SCOPED_TRACE(static_cast<int>(way));
    Heal();
    BodyPart* hand = plonko()->GetBodyPart(BodyPartType::LeftHand);
    // Stuck, then dropped before any pull.
    SwingIntoAndPull(hand, 0.25f, -1, 1.2f);
    ASSERT_TRUE(WaitStuck(1.2f));
    Sickle* s = sickle();
    Finish();
    ASSERT_TRUE(s->IsSticked()) << "dropped, it stays stuck";
    switch (way) {
      case Way::Bin: {
        RecycleBin* bin = FindObjectOfType<RecycleBin>();
        Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.62f, 0, 0})), 0.7f);
        Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.62f, 0, 0})), 0.1f);
        EXPECT_FALSE(s->IsSticked()) << "let go before the flight";
        Seconds(3.0f);
        break;
      }
      case Way::AnotherItem:
        Select("katana");
        break;
      case Way::Revival:
        plonko()->Reincarnate();
        Seconds(0.3f);
        break;
    }
    EXPECT_FALSE(s->gameObject()->ActiveInHierarchy());
    EXPECT_FALSE(s->IsSticked());
    EXPECT_FALSE(s->_jointNail->IsEnabled());
    EXPECT_EQ(s->_jointNail->ConnectedBody(), nullptr);
    EXPECT_TRUE(hand->Linked());
    EXPECT_TRUE(OnWeld(hand)) << "the hand back on its weld";
    // The next sickle is the same one from the pool, free.
    Select("katana");
    Select("sickle");
    Play(Down(0, kFreeSpace, Now()) + Up(0, Now() + 0.2f), 0.5f);
    ASSERT_EQ(sickle(), s);
    EXPECT_TRUE(s->gameObject()->ActiveInHierarchy());
    EXPECT_FALSE(s->IsSticked());
    EXPECT_FALSE(s->_jointNail->IsEnabled());
    Select("katana");
  }
}
