// The rack and its fetters in the real game scene: one fetter per corner whatever is
// tapped, a manacle dragged onto a hand locks on it, only free hands and feet are
// taken and one at a time, untying relinks a limb only when nothing else holds it,
// clearing the room unties, and the fetters outlive an item switch.
#include <set>

#include "game/toys/RackFixture.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

Vector2 RingCentre(Fetter* f) {
  Vector3 p = f->ManacleBody()->transform()->TransformPoint({0, 0, 0});
  return {p.x, p.y};
}
Vector2 MountOf(Fetter* f) {
  Vector3 p = f->mount->transform()->Position();
  return {p.x, p.y};
}
Vector2 At(const BodyPart* p) {
  Vector3 w = p->transform()->Position();
  return {w.x, w.y};
}

}  // namespace

TEST_F(RackTest, EachQuarterBringsOutItsCornersFetterAndNeverASecondOne) {
  BootRack();
  RackHandler* r = rack();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->IsEnabled()) << "the rack is the first item";
  Camera* cam = Camera::Main();
  const Vector3 topLeft = cam->ViewportToWorldPoint({0, 1, 0});
  const Vector3 bottomRight = cam->ViewportToWorldPoint({1, 0, 0});

  struct Case {
    Vector2 first, again;
    int slot;
    const Template* prefab;
    Vector2 corner;
  };
  const float floor = r->FloorY();
  const Case cases[] = {
      {kTopLeft, {0.30f, 0.70f}, 0, &FetterTemplates::Top(), {topLeft.x, topLeft.y}},
      {kTopRight, {0.60f, 0.92f}, 1, &FetterTemplates::Top(), {bottomRight.x, topLeft.y}},
      {kBottomLeft, {0.32f, 0.33f}, 2, &FetterTemplates::Bottom(), {topLeft.x, floor}},
      {kBottomRight, {0.66f, 0.32f}, 3, &FetterTemplates::Bottom(), {bottomRight.x, floor}},
  };
  EXPECT_GT(floor, bottomRight.y) << "the bottom fetters sit on the floor, above the screen's edge";
  std::set<Fetter*> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    Tap(c.first);
    Fetter* f = r->FetterIn(c.slot);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Prefab().Name(), c.prefab->Name());
    EXPECT_NEAR(MountOf(f).x, c.corner.x, 1e-3f);
    EXPECT_NEAR(MountOf(f).y, c.corner.y, 1e-3f);
    EXPECT_EQ(f->GravityVector, RackHandler::kGravityVectors[static_cast<size_t>(c.slot)]);
    const int live = Pool::CountLive(*c.prefab);
    Tap(c.first);
    Tap(c.again);
    EXPECT_EQ(r->FetterIn(c.slot), f) << "a corner keeps its one fetter";
    EXPECT_EQ(Pool::CountLive(*c.prefab), live);
    seen.insert(f);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(Pool::CountLive(FetterTemplates::Top()), 2);
  EXPECT_EQ(Pool::CountLive(FetterTemplates::Bottom()), 2);

  // The anchored ends stay in their corners, however the chains swing.
  Seconds(2);
  for (const Case& c : cases) {
    Fetter* f = r->FetterIn(c.slot);
    EXPECT_NEAR(Vector2::Distance(MountOf(f), c.corner), 0, 1e-3f);
    Vector2 first = f->rgBodies.front()->Position();
    EXPECT_LT(Vector2::Distance(first, c.corner), 0.05f) << "the first link hangs on the mount";
  }
}

TEST_F(RackTest, FreeChainsAreDrawnIntoTheRoomByTheirPull) {
  BootRack();
  RackHandler* r = rack();
  Tap(kTopRight);
  Tap(kBottomLeft);
  Seconds(8);
  Fetter* top = r->FetterIn(1);
  Fetter* bottom = r->FetterIn(2);
  ASSERT_TRUE(top && bottom);
  // Top right hangs down and leans left, toward the middle; bottom left rises from the
  // floor toward the middle.
  EXPECT_LT(RingCentre(top).x, MountOf(top).x - 1);
  EXPECT_LT(RingCentre(top).y, MountOf(top).y - 4);
  EXPECT_GT(RingCentre(bottom).x, MountOf(bottom).x + 3);
  EXPECT_GT(RingCentre(bottom).y, MountOf(bottom).y + 0.5f);
  // And the swing the tap gave them dies down rather than going on and on.
  Vector2 before = RingCentre(top);
  Seconds(0.5f);
  EXPECT_LT(Vector2::Distance(before, RingCentre(top)), 0.1f);
}

TEST_F(RackTest, AManacleDraggedOntoAHandLocksOnIt) {
  BootRack();
  BodyPart* hand = Part(BodyPartType::LeftHand);
  ASSERT_EQ(hand->Catched(), 0);
  Audio::ClearRecorded();
  DragOnto(kTopLeft, hand);
  Fetter* f = rack()->FetterIn(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->TiedPart(), hand);
  EXPECT_EQ(hand->Catched(), 1);
  EXPECT_FALSE(Welded(hand)) << "the tied hand hangs on its soft follow joint";
  EXPECT_TRUE(Joints()->FollowJoint(hand)->IsEnabled());
  EXPECT_EQ(f->manacle->ConnectedBody(), hand->RgBody2D());
  EXPECT_FALSE(f->Handle()->ActiveSelf()) << "the handle is put away while the ring is locked";
  EXPECT_GE(Played("fetter_drag_loop"), 1);
  EXPECT_EQ(Played("fetter_lock"), 1);

  // The ring holds the hand; the chain is shorter than the way to the corner, so the
  // arm is stretched toward it, but the hand stays on the character.
  Seconds(1.5f);
  EXPECT_LT(Vector2::Distance(RingCentre(f), At(hand)), 0.15f);
  EXPECT_TRUE(hand->Linked());
  const float reach = Vector2::Distance(MountOf(f), At(hand));
  EXPECT_LE(reach, FetterTemplates::kLinkLength * FetterTemplates::kTopLinks + f->ringOffset + 0.2f);

  // A tap in the same quarter does not pull a locked manacle off.
  Tap({0.30f, 0.70f});
  EXPECT_FALSE(f->controlled);
  EXPECT_EQ(f->TiedPart(), hand);
  EXPECT_EQ(Played("fetter_lock"), 1);
}

TEST_F(RackTest, OnlyAFreeHandOrFootIsFetteredAndAFetterHoldsOne) {
  BootRack();
  RackHandler* r = rack();
  Tap(kTopLeft);
  Tap(kTopRight);
  Fetter* f = r->FetterIn(0);
  Fetter* other = r->FetterIn(1);
  ASSERT_TRUE(f && other);

  struct Case {
    BodyPartType type;
    int heldBy;  // other holders already on the piece
    bool ties;
  };
  const Case cases[] = {
      {BodyPartType::Body, 0, false},     {BodyPartType::Head, 0, false},
      {BodyPartType::LeftHand, 1, false}, {BodyPartType::RightFoot, 2, false},
      {BodyPartType::RightHand, 0, true}, {BodyPartType::LeftFoot, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    BodyPart* p = Part(c.type);
    p->SetCatched(c.heldBy);
    EXPECT_EQ(f->TiePlonko(p->Col2D()), c.ties);
    EXPECT_EQ(p->Catched(), c.heldBy + (c.ties ? 1 : 0));
    EXPECT_EQ(f->TiedPart(), c.ties ? p : nullptr);
    if (c.ties) f->UnTiePlonko();
    p->SetCatched(0);
  }
  // Not the chain, not the room.
  EXPECT_FALSE(f->TiePlonko(other->rgBodies.front()->AttachedColliders().front()));

  BodyPart* left = Part(BodyPartType::LeftHand);
  BodyPart* right = Part(BodyPartType::RightHand);
  ASSERT_TRUE(f->TiePlonko(left->Col2D()));
  EXPECT_FALSE(f->TiePlonko(right->Col2D())) << "one fetter, one limb";
  EXPECT_EQ(right->Catched(), 0);
  EXPECT_FALSE(other->TiePlonko(left->Col2D())) << "a tied hand is taken";
  EXPECT_TRUE(other->TiePlonko(right->Col2D()));
  Seconds(0.5f);
  EXPECT_EQ(f->TiedPart(), left);
  EXPECT_EQ(other->TiedPart(), right);
}

TEST_F(RackTest, UntyingRelinksALimbOnlyWhenNothingElseHoldsIt) {
  BootRack();
  Tap(kBottomLeft);
  // Untying a free fetter changes nothing.
  {
    Fetter* f = rack()->FetterIn(2);
    ASSERT_NE(f, nullptr);
    BodyPart* foot = Part(BodyPartType::LeftFoot);
    f->UnTiePlonko();
    EXPECT_EQ(foot->Catched(), 0);
    EXPECT_TRUE(Welded(foot));
  }
  struct Case {
    BodyPartType type;
    int otherHolders;
  };
  for (const Case& c : {Case{BodyPartType::LeftFoot, 1}, Case{BodyPartType::LeftFoot, 0}}) {
    SCOPED_TRACE(c.otherHolders);
    // A fresh fetter each time: a free ring resting against the foot it let go of may
    // lock on it again.
    Fetter* f = rack()->FetterIn(2);
    ASSERT_NE(f, nullptr);
    BodyPart* foot = Part(c.type);
    ASSERT_TRUE(f->TiePlonko(foot->Col2D()));
    foot->SetCatched(foot->Catched() + c.otherHolders);
    Seconds(0.5f);
    f->UnTiePlonko();
    EXPECT_EQ(foot->Catched(), c.otherHolders);
    EXPECT_EQ(Welded(foot), c.otherHolders == 0);
    EXPECT_EQ(f->TiedPart(), nullptr);
    // The ring is the handle's again, with the handle where the ring is.
    EXPECT_TRUE(f->Handle()->ActiveSelf());
    EXPECT_EQ(f->manacle->ConnectedBody(), f->Handle()->GetComponent<Rigidbody2D>());
    Vector3 h = f->Handle()->transform()->Position();
    EXPECT_LT(Vector2::Distance({h.x, h.y}, RingCentre(f)), 0.05f);
    foot->SetCatched(0);
    if (JointPart* jp = Joints()) jp->SwitchBodyJoint(foot, true);
    f->Recycle(h);
    Seconds(0.5f);
    Tap(kBottomLeft);
  }
}

TEST_F(RackTest, ClearingTheRoomUntiesAndTheCornersFillAgainEachWithItsOwn) {
  BootRack();
  RackHandler* r = rack();
  BodyPart* hand = Part(BodyPartType::LeftHand);
  DragOnto(kTopLeft, hand);
  Tap(kTopRight);
  Fetter* tied = r->FetterIn(0);
  ASSERT_TRUE(tied && tied->TiedPart() == hand);
  ASSERT_NE(r->FetterIn(1), nullptr);

  registry()->RemoveAllStuffs();
  // At once: a fetter does not fly anywhere.
  EXPECT_FALSE(Pool::IsSpawned(tied->gameObject()));
  EXPECT_EQ(hand->Catched(), 0);
  EXPECT_TRUE(Welded(hand));
  Frames(1);
  EXPECT_EQ(Pool::CountLive(FetterTemplates::Top()), 0);

  // The right corner first: the pool may hand it the fetter the left one had, which must
  // not leave the left corner thinking it still has one.
  Tap(kTopRight);
  Tap(kTopLeft);
  Fetter* left = r->FetterIn(0);
  Fetter* right = r->FetterIn(1);
  ASSERT_TRUE(left && right);
  EXPECT_NE(left, right);
  EXPECT_EQ(Pool::CountLive(FetterTemplates::Top()), 2);
  Camera* cam = Camera::Main();
  EXPECT_NEAR(MountOf(left).x, cam->ViewportToWorldPoint({0, 1, 0}).x, 1e-3f);
  EXPECT_NEAR(MountOf(right).x, cam->ViewportToWorldPoint({1, 1, 0}).x, 1e-3f);
  for (Fetter* f : {left, right}) {
    EXPECT_EQ(f->TiedPart(), nullptr);
    EXPECT_TRUE(f->Handle()->ActiveSelf());
    EXPECT_EQ(f->GravityVector.x > 0, f == left) << "each pulled toward the middle from its own side";
  }

  // The bin's recycling unties as well, without the flight other items take.
  DragOnto(kTopLeft, hand);
  ASSERT_EQ(left->TiedPart(), hand);
  left->Recycle({8, 1, 0});
  EXPECT_FALSE(Pool::IsSpawned(left->gameObject()));
  EXPECT_EQ(hand->Catched(), 0);
}

TEST_F(RackTest, FettersStayWhenAnotherItemIsPicked) {
  BootRack();
  RackHandler* r = rack();
  BodyPart* foot = Part(BodyPartType::LeftFoot);
  DragOnto(kBottomLeft, foot);
  Fetter* f = r->FetterIn(2);
  ASSERT_TRUE(f && f->TiedPart() == foot);

  registry()->ChangeStuff("katana");
  Seconds(1);
  EXPECT_FALSE(r->IsEnabled());
  EXPECT_TRUE(f->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(f->TiedPart(), foot);
  EXPECT_EQ(foot->Catched(), 1);
  Tap(kBottomRight);
  EXPECT_EQ(r->FetterIn(3), nullptr) << "a rack that is not current reads no touches";

  registry()->ChangeStuff("rack");
  Frames(1);
  Tap(kBottomLeft);
  EXPECT_EQ(r->FetterIn(2), f);
  EXPECT_EQ(Pool::CountLive(FetterTemplates::Bottom()), 1);
  EXPECT_EQ(f->TiedPart(), foot);

  // A corner's fetter switched off (not sent back to the pool) is switched on again by
  // a tap there, with the pull it had.
  Tap(kTopRight);
  Fetter* top = r->FetterIn(1);
  ASSERT_NE(top, nullptr);
  top->gameObject()->SetActive(false);
  Frames(1);
  Tap(kTopRight);
  EXPECT_EQ(r->FetterIn(1), top);
  EXPECT_TRUE(top->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(top->GravityVector, RackHandler::kGravityVectors[1]);
  EXPECT_EQ(Pool::CountLive(FetterTemplates::Top()), 1);
}


TEST_F(RackTest, AFreeManacleLocksOnALimbItSwingsIntoButNotWhileAFingerHoldsIt) {
  BootRack();
  Tap(kTopLeft);
  Fetter* f = rack()->FetterIn(0);
  ASSERT_NE(f, nullptr);
  BodyPart* hand = Part(BodyPartType::LeftHand);
  auto ringOnto = [f](BodyPart* p) {
    Vector3 at = p->transform()->Position();
    f->ManacleBody()->transform()->SetPosition(at);
    f->Handle()->transform()->SetPosition(at);
  };

  // Held by a finger elsewhere: only what lies under the finger is taken.
  char script[96];
  std::snprintf(script, sizeof script, "%.4f down 0 0.3 0.7\n%.4f up 0\n", Now(), Now() + 0.6f);
  ItemBarScript::LoadScript(script);
  Seconds(0.3f);
  ASSERT_TRUE(f->controlled);
  ASSERT_TRUE(f->audioSource->IsPlaying()) << "the drag loop sounds while the finger drags";
  ringOnto(hand);
  Frames(3);
  EXPECT_EQ(f->TiedPart(), nullptr);

  Seconds(0.4f);
  ASSERT_FALSE(InputScript::IsRunning());
  EXPECT_FALSE(f->controlled);
  EXPECT_FALSE(f->tJoint->IsEnabled());
  // The loop plays out its pass and ends.
  Seconds(f->audioDrag.front()->Length() + 0.1f);
  EXPECT_FALSE(f->audioSource->IsPlaying());

  Seconds(1);
  ringOnto(hand);
  Frames(3);
  EXPECT_EQ(f->TiedPart(), hand);
  EXPECT_EQ(hand->Catched(), 1);
}
