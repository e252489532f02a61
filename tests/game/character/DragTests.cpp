// Dragging the character with fingers, in the real game scene.
#include <algorithm>
#include <functional>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/character/CenterOfMass.h"
#include "game/character/CharacterTest.h"
#include "game/character/DragPlonko.h"

using namespace Engine;
using namespace Thumperoo;

class DragTest : public CharacterTest {
 protected:
  DragPlonko* drag() const { return plonko->rig.dragger.Get(); }
  static Vector2 Viewport(Vector3 w) {
    Vector3 v = Camera::Main()->WorldToViewportPoint(w);
    return {v.x, v.y};
  }
  // Formats one input script line. The point is in viewport coordinates, 0 to 1 across the screen,
  // and `at` is an absolute time, so callers add their delays to Now().
  static std::string Line(float at, const char* verb, int finger, Vector2 vp) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %s %d %.5f %.5f\n", at, verb, finger, vp.x, vp.y);
    return buf;
  }
  static std::string Up(float at, int finger) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.4f up %d\n", at, finger);
    return buf;
  }
  // Unscaled time is the clock the script lines are written against, so a change of time scale
  // does not shift the touches.
  static float Now() { return Time::unscaledTime; }
  // Loads a script and runs until `until` seconds from now have passed.
  void RunFor(const std::string& script, float seconds) {
    InputScript::LoadFromString(script);
    Seconds(seconds);
  }
  static Vector2 Centre(const Component* c) { return {c->transform()->Position().x, c->transform()->Position().y}; }
  Vector2 TorsoCentre() const {
    Rigidbody2D* b = Torso()->RgBody2D();
    return b->CenterOfMass();
  }
};

TEST_F(DragTest, TwoFingersDragTwoLimbsAndLiftingOneReleasesOnlyIt) {
  BodyPart* left = LeftHand();
  BodyPart* right = Part(BodyPartType::RightHand);
  Vector3 l = left->transform()->Position(), r = right->transform()->Position();
  float t = Now();
  // Both fingers go down at once, move at 0.1 s, and lift at 0.5 s and 0.8 s. The checks fall at
  // 0.4 s, 0.65 s and 1.05 s: both dragging, only the second, then neither.
  std::string s = Line(t, "down", 0, Viewport(l)) + Line(t, "down", 1, Viewport(r)) +
                  Line(t + 0.1f, "move", 0, Viewport(l + Vector3{-1, 1, 0})) +
                  Line(t + 0.1f, "move", 1, Viewport(r + Vector3{1, 1, 0})) + Up(t + 0.5f, 0) + Up(t + 0.8f, 1);
  RunFor(s, 0.4f);
  ASSERT_TRUE(drag()->Dragging());
  ASSERT_EQ(drag()->dicTargets.size(), 2u);
  EXPECT_EQ(drag()->JointOf(0)->gameObject(), left->gameObject());
  EXPECT_EQ(drag()->JointOf(1)->gameObject(), right->gameObject());
  EXPECT_GT(left->transform()->Position().y, l.y + 0.3f) << "pulled toward the finger";
  EXPECT_GT(right->transform()->Position().y, r.y + 0.3f);
  Seconds(0.25f);
  EXPECT_EQ(drag()->JointOf(0), nullptr) << "the first finger lifted";
  EXPECT_NE(drag()->JointOf(1), nullptr) << "the second still drags";
  Seconds(0.4f);
  EXPECT_TRUE(drag()->dicTargets.empty());
  EXPECT_FALSE(drag()->Dragging());
  EXPECT_EQ(left->GetComponent<TargetJoint2D>(), nullptr) << "drag joints are gone";
}

TEST_F(DragTest, WhatAFingerDoesNotGrab) {
  BodyPart* hand = LeftHand();
  struct Case {
    const char* name;
    std::function<Vector3()> setUp;
  } cases[] = {
      {"a piece an item holds",
       [hand] {
         // Marks the hand as held by an item, while its position is still a point a finger could
         // otherwise grab.
         hand->SetCatched(1);
         return hand->transform()->Position();
       }},
      {"empty space", [] { return Camera::Main()->ViewportToWorldPoint({0.1f, 0.6f, 0}); }},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    Vector3 at = k.setUp();
    // Looked at 0.1 s in, with the finger still down until 0.2 s. After the lift an empty target
    // list would prove nothing.
    RunFor(Line(Now(), "down", 0, Viewport(at)) + Up(Now() + 0.2f, 0), 0.1f);
    EXPECT_TRUE(drag()->dicTargets.empty());
    EXPECT_FALSE(drag()->Dragging());
    Seconds(0.2f);
  }
}

TEST_F(DragTest, ATouchOnAControlGrabsNothingEvenOverTheCharacter) {
  // The gear: a control that stands over the room, not over the bar and its shelf.
  Selectable* control = nullptr;
  for (Selectable* s : FindObjectsOfType<Selectable>())
    if (s->gameObject()->ActiveInHierarchy() && s->gameObject()->name == "SettingsButton") control = s;
  ASSERT_NE(control, nullptr);
  Rect rc = control->GetComponent<RectTransform>()->GetScreenRect();
  Vector3 world = Camera::Main()->ScreenToWorldPoint({rc.center().x, rc.center().y, 0});
  // Bring the torso under the control.
  Vector3 offset = Torso()->transform()->Position() - plonko->transform()->Position();
  // Teleport places the character's root, so the torso's offset from it is subtracted to bring the
  // torso itself under the control.
  plonko->Teleport({world.x - offset.x, world.y - offset.y});
  Frames(2);
  // The point of the control nearest the torso, wherever the walls let it settle.
  Vector3 ts = Camera::Main()->WorldToScreenPoint(Torso()->transform()->Position());
  // Clamped 2 pixels inside the control's edges, so the touch surely lands on the control even
  // when the torso settled beside it.
  Vector2 sp{std::clamp(ts.x, rc.x + 2, rc.x + rc.width - 2), std::clamp(ts.y, rc.y + 2, rc.y + rc.height - 2)};
  Vector3 w = Camera::Main()->ScreenToWorldPoint({sp.x, sp.y, 0});
  // Proves that a draggable piece really lies under the touch. Without this the test would also
  // pass with nothing there to grab.
  Collider2D* under = Physics2D::OverlapPoint({w.x, w.y}, plonko->rig.dragger->dragLayers);
  ASSERT_NE(under, nullptr) << control->gameObject()->name;
  ASSERT_NE(under->GetComponent<BodyPart>(), nullptr) << "the character is under the control";
  Vector2 vp{sp.x / Screen::width, sp.y / Screen::height};
  RunFor(Line(Now(), "down", 0, vp) + Up(Now() + 0.2f, 0), 0.1f);
  EXPECT_TRUE(drag()->dicTargets.empty());
}

TEST_F(DragTest, GrabbingShiftsTheCentreOfMassUnlessHungUp) {
  for (bool hung : {false, true}) {
    SCOPED_TRACE(hung ? "hung up" : "hanging on its ropes");
    plonko->HangUp = hung;
    Torso()->RgBody2D()->SetCenterOfMass({0.1f, 0.1f});  // whatever the bungee set
    // Read after the odd centre is set and before the touch, so the hung-up case can show that
    // neither grabbing nor letting go changes it.
    Vector2 before = TorsoCentre();
    RunFor(Line(Now(), "down", 0, Viewport(LeftHand()->transform()->Position())) + Up(Now() + 0.3f, 0), 0.15f);
    ASSERT_EQ(drag()->dicTargets.size(), 1u);
    if (hung) {
      EXPECT_NEAR(TorsoCentre().x, before.x, 1e-4f);
      EXPECT_NEAR(TorsoCentre().y, before.y, 1e-4f);
    } else {
      EXPECT_NEAR(TorsoCentre().y, CenterOfMass::kDragged.y, 1e-4f);
    }
    Seconds(0.3f);
    if (hung) {
      EXPECT_NEAR(TorsoCentre().y, before.y, 1e-4f) << "and letting go leaves it too";
    }
  }
}

TEST_F(DragTest, BlockedDraggingAndAnItemTakingThePiece) {
  drag()->SetBlockDragging(true);
  RunFor(Line(Now(), "down", 0, Viewport(Head()->transform()->Position())) + Up(Now() + 0.2f, 0), 0.1f);
  EXPECT_TRUE(drag()->dicTargets.empty());
  // Carries on to 0.4 s, past the lift at 0.2 s, so that dragging is unblocked with no finger from
  // the blocked attempt still down.
  Seconds(0.3f);
  drag()->SetBlockDragging(false);
  RunFor(Line(Now(), "down", 0, Viewport(Head()->transform()->Position())) + Up(Now() + 0.4f, 0), 0.1f);
  ASSERT_EQ(drag()->dicTargets.size(), 1u);
  // Called while the finger is still down. The target leaves the list at once, but the joint
  // component is only checked a frame later, when its destruction has taken effect.
  drag()->RemoveDragPart(Head());
  EXPECT_TRUE(drag()->dicTargets.empty());
  Frames(1);
  EXPECT_EQ(Head()->GetComponent<TargetJoint2D>(), nullptr);
  Seconds(0.4f);
}

// How far a piece's weld point has come off the place on the torso it sat on at rest.
class SocketGap {
 public:
  // Must be built while the piece sits at rest on the torso. The weld anchor is remembered twice,
  // in the piece's own space and in the torso's, and at that moment both stand for the same world
  // point.
  SocketGap(BodyPart* part, BodyPart* torso) : _part(part), _torso(torso) {
    Vector2 a = JointPart::NormalJoint(part)->Anchor();
    _onPiece = {a.x, a.y, 0};
    _onTorso = torso->transform()->InverseTransformPoint(part->transform()->TransformPoint(_onPiece));
  }
  // Carries both remembered points back into the world. Moving or turning the whole body leaves
  // the result near 0; only the piece shifting against the torso makes it grow.
  float operator()() const {
    Vector3 a = _part->transform()->TransformPoint(_onPiece), b = _torso->transform()->TransformPoint(_onTorso);
    return Vector2::Distance({a.x, a.y}, {b.x, b.y});
  }

 private:
  BodyPart* _part;
  BodyPart* _torso;
  Vector3 _onPiece, _onTorso;
};

TEST_F(DragTest, ALinkedPieceStaysWithinReachOfItsSocketHoweverHardTheFingerPulls) {
  // Each piece is grabbed and yanked to the far corner on its side, then held there.
  struct Case {
    BodyPartType type;
    Vector2 corner;
  } cases[] = {{BodyPartType::Head, {0.02f, 0.98f}},     {BodyPartType::LeftHand, {0.02f, 0.9f}},
               {BodyPartType::RightHand, {0.98f, 0.9f}}, {BodyPartType::LeftFoot, {0.02f, 0.3f}},
               {BodyPartType::RightFoot, {0.98f, 0.3f}}};
  Seconds(0.5f);  // settled on its ropes
  for (const Case& k : cases) {
    BodyPart* part = Part(k.type);
    SCOPED_TRACE(ToString(k.type));
    // Made before the touch, so the resting place is recorded before the finger pulls anything.
    SocketGap gap(part, Torso());
    float t = Now();
    InputScript::LoadFromString(Line(t, "down", 0, Viewport(part->transform()->Position())) +
                                Line(t + 0.05f, "move", 0, k.corner) + Up(t + 1.5f, 0));
    float widest = 0;
    // 84 frames are 1.4 s, ending just before the lift at 1.5 s. The widest gap is taken over the
    // whole pull, as the yank may stretch it further than the steady hold, and the finger must
    // still have the piece afterwards.
    for (int i = 0; i < 84; ++i) {
      Frames(1);
      widest = std::max(widest, gap());
    }
    ASSERT_EQ(drag()->dicTargets.size(), 1u) << "the finger holds the piece";
    EXPECT_TRUE(part->Linked());
    EXPECT_LT(widest, 0.8f) << "the piece stays within reach of its socket";
    // Leaves about 1.1 s after the lift for the piece to swing back, which also gives the next
    // case a settled body to measure its socket from.
    Seconds(1.2f);
    EXPECT_TRUE(part->Linked()) << "a drag never tears a piece off";
    EXPECT_LT(gap(), 0.15f) << "let go, it settles back on its socket";
  }
}
