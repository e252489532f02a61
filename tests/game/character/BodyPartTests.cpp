/*
 * Puts single pieces of the character through hits, separation, joint switches, skin changes and
 * electrocution, then reads back HP, overlays, joints and position. Hits are made by calling the
 * piece directly, while joint changes go through the piece or through the character's joint part,
 * and both routes must leave the same joints in agreement. Steps inside a test build on each
 * other: HP, tick times and separation carry over until Recover or SetCurHP resets what it covers,
 * so reordering calls changes the expected numbers.
 */
#include "CharacterTest.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/character/DebugHitter.h"
#include "game/frame/DataManager.h"

using namespace Engine;
using namespace Thumperoo;

class BodyPartTest : public CharacterTest {
 protected:
  // A limb, so that no hit here kills the character and changes the subject.
  BodyPart* Hand() const { return LeftHand(); }
};

TEST_F(BodyPartTest, DamageClampsAndOverlaysFollowTheirThresholds) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, DamageType>> hits;
    int hp;
    bool wound, stings, dieSkeleton;
  };
  // Each row starts at 500 HP, and the limits are strict: 250 left opens no wound, 249 does. The
  // third behaves as whole-number division, 500 / 3 = 166, so 166 left shows no stings although
  // the exact third is 166.67, and 165 does.
  const Case cases[] = {
      {"250 left is not below half", {{250, DamageType::ByGun}}, 250, false, false, false},
      {"249 left is below half", {{251, DamageType::ByGun}}, 249, true, false, false},
      {"every wounding kind", {{260, DamageType::ByMelee}}, 240, true, false, false},
      {"explosion wounds", {{260, DamageType::ByExplosion}}, 240, true, false, false},
      {"slice wounds", {{260, DamageType::BySlice}}, 240, true, false, false},
      {"poison wounds", {{260, DamageType::ByPoison}}, 240, true, false, false},
      {"toys never wound", {{499, DamageType::ByToy}}, 1, false, false, false},
      {"the doll never wounds", {{499, DamageType::ByVodooDoll}}, 1, false, false, false},
      {"a later 0-point gun hit wounds a toy-beaten piece", {{300, DamageType::ByToy}, {0, DamageType::ByGun}},
       200, true, false, false},
      {"166 left is not below a third", {{334, DamageType::Bite}}, 166, false, false, false},
      {"165 left is below a third", {{335, DamageType::Bite}}, 165, false, true, false},
      {"bites do not wound", {{400, DamageType::Bite}}, 100, false, true, false},
      {"exactly the remaining HP leaves 0", {{500, DamageType::ByToy}}, 0, false, false, false},
      {"more than the remaining HP leaves 0", {{9000, DamageType::ByToy}}, 0, false, false, false},
      {"a negative hit never heals past the maximum", {{-300, DamageType::ByToy}}, 500, false, false, false},
      {"instant death shows the skeleton instead of the skin", {{10, DamageType::InstantDie}}, 490, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BodyPart* hand = Hand();
    // All rows share one hand. Without this reset the damage would add up: the first row leaves
    // 250, and the second row's 251 would then clamp to 0 instead of leaving 249.
    hand->Recover();
    // Order matters in the row with two hits: 300 by toy leaves 200 with no wound, then the
    // 0-point gun hit opens it. The wound therefore depends on the HP left and the kind of the
    // current hit, not on the points it takes.
    for (auto [damage, kind] : c.hits) hand->GetDamage(damage, kind);
    EXPECT_EQ(hand->CurHP(), c.hp);
    EXPECT_EQ(Shown(hand->Wound()), c.wound);
    EXPECT_EQ(Shown(hand->stings), c.stings);
    EXPECT_EQ(Shown(hand->dieSkeleton), c.dieSkeleton);
    EXPECT_EQ(Shown(hand->CurrentSkin()->gameObject()), !c.dieSkeleton);
  }
}

TEST_F(BodyPartTest, EveryHitReachesTheControllerWithItsPieceAndKind) {
  std::vector<std::pair<BodyPart*, DamageType>> seen;
  plonko->OnGetDamage.AddListener([&](BodyPart* p, DamageType t) { seen.emplace_back(p, t); });
  // A hit of 0 points must be reported too, so a listener cannot take the event to mean that HP
  // was lost.
  Hand()->GetDamage(0, DamageType::ByToy);
  Head()->GetDamage(5, DamageType::Bite);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, Hand());
  EXPECT_EQ(seen[0].second, DamageType::ByToy);
  EXPECT_EQ(seen[1].first, Head());
  EXPECT_EQ(seen[1].second, DamageType::Bite);
}

TEST_F(BodyPartTest, SeparateAndLinkSwitchJointsLayerAndRopeOnceEach) {
  BodyPart* hand = Hand();
  JointPart* joints = plonko->JointPart();
  const int playerLayer = LayerMask::NameToLayer("Player");
  // The second call must change nothing, since a piece already loose can be told to separate
  // again.
  hand->Separate();
  hand->Separate();
  EXPECT_FALSE(hand->Linked());
  EXPECT_FALSE(hand->JointBody()->IsEnabled());
  EXPECT_FALSE(joints->FollowJoint(hand)->IsEnabled());
  EXPECT_EQ(hand->gameObject()->Layer(), LayerMask::NameToLayer("NoSelfCollision"));
  EXPECT_FALSE(Shown(hand->rope));
  // A separated piece has no joint to follow with either.
  joints->SwitchBodyJoint(hand, false);
  // On a linked piece this same switch turns the follow joint on. A loose piece must refuse it, or
  // it would be pulled back towards the body while still counted as separated.
  EXPECT_FALSE(hand->JointBody()->IsEnabled());
  EXPECT_FALSE(joints->FollowJoint(hand)->IsEnabled());
  hand->LinkBody();
  hand->LinkBody();
  EXPECT_TRUE(hand->Linked());
  EXPECT_TRUE(hand->JointBody()->IsEnabled());
  EXPECT_EQ(hand->gameObject()->Layer(), playerLayer);
  EXPECT_TRUE(Shown(hand->rope));
}

TEST_F(BodyPartTest, SwitchBodyJointTogglesWeldAndFollowJoint) {
  JointPart* joints = plonko->JointPart();
  for (BodyPart* p : {Head(), LeftHand(), Part(BodyPartType::RightFoot)}) {
    SCOPED_TRACE(ToString(p->bodyPartType));
    joints->SwitchBodyJoint(p, false);
    // The weld and the follow joint are alternatives: after each switch exactly one of them is
    // enabled, false choosing the follow joint and true the weld.
    EXPECT_FALSE(JointPart::NormalJoint(p)->IsEnabled());
    EXPECT_TRUE(joints->FollowJoint(p)->IsEnabled());
    joints->SwitchBodyJoint(p, true);
    EXPECT_TRUE(JointPart::NormalJoint(p)->IsEnabled());
    EXPECT_FALSE(joints->FollowJoint(p)->IsEnabled());
  }
  // The torso has neither and is left alone.
  joints->SwitchBodyJoint(Torso(), false);
  // Both lookups return null for the torso, so a caller looping over the pieces has to check
  // before using the result.
  EXPECT_EQ(JointPart::NormalJoint(Torso()), nullptr);
  EXPECT_EQ(joints->FollowJoint(Torso()), nullptr);
}

TEST_F(BodyPartTest, TheHeadsFollowJointAimsAtTheHeadsAnchor) {
  JointPart* joints = plonko->JointPart();
  joints->SwitchBodyJoint(Head(), false);
  Head()->RgBody2D()->AddForce({3, 2}, ForceMode2D::Impulse);
  // The distance is checked on each frame while the push carries the head along, so a target aimed
  // just once at the start would fall behind and fail.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    // Aimed in Update; physics then moves the head a little before the next aim.
    EXPECT_LT(Vector2::Distance(joints->targetBodyToHead->Target(), Vector2(Head()->Anchor()->Position())), 0.2f);
  }
}

TEST_F(BodyPartTest, RecoverBringsAPieceBackWholeAndWhite) {
  BodyPart* hand = Hand();
  const Vector3 rest = hand->rootPosition;
  // The bite leaves 100 HP and brings up the stings but no wound; the 0-point gun hit after it
  // adds the wound. Recover then has both overlays to hide.
  hand->GetDamage(400, DamageType::Bite);
  hand->GetDamage(0, DamageType::ByGun);
  hand->NearlyExplodeEffect();
  Frames(10);
  hand->Separate();
  // The push comes after the separation, so the hand drifts away from its rest position and
  // Recover has a real displacement to undo.
  hand->RgBody2D()->AddForce({0, -5}, ForceMode2D::Impulse);
  Frames(30);
  hand->Recover();
  EXPECT_TRUE(hand->Linked());
  EXPECT_EQ(hand->CurHP(), 500);
  EXPECT_EQ(hand->CurrentSkin()->color, Color::white());
  EXPECT_FALSE(Shown(hand->Wound()));
  EXPECT_FALSE(Shown(hand->stings));
  EXPECT_FALSE(Shown(hand->dieSkeleton));
  EXPECT_FALSE(Shown(hand->skeleton));
  EXPECT_LT(Vector3::Distance(hand->transform()->LocalPosition(), rest), 1e-4f);
  // A pulse still running would tint the skin again after the first white check had passed, so the
  // colour is read a second time later.
  Frames(30);
  EXPECT_EQ(hand->CurrentSkin()->color, Color::white()) << "the pulse stays stopped";
}

TEST_F(BodyPartTest, AnUnknownSkinIdShowsTheFirstSkinAndKeepsTheId) {
  auto* data = ThumperooInstaller::tprContainer->Resolve<DataManager>();
  ASSERT_NE(data, nullptr);
  auto* faces = plonko->Emotion();
  plonko->ChangeBodySkin("no-such-skin");
  for (auto& ref : plonko->Parts()) {
    BodyPart* p = ref.Get();
    EXPECT_EQ(p->CurrentSkinId(), "no-such-skin");
    EXPECT_EQ(p->CurrentSkin(), p->skins.front().renderer.Get());
    EXPECT_TRUE(Shown(p->CurrentSkin()->gameObject()));
  }
  // The id is stored as given, even though no skin matches it and the first one is drawn.
  EXPECT_EQ(data->GetCurrentBodySkin().value_or(""), "no-such-skin");
  EXPECT_EQ(plonko->Emotion(), faces) << "the head keeps faces to show";
}

TEST_F(BodyPartTest, TheDebugHitterPicksThePieceUnderAScreenPoint) {
  auto* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  Vector3 head = cam->WorldToScreenPoint(Head()->transform()->Position());
  EXPECT_EQ(DebugHitter::PieceAt(Vector2(head)), Head());
  Vector3 corner = cam->ViewportToScreenPoint({0.05f, 0.5f, 0});
  EXPECT_EQ(DebugHitter::PieceAt(Vector2(corner)), nullptr);
  auto* hitter = DebugHitter::Current();
  ASSERT_NE(hitter, nullptr);
  // The return value tells whether the key was used: a digit picks the damage kind, and an unbound
  // key such as q gives false.
  EXPECT_TRUE(hitter->HandleKey('4'));
  EXPECT_EQ(hitter->kind, DamageType::ByExplosion);
  EXPECT_TRUE(hitter->HandleKey('9'));
  EXPECT_EQ(hitter->kind, DamageType::ByVodooDoll);
  EXPECT_FALSE(hitter->HandleKey('q'));
}

TEST_F(BodyPartTest, ElectrocutionTicksAreRateLimitedPerPiece) {
  Seconds(1);
  BodyPart* hand = Hand();
  BodyPart* foot = Part(BodyPartType::LeftFoot);
  hand->TakeElectrocuteDamage(10, DamageType::ByGun, 0.2f);  // the first tick always lands
  foot->TakeElectrocuteDamage(10, DamageType::ByGun, 0.2f);  // each piece keeps its own time
  Frames(6);                                                  // 0.1 s
  hand->TakeElectrocuteDamage(10, DamageType::ByGun, 0.2f);
  EXPECT_EQ(hand->CurHP(), 490);
  EXPECT_EQ(foot->CurHP(), 490);
  // This makes 13 frames since the tick that landed, about 0.217 s and past the 0.2 s limit. The
  // refused tick in between must not restart the wait, as only 7 frames, about 0.117 s, have
  // passed since it.
  Frames(7);
  hand->TakeElectrocuteDamage(10, DamageType::ByGun, 0.2f);
  EXPECT_EQ(hand->CurHP(), 480);
  // Poison ticks never open the wound; gun ticks below half do.
  hand->SetCurHP(200);
  Frames(13);
  // A direct poison hit below half does open the wound, as the damage table shows; the
  // electrocution path treats poison differently.
  hand->TakeElectrocuteDamage(1, DamageType::ByPoison, 0.2f);
  EXPECT_FALSE(Shown(hand->Wound()));
  Frames(13);
  hand->TakeElectrocuteDamage(1, DamageType::ByGun, 0.2f);
  EXPECT_TRUE(Shown(hand->Wound()));
}

TEST_F(BodyPartTest, AShakeRunsOnceAndStoppingItPutsTheLimbBackInItsSocket) {
  Seconds(1);
  BodyPart* hand = Hand();
  hand->ElectrocuteBodyPart(1.0f, 0.15f, 12);
  ASSERT_TRUE(hand->isInElectrocutionAnim);
  Frames(2);
  EXPECT_TRUE(Shown(hand->skeleton)) << "the X-ray shows while the piece shakes";
  hand->ElectrocuteBodyPart(5.0f, 2.0f, 12);  // ignored: one shake at a time
  Frames(20);
  hand->StopElectrocution();
  EXPECT_FALSE(hand->isInElectrocutionAnim);
  EXPECT_FALSE(Shown(hand->skeleton));
  Transform* torso = Torso()->transform();
  // The socket is the hand's rest offset from the torso, turned by the torso's present rotation
  // and added to its present position, because the torso may have moved or tilted. With a quarter
  // turn, an offset of (1, 0) becomes (0, 1).
  Vector3 socket = torso->Position() + torso->Rotation() * (hand->rootPosition - Torso()->rootPosition);
  EXPECT_LT(Vector3::Distance(hand->transform()->Position(), socket), 1e-3f);
  Seconds(2);
  // The socket is worked out afresh from where the torso is now, and the tolerance is wider than
  // right after the stop because physics has been moving the limb for two seconds.
  EXPECT_LT(Vector3::Distance(hand->transform()->Position(), torso->Position() + torso->Rotation() *
                                                                   (hand->rootPosition - Torso()->rootPosition)),
            0.3f)
      << "and it stays on its weld";
}
