/*
 * Checks joints singly and combined in a rag doll that hangs from two ropes. MakeRagDoll builds
 * the doll and WorstDrift measures how far its pieces have strayed from their places around the
 * torso. The tests then swing it, tear a foot off or drag a hand. Smaller scenes cover hinges,
 * springs, distance and relative joints, the force a joint reports, and what becomes of a joint
 * when one of its bodies is destroyed. Joints pull bodies into place over several steps, so
 * results are read after stepping and with some tolerance.
 */
#include <cmath>

#include "PhysicsTest.h"

using namespace Engine;

using JointTest = PhysicsTest;

namespace {

// The two lists run in parallel: rest[i] belongs to pieces[i]. Tests pick pieces by index, so
// their order must stay: 1 and 2 are the hands and 3 is the left foot.
struct RagDoll {
  GameObject* root = nullptr;
  GameObject* torso = nullptr;
  std::vector<GameObject*> pieces;  // head, left hand, right hand, left foot, right foot
  std::vector<Vector2> rest;        // each piece's offset from the torso at rest
  TargetJoint2D* leftRope = nullptr;
  TargetJoint2D* rightRope = nullptr;
};

// Six pieces under one root, each limb welded to the torso, the hands hung from two
// rope points by target joints, as the game's character hangs.
RagDoll MakeRagDoll() {
  RagDoll d;
  d.root = GameObject::Create("character");
  auto piece = [&](const char* name, Vector2 at, Vector2 size) {
    GameObject* g = GameObject::Create(name, d.root->transform());
    g->transform()->SetPosition(at);
    g->AddComponent<Rigidbody2D>();
    g->AddComponent<BoxCollider2D>()->SetSize(size);
    g->SetLayer(LayerMask::NameToLayer("Player"));
    return g;
  };
  d.torso = piece("torso", {0, 0}, {0.8f, 1.0f});
  d.pieces = {piece("head", {0, 0.8f}, {0.6f, 0.6f}), piece("leftHand", {-0.6f, 0.3f}, {0.3f, 0.3f}),
              piece("rightHand", {0.6f, 0.3f}, {0.3f, 0.3f}), piece("leftFoot", {-0.25f, -0.7f}, {0.3f, 0.3f}),
              piece("rightFoot", {0.25f, -0.7f}, {0.3f, 0.3f})};
  // The head's lower edge meets the torso's upper edge at y = 0.5. Without this, contacts between
  // pieces would work against the welds.
  Physics2D::IgnoreLayerCollision(LayerMask::NameToLayer("Player"), LayerMask::NameToLayer("Player"));
  for (GameObject* p : d.pieces) {
    auto* weld = p->AddComponent<FixedJoint2D>();
    weld->SetConnectedBody(d.torso->GetComponent<Rigidbody2D>());
    // A world position serves as the offset because the torso stands unrotated at the origin.
    // Moving the torso's start would make these values wrong.
    d.rest.push_back(Vector2(p->transform()->Position()));
  }
  // Soft, lightly damped ropes, so the doll can swing on them.
  auto rope = [](GameObject* hand, Vector2 point) {
    auto* j = hand->AddComponent<TargetJoint2D>();
    j->SetMaxForce(1000);
    j->SetFrequency(2);
    j->SetDampingRatio(0.05f);
    j->SetTarget(point);
    return j;
  };
  // The rope points are the hands' own starting centres, so the ropes begin without tension and
  // the doll sags from there.
  d.leftRope = rope(d.pieces[1], {-0.6f, 0.3f});
  d.rightRope = rope(d.pieces[2], {0.6f, 0.3f});
  return d;
}

// Turns each rest offset by the torso's angle, adds the torso's position and returns the largest
// distance from there to the actual piece. With the torso at (1, 0) turned by 90 degrees, the
// head's offset (0, 0.8) becomes (-0.8, 0), so the head is expected at (0.2, 0). Moving or turning
// the whole doll therefore adds no drift.
float WorstDrift(const RagDoll& d) {
  const Vector2 t = Vector2(d.torso->transform()->Position());
  const float a = d.torso->transform()->Rotation().ZAngle() * Mathf::Deg2Rad;
  float worst = 0;
  for (size_t i = 0; i < d.pieces.size(); ++i) {
    const Vector2 r = d.rest[i];
    const Vector2 expect = t + Vector2(r.x * std::cos(a) - r.y * std::sin(a), r.x * std::sin(a) + r.y * std::cos(a));
    worst = std::max(worst, Vector2::Distance(expect, Vector2(d.pieces[i]->transform()->Position())));
  }
  return worst;
}

}  // namespace

TEST_F(JointTest, RagDollHoldsTogetherAndSwings) {
  RagDoll d = MakeRagDoll();
  Steps(50);
  EXPECT_LT(WorstDrift(d), 0.05f);
  EXPECT_NEAR(d.torso->transform()->Position().y, 0.0f, 0.6f);  // hangs where the ropes are
  EXPECT_NEAR(d.torso->transform()->Position().x, 0.0f, 0.05f);

  d.torso->GetComponent<Rigidbody2D>()->AddForce({10, 0}, ForceMode2D::Impulse);
  float minX = 0, maxX = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    const float x = d.torso->transform()->Position().x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    // Checked in every step, since a weld that gives way briefly at the far end of a swing could
    // look fine at the end.
    EXPECT_LT(WorstDrift(d), 0.08f) << "step " << i;
  }
  EXPECT_GT(maxX, 0.1f);   // swung out
  EXPECT_LT(minX, -0.02f);  // and back past the middle
  // Five welds and two ropes.
  EXPECT_EQ(Physics2D::JointCount(), 7);
}

TEST_F(JointTest, BreakForceDetachesAPieceAndTellsItsObject) {
  RagDoll d = MakeRagDoll();
  Steps(20);
  GameObject* foot = d.pieces[3];
  auto* weld = foot->GetComponent<FixedJoint2D>();
  weld->SetBreakForce(50);
  auto* log = foot->AddComponent<ContactLog>();
  auto* yank = foot->AddComponent<TargetJoint2D>();
  yank->SetMaxForce(5000);
  // Pulls the foot away from the doll with up to 5000, far above the weld's limit of 50, so the
  // weld gives way first.
  yank->SetTarget({-3, -5});
  Ref<FixedJoint2D> ref(weld);
  Steps(30);
  EXPECT_EQ(log->breaks, 1);
  EXPECT_FALSE(ref);  // removed with the frame's destroys
  // At rest the foot is about 0.74 from the torso, so 1.5 means that it has really come away.
  EXPECT_GT(Vector2::Distance(Vector2(foot->transform()->Position()), Vector2(d.torso->transform()->Position())), 1.5f);
}

TEST_F(JointTest, DraggedPieceReachesTheFinger) {
  RagDoll d = MakeRagDoll();
  Steps(20);
  GameObject* hand = d.pieces[2];
  // The rigid weld makes way for a spring, so the hand can leave its place while still tied to the
  // torso. The rope goes off as well, or it would pull the hand back to its old point.
  hand->GetComponent<FixedJoint2D>()->SetEnabled(false);
  hand->AddComponent<SpringJoint2D>()->SetConnectedBody(d.torso->GetComponent<Rigidbody2D>());
  d.rightRope->SetEnabled(false);
  auto* drag = hand->AddComponent<TargetJoint2D>();
  drag->SetMaxForce(1000);
  drag->SetDampingRatio(1);
  drag->SetFrequency(5);
  Steps(1);
  Vector2 finger(2.0f, 1.5f);
  for (int i = 0; i < 60; ++i) {
    // The target is set again before each step, as a drag that follows a finger would do.
    drag->SetTarget(finger);
    Steps(1);
  }
  EXPECT_LT(Vector2::Distance(Vector2(hand->transform()->Position()), finger), 0.1f);
  finger = {1.0f, -1.0f};
  for (int i = 0; i < 60; ++i) {
    drag->SetTarget(finger);
    Steps(1);
  }
  EXPECT_LT(Vector2::Distance(Vector2(hand->transform()->Position()), finger), 0.1f);
}

TEST_F(JointTest, ReEnabledWeldPullsBackToItsRestRelation) {
  GameObject* a = Box("a", {0, 0}, {1, 1}, false);
  a->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  GameObject* b = Box("b", {1.5f, 0}, {1, 1});
  auto* weld = b->AddComponent<FixedJoint2D>();
  weld->SetConnectedBody(a->GetComponent<Rigidbody2D>());
  Steps(20);
  EXPECT_NEAR(b->transform()->Position().y, 0, 0.02f);
  weld->SetEnabled(false);
  Steps(30);
  // Thirty steps of free fall come to about 1.8, which shows that a disabled weld holds nothing.
  EXPECT_LT(b->transform()->Position().y, -1.0f);
  weld->SetEnabled(true);
  Steps(30);
  // The weld goes back to the relation it had at the start, not to the one it finds when it is
  // switched on again.
  EXPECT_NEAR(b->transform()->Position().x, 1.5f, 0.05f);
  EXPECT_NEAR(b->transform()->Position().y, 0.0f, 0.05f);
}

TEST_F(JointTest, HingeLimitsMotorAndRetargeting) {
  GameObject* arm = Box("arm", {1, 0}, {2, 0.2f});
  auto* hinge = arm->AddComponent<HingeJoint2D>();
  // The arm is 2 long with its centre at (1, 0), so this anchor is its left end, at the world's
  // origin.
  hinge->SetAnchor({-1, 0});
  hinge->SetUseLimits(true);
  hinge->SetLimits({-30, 30});
  float lowest = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    lowest = std::min(lowest, hinge->JointAngle());
  }
  // The arm falls onto the lower limit. The extra 1.5 degrees allow for the limit giving a little
  // when it is hit.
  EXPECT_GT(lowest, -31.5f);
  EXPECT_NEAR(hinge->JointAngle(), -30, 1.5f);

  hinge->SetUseLimits(false);
  hinge->SetMotor({180, 1000});
  hinge->SetUseMotor(true);
  Steps(30);
  EXPECT_NEAR(hinge->JointSpeed(), 180, 2);

  // Hang it from another body at run time: it now moves with that body.
  GameObject* hook = Box("hook", {5, 5}, {0.2f, 0.2f});
  // Kinematic, so the hook stays at (5, 5) under gravity and under the arm's weight.
  hook->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  hinge->SetUseMotor(false);
  hinge->SetConnectedBody(hook->GetComponent<Rigidbody2D>());
  hinge->SetConnectedAnchor({0, 0});
  Steps(100);
  // The arm's left end in world space, which must now lie on the hook's centre.
  const Vector2 pivot = Vector2(arm->transform()->TransformPoint({-1, 0, 0}));
  EXPECT_LT(Vector2::Distance(pivot, {5, 5}), 0.05f);
}

TEST_F(JointTest, SpringDistanceAndRope) {
  GameObject* anchor = Box("anchor", {0, 5}, {0.2f, 0.2f}, false);
  anchor->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  auto* anchorRb = anchor->GetComponent<Rigidbody2D>();

  GameObject* s = Ball("spring", {0, 3}, 0.2f);
  auto* spring = s->AddComponent<SpringJoint2D>();
  spring->SetConnectedBody(anchorRb);
  spring->SetFrequency(1);
  spring->SetDampingRatio(0.5f);
  GameObject* rod = Ball("rod", {12, 5}, 0.2f);
  auto* dist = rod->AddComponent<DistanceJoint2D>();
  dist->SetConnectedAnchor({10, 5});  // a world point: no connected body
  GameObject* rope = Ball("rope", {-1, 5}, 0.2f);
  auto* ropeJoint = rope->AddComponent<DistanceJoint2D>();
  ropeJoint->SetConnectedBody(anchorRb);
  ropeJoint->SetMaxDistanceOnly(true);
  // The ball starts 1 from the anchor, inside the limit of 3, so it falls freely until the rope is
  // taut.
  ropeJoint->SetDistance(3);

  Steps(150);
  EXPECT_NEAR(spring->Distance(), 2, 1e-4f);  // measured when made
  const float stretch = 5 - s->transform()->Position().y;
  // The rest length is 2. At 1 Hz the weight adds roughly g / (2 PI) squared, about 0.25, so the
  // ball should hang near 2.25.
  EXPECT_GT(stretch, 2.05f);  // sags under its weight
  EXPECT_LT(stretch, 3.0f);
  EXPECT_NEAR(dist->Distance(), 2, 1e-4f);
  // The rod keeps its length of 2 while it swings, so the distance is checked and not the
  // position.
  EXPECT_NEAR(Vector2::Distance(Vector2(rod->transform()->Position()), {10, 5}), 2, 0.02f);
  EXPECT_NEAR(Vector2::Distance(Vector2(rope->transform()->Position()), {0, 5}), 3, 0.03f);
}

TEST_F(JointTest, RelativeJointDrivesTheConnectedBodyToTheOffset) {
  GameObject* web = Box("web", {0, 2}, {0.5f, 0.5f}, false);
  web->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  // As a trigger the web does not push the hand away when it arrives at the same spot.
  web->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  GameObject* hand = Box("hand", {1, 1}, {0.3f, 0.3f});
  auto* rel = web->AddComponent<RelativeJoint2D>();
  // Turned off before the body is connected, so the offset stays zero and the hand is drawn to the
  // web's centre. An offset taken from the starting poses would keep the two apart.
  rel->SetAutoConfigureOffset(false);
  rel->SetConnectedBody(hand->GetComponent<Rigidbody2D>());
  rel->SetMaxForce(300);
  Steps(100);
  EXPECT_LT(Vector2::Distance(Vector2(hand->transform()->Position()), {0, 2}), 0.05f);
}

TEST_F(JointTest, ReactionOfAHangingWeight) {
  GameObject* w = Box("w", {0, 0}, {0.5f, 0.5f});
  w->GetComponent<Rigidbody2D>()->SetMass(2);
  auto* hinge = w->AddComponent<HingeJoint2D>();
  Steps(20);
  const Vector2 f = hinge->ReactionForce();
  EXPECT_NEAR(f.x, 0, 0.05f);
  // The hinge carries the whole weight, so it reports 2 * 9.81 = 19.62 upward.
  EXPECT_NEAR(f.y, 2 * 9.81f, 0.1f);
}

TEST_F(JointTest, JointIsCleanedUpWhenEitherBodyGoes) {
  GameObject* a = Box("a", {0, 0}, {1, 1});
  GameObject* b = Box("b", {1, 0}, {1, 1});
  auto* j = b->AddComponent<FixedJoint2D>();
  j->SetConnectedBody(a->GetComponent<Rigidbody2D>());
  Steps(1);
  EXPECT_TRUE(j->IsActive());
  Object::Destroy(a);
  Steps(2);
  // Losing the connected body leaves the joint inactive. It must not fall back to holding its own
  // body to the world, although its connected body now reads null.
  EXPECT_FALSE(j->IsActive());
  EXPECT_EQ(Physics2D::JointCount(), 0);
  EXPECT_EQ(j->ConnectedBody(), nullptr);
  Steps(5);  // and nothing falls over afterwards

  GameObject* c = Box("c", {0, 0}, {1, 1});
  // The component outlives the joint it made, so giving it a new body brings it back to work.
  j->SetConnectedBody(c->GetComponent<Rigidbody2D>());
  Steps(1);
  EXPECT_TRUE(j->IsActive());
  Object::DestroyImmediate(b->GetComponent<Rigidbody2D>());
  // No step is needed here: removing the joint's own body ends the joint at once, while the
  // component itself remains and can be asked.
  EXPECT_FALSE(j->IsActive());
  EXPECT_EQ(Physics2D::JointCount(), 0);
  Steps(2);
}
