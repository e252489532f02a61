/*
 * Checks how colliders find their body, follow the transform's scale, answer point queries and
 * change while the simulation runs. Geometry tests read bounds, overlaps and closest points
 * straight from a collider, with no steps. The others let bodies rest, bounce or slide on the
 * floor, whose top is at y = 0, and read positions or the counters of a ContactLog. Changes to a
 * collider's shape or flags are made between steps, and several must show before the next step.
 */
#include "PhysicsTest.h"

using namespace Engine;

using ColliderTest = PhysicsTest;

TEST_F(ColliderTest, ChildCollidersJoinTheNearestBodyAbove) {
  GameObject* root = GameObject::Create("root");
  auto* rb = root->AddComponent<Rigidbody2D>();
  rb->SetUseAutoMass(true);
  root->AddComponent<BoxCollider2D>();
  GameObject* arm = GameObject::Create("arm", root->transform());
  arm->transform()->SetLocalPosition({2, 0, 0});
  auto* armCol = arm->AddComponent<CircleCollider2D>();
  GameObject* hand = GameObject::Create("hand", arm->transform());
  auto* handRb = hand->AddComponent<Rigidbody2D>();
  auto* handCol = hand->AddComponent<BoxCollider2D>();

  EXPECT_EQ(armCol->AttachedRigidbody(), rb);
  EXPECT_EQ(handCol->AttachedRigidbody(), handRb);
  // The root's own box and the arm's circle count; the hand's box does not, because the hand
  // carries a body of its own.
  EXPECT_EQ(rb->AttachedColliderCount(), 2);
  // Unit density makes mass equal to area: 1 for the box plus PI * 0.5 * 0.5 for the circle, about
  // 1.785. The circle sits at x = 2, which pulls the centre of mass to about 0.88.
  EXPECT_NEAR(rb->Mass(), 1 + Mathf::PI * 0.25f, 1e-3f);
  EXPECT_GT(rb->CenterOfMass().x, 0.3f);

  // Without its own body the hand's collider falls back to the root's body.
  Object::DestroyImmediate(handRb);
  EXPECT_EQ(handCol->AttachedRigidbody(), rb);
  // Re-parented away from any body it becomes static.
  hand->transform()->SetParent(nullptr);
  EXPECT_EQ(handCol->AttachedRigidbody(), nullptr);
  // The hand's collider had joined the root's body as a third one, so two means that it was taken
  // off again.
  EXPECT_EQ(rb->AttachedColliderCount(), 2);
}

TEST_F(ColliderTest, StaticCollidersHoldBodiesAndMoveWithTheirTransform) {
  GameObject* floor = Floor();
  GameObject* b = Box("b", {0, 2}, {1, 1});
  Steps(80);
  EXPECT_NEAR(b->transform()->Position().y, 0.5f, 0.03f);
  // The floor's centre lies 0.5 below its top, so this puts the top at -3 and the box, half a unit
  // high from its centre, comes to rest at -2.5. It has to start falling again although it was at
  // rest.
  floor->transform()->SetPosition({0, -3.5f, 0});
  Steps(80);
  EXPECT_NEAR(b->transform()->Position().y, -2.5f, 0.03f);
}

TEST_F(ColliderTest, ShapesScaleWithTheTransform) {
  GameObject* g = GameObject::Create("g");
  g->transform()->SetLocalScale({2, 3, 1});
  auto* box = g->AddComponent<BoxCollider2D>();
  auto* circle = g->AddComponent<CircleCollider2D>();
  circle->SetOffset({1, 0});
  Bounds bb = box->GetBounds();
  EXPECT_NEAR(bb.size().x, 2, 1e-4f);
  EXPECT_NEAR(bb.size().y, 3, 1e-4f);
  Bounds cb = circle->GetBounds();
  EXPECT_NEAR(cb.center.x, 2, 1e-4f);       // the offset scales too
  EXPECT_NEAR(cb.size().x, 3, 1e-4f);       // radius by the larger scale
  g->transform()->SetLocalScale({1, 1, 1});
  // Carries the new scale over to the shapes without running a step.
  Physics2D::SyncTransforms();
  EXPECT_NEAR(box->GetBounds().size().x, 1, 1e-4f);
}

TEST_F(ColliderTest, ContainsClosestPointAndBoundsPerShape) {
  // One row per shape. Several outside points lie within the bounding box, so a test of bounds
  // alone would fail: (0.4, 0.4) is 0.57 from the circle's centre, beyond its radius of 0.5, and
  // (1.5, 1.5) falls in the notch of the L. For the capsule, (0.24, 0.49) is 0.34 from the upper
  // cap's centre at (0, 0.25), beyond the cap radius of 0.25.
  struct Case {
    const char* name;
    std::function<Collider2D*(GameObject*)> make;
    Vector2 inside, outside, closestOf, closest;
  };
  std::vector<Case> cases = {
      {"box", [](GameObject* g) { return g->AddComponent<BoxCollider2D>(); }, {0.4f, 0.4f}, {0.6f, 0}, {2, 0}, {0.5f, 0}},
      {"circle", [](GameObject* g) { return g->AddComponent<CircleCollider2D>(); }, {0.3f, 0.3f}, {0.4f, 0.4f}, {0, 2}, {0, 0.5f}},
      {"capsule",
       [](GameObject* g) { return g->AddComponent<CapsuleCollider2D>(); },  // 0.5 wide, 1 tall
       {0, 0.45f}, {0.24f, 0.49f}, {0, 3}, {0, 0.5f}},
      {"concave polygon",
       [](GameObject* g) {
         auto* p = g->AddComponent<PolygonCollider2D>();
         p->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});  // an L
         return p;
       },
       {0.5f, 1.5f}, {1.5f, 1.5f}, {3, 0.5f}, {2, 0.5f}},
      {"edge",
       [](GameObject* g) {
         auto* e = g->AddComponent<EdgeCollider2D>();
         e->SetPoints({{-1, 0}, {1, 0}, {1, 1}});
         return e;
       },
       {2, 2}, {0, 0.1f}, {0, 0.5f}, {0, 0}},
  };
  for (const Case& c : cases) {
    Application::ResetForTests();
    Collider2D* col = c.make(GameObject::Create(c.name));
    // An edge is a line without area, so no point counts as inside and its first value is a
    // filler.
    if (std::string(c.name) != "edge") {
      EXPECT_TRUE(col->OverlapPoint(c.inside)) << c.name;
    }
    EXPECT_FALSE(col->OverlapPoint(c.outside)) << c.name;
    const Vector2 cp = col->ClosestPoint(c.closestOf);
    EXPECT_NEAR(cp.x, c.closest.x, 1e-3f) << c.name;
    EXPECT_NEAR(cp.y, c.closest.y, 1e-3f) << c.name;
    const Bounds b = col->GetBounds();
    EXPECT_TRUE(b.Contains(c.closest)) << c.name;
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, "degenerate")) << c.name;
  }
}

TEST_F(ColliderTest, BigPolygonsAreSplitIntoConvexPieces) {
  GameObject* g = GameObject::Create("gear");
  auto* p = g->AddComponent<PolygonCollider2D>();
  std::vector<Vector2> star;
  for (int i = 0; i < 20; ++i) {
    // Ten tips at radius 1 alternate with ten notches at 0.5, which makes the outline concave and
    // too complex for a single convex shape.
    const float a = 2 * Mathf::PI * i / 20.0f, r = i % 2 ? 0.5f : 1.0f;
    star.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  p->SetPoints(star);
  EXPECT_GT(p->ShapeCount(), 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "split"));
  for (size_t i = 0; i < star.size(); ++i) EXPECT_TRUE(p->OverlapPoint(star[i] * 0.95f)) << i;
  // This point is at 18 degrees, the direction of the first notch. At radius 0.9 it is beyond the
  // notch at 0.5 but within the line joining the two tips, which passes at cos(18) = 0.95. It
  // would count as inside if the pieces covered the convex hull.
  EXPECT_FALSE(p->OverlapPoint({0.9f * std::cos(2 * Mathf::PI / 20), 0.9f * std::sin(2 * Mathf::PI / 20)}));
}

TEST_F(ColliderTest, TriggerFlagSwitchesAtRunTime) {
  Floor();
  GameObject* b = Box("b", {0, 0.5f}, {1, 1});
  auto* col = b->GetComponent<BoxCollider2D>();
  auto* log = b->AddComponent<ContactLog>();
  Steps(5);
  EXPECT_EQ(log->enter, 1);
  col->SetIsTrigger(true);
  // Read before the next step, so the exit is delivered by the setter.
  EXPECT_EQ(log->exit, 1);  // the collision ends as the kind changes
  Steps(20);
  EXPECT_EQ(log->triggerEnter, 1);
  EXPECT_LT(b->transform()->Position().y, 0.4f);  // falls through
}

TEST_F(ColliderTest, DisabledColliderNeitherCollidesNorAnswersQueries) {
  Floor();
  GameObject* b = Box("b", {0, 0.5f}, {1, 1}, false);
  auto* col = b->GetComponent<BoxCollider2D>();
  col->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0.5f}), nullptr);
  // Disabling takes the shapes away altogether, which is why neither queries nor contacts can find
  // the collider.
  EXPECT_EQ(col->ShapeCount(), 0);
  col->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0.5f}), col);
}

TEST_F(ColliderTest, RewrittenEdgePointsKeepTheContact) {
  GameObject* jelly = GameObject::Create("jelly");
  auto* edge = jelly->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{-2, 0}, {0, 0}, {2, 0}});
  GameObject* ball = Ball("ball", {0, 0.3f}, 0.25f);
  auto* log = ball->AddComponent<ContactLog>();
  for (int i = 0; i < 60; ++i) {
    // The ends wobble; the middle point, where the ball sits, stays.
    const float wobble = 0.05f * std::sin(i * 0.3f);
    edge->SetPoints({{-2, wobble}, {0, 0}, {2, -wobble}});
    // Three points make two segments, and the count must hold through the rewrites.
    EXPECT_EQ(edge->ShapeCount(), 2);
    Steps(1);
  }
  // If a rewrite replaced the segment under the ball, its contact would end and begin again, and
  // these counters would grow.
  EXPECT_EQ(log->enter, 1);
  EXPECT_EQ(log->exit, 0);
  EXPECT_GT(ball->transform()->Position().y, 0.15f);
}

TEST_F(ColliderTest, BouncinessAndFriction) {
  Floor();
  GameObject* ball = Ball("ball", {0, 2}, 0.25f);
  ball->GetComponent<CircleCollider2D>()->SetBounciness(1);
  GameObject* slider = Box("slider", {3, 0.5f}, {1, 1});
  slider->GetComponent<BoxCollider2D>()->SetFriction(0);
  GameObject* sticky = Box("sticky", {-3, 0.5f}, {1, 1});
  sticky->GetComponent<BoxCollider2D>()->SetFriction(1);
  // Both boxes touch the floor before they get their speed, so friction acts from the first moving
  // step.
  Steps(2);
  slider->GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
  sticky->GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
  float highest = 0;
  bool wentDown = false;
  for (int i = 0; i < 80; ++i) {
    Steps(1);
    const float y = ball->transform()->Position().y;
    if (y < 0.5f) wentDown = true;
    // Heights count only after the ball has come down below 0.5; otherwise its start at 2 would
    // pass as a bounce.
    if (wentDown) highest = std::max(highest, y);
  }
  EXPECT_GT(highest, 1.5f);
  EXPECT_NEAR(slider->GetComponent<Rigidbody2D>()->Velocity().x, 2, 0.05f);
  EXPECT_LT(sticky->GetComponent<Rigidbody2D>()->Velocity().x, 0.5f);
}
