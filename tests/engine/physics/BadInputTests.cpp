/*
 * Feeds physics calls NaN, infinite, zero-sized or out-of-range values and checks that they are
 * refused while the state stays usable. The larger tests are tables of a label and a lambda: the
 * loop clears the log, runs one entry and checks the outcome, with the label naming the entry that
 * failed. Clearing first keeps the warning of one entry from counting for the next. Where steps
 * follow, they give a bad value that slipped in the chance to spread.
 */
#include <cmath>
#include <limits>

#include "PhysicsTest.h"

using namespace Engine;

using BadInputTest = PhysicsTest;

// Static constants can be used inside the lambdas below without being captured.
static const float kNaN = std::numeric_limits<float>::quiet_NaN();
static const float kInf = std::numeric_limits<float>::infinity();

TEST_F(BadInputTest, NonFiniteMotionIsRejectedWithAWarning) {
  GameObject* g = Box("b", {1, 2}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetVelocity({1, 0});
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"force", [&] { rb->AddForce({kNaN, 0}); }},
      {"impulse", [&] { rb->AddForce({0, kInf}, ForceMode2D::Impulse); }},
      {"force at point", [&] { rb->AddForceAtPosition({1, 0}, {kNaN, 0}); }},
      {"torque", [&] { rb->AddTorque(kInf); }},
      {"velocity", [&] { rb->SetVelocity({kNaN, kNaN}); }},
      {"angular velocity", [&] { rb->SetAngularVelocity(kNaN); }},
      {"position", [&] { rb->SetPosition({kInf, 0}); }},
      {"rotation", [&] { rb->SetRotation(kNaN); }},
      {"move", [&] { rb->MovePosition({kNaN, 1}); }},
      {"mass", [&] { rb->SetMass(kNaN); }},
      {"centre of mass", [&] { rb->SetCenterOfMass({kInf, 0}); }},
      {"gravity scale", [&] { rb->SetGravityScale(kNaN); }},
      {"gravity", [&] { Physics2D::SetGravity({0, kNaN}); }},
      {"transform", [&] { g->transform()->SetPosition({kNaN, 0, 0}); }},
  };
  for (const auto& [what, act] : cases) {
    Log::Clear();
    act();
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "non-finite")) << what;
    Steps(1);
    EXPECT_TRUE(rb->Position().IsFinite()) << what;
    EXPECT_TRUE(rb->Velocity().IsFinite()) << what;
    EXPECT_TRUE(std::isfinite(rb->Rotation())) << what;
    EXPECT_TRUE(g->transform()->Position().IsFinite()) << what;
  }
  // The refused NaN leaves the mass at its earlier value.
  EXPECT_NEAR(rb->Mass(), 1, 1e-5f);
}

TEST_F(BadInputTest, DegenerateShapesWarnAndMakeNoShape) {
  Floor();
  // The shapes fail for different reasons: no width, no area, points on one line, or points 0.001
  // apart that count as one place. The last box keeps its default size and is flattened by the
  // object's scale instead.
  const std::vector<std::pair<const char*, std::function<Collider2D*(GameObject*)>>> cases = {
      {"zero box", [](GameObject* g) { auto* c = g->AddComponent<BoxCollider2D>(); c->SetSize({0, 1}); return c; }},
      {"zero circle", [](GameObject* g) { auto* c = g->AddComponent<CircleCollider2D>(); c->SetRadius(0); return c; }},
      {"zero capsule", [](GameObject* g) { auto* c = g->AddComponent<CapsuleCollider2D>(); c->SetSize({0, 0}); return c; }},
      {"collinear polygon",
       [](GameObject* g) { auto* c = g->AddComponent<PolygonCollider2D>(); c->SetPoints({{0, 0}, {1, 1}, {2, 2}, {3, 3}}); return c; }},
      {"repeated polygon points",
       [](GameObject* g) { auto* c = g->AddComponent<PolygonCollider2D>(); c->SetPoints({{1, 1}, {1, 1}, {1, 1.001f}}); return c; }},
      {"edge of one place",
       [](GameObject* g) { auto* c = g->AddComponent<EdgeCollider2D>(); c->SetPoints({{1, 1}, {1, 1}, {1, 1}}); return c; }},
      {"zero scale", [](GameObject* g) { g->transform()->SetLocalScale({0, 0, 1}); return g->AddComponent<BoxCollider2D>(); }},
  };
  for (const auto& [what, make] : cases) {
    Log::Clear();
    GameObject* g = GameObject::Create(what);
    g->transform()->SetPosition({0, 2});
    g->AddComponent<Rigidbody2D>();
    Collider2D* col = make(g);
    // Checked before any step, so the shape is already given up when the setter or AddComponent
    // returns.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "degenerate")) << what;
    EXPECT_EQ(col->ShapeCount(), 0) << what;
    Steps(3);
    EXPECT_TRUE(g->transform()->Position().IsFinite()) << what;
  }
}

TEST_F(BadInputTest, RefusedPointListsKeepTheOldShape) {
  GameObject* g = GameObject::Create("g");
  auto* poly = g->AddComponent<PolygonCollider2D>();
  auto* edge = g->AddComponent<EdgeCollider2D>();
  // The four refusals: too few points and a NaN point for the polygon, then too few points and an
  // infinite one for the edge.
  poly->SetPoints({{0, 0}, {1, 0}});
  poly->SetPoints({{0, 0}, {1, 0}, {kNaN, 1}});
  edge->SetPoints({{0, 0}});
  edge->SetPoints({{0, 0}, {kInf, 0}});
  // The counts are those of the default shapes, four points for the polygon and two for the edge.
  EXPECT_EQ(poly->Points().size(), 4u);
  EXPECT_EQ(poly->ShapeCount(), 1);
  EXPECT_EQ(edge->PointCount(), 2);
  EXPECT_EQ(edge->ShapeCount(), 1);
  EXPECT_EQ(Log::Count("refused"), 4);
  // A degenerate segment inside a good chain is skipped, the rest stays.
  edge->SetPoints({{0, 0}, {1, 0}, {1, 0}, {2, 0}});
  // Of the three segments the middle one runs from (1, 0) to itself, so two shapes remain.
  EXPECT_EQ(edge->ShapeCount(), 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "skipped"));
  // A self-crossing outline falls back to its hull.
  poly->SetPoints({{0, 0}, {2, 2}, {2, 0}, {0, 1}});
  // The first and third sides meet at (2/3, 2/3), so the outline cannot be used as given; its hull
  // makes one shape.
  EXPECT_EQ(poly->ShapeCount(), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "crosses itself"));
}

TEST_F(BadInputTest, BadQueriesWarnAndFindNothing) {
  // Several queries are placed at this box's own position, so an empty answer comes from the
  // refusal and not from having missed it.
  Box("b", {2, 0}, {1, 1}, false);
  Collider2D* buffer[4];
  const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
      {"zero ray", [] { return bool(Physics2D::Raycast({0, 0}, {0, 0})); }},
      {"zero distance", [] { return bool(Physics2D::Raycast({0, 0}, {1, 0}, 0)); }},
      {"nan ray", [] { return bool(Physics2D::Raycast({kNaN, 0}, {1, 0})); }},
      {"zero line", [] { return bool(Physics2D::Linecast({2, 0}, {2, 0})); }},
      {"zero screen ray", [] { return bool(Physics2D::GetRayIntersection(Ray({2, 0, -10}, {0, 0, 0}))); }},
      {"nan circle", [&] { return Physics2D::OverlapCircleNonAlloc({0, 0}, kNaN, buffer) > 0; }},
      {"zero cast", [] { return bool(Physics2D::CircleCast({0, 0}, 0.5f, {0, 0})); }},
      {"bad cast radius", [] { return bool(Physics2D::CircleCast({0, 0}, -1, {1, 0})); }},
      {"flat box", [] { return Physics2D::OverlapBox({2, 0}, {0, 1}, 0) != nullptr; }},
  };
  for (const auto& [what, run] : cases) {
    Log::Clear();
    EXPECT_FALSE(run()) << what;
    // Exactly one line: a silent refusal or a repeated warning fails too.
    EXPECT_EQ(Log::Lines().size(), 1u) << what;
  }
  EXPECT_FALSE(Physics2D::Simulate(0));
  EXPECT_FALSE(Physics2D::Simulate(kNaN));
}

TEST_F(BadInputTest, JointsWithoutUsableBodiesDoNothing) {
  GameObject* lone = GameObject::Create("lone");
  lone->AddComponent<HingeJoint2D>();
  Steps(2);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "needs a Rigidbody2D"));
  EXPECT_EQ(Physics2D::JointCount(), 0);

  GameObject* self = Box("self", {0, 0}, {1, 1});
  self->AddComponent<FixedJoint2D>()->SetConnectedBody(self->GetComponent<Rigidbody2D>());
  Steps(1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "its own body"));

  GameObject* gone = Box("gone", {3, 0}, {1, 1});
  // The Ref outlives its body, so SetConnectedBody is handed a target that is already destroyed.
  Ref<Rigidbody2D> goneBody(gone->GetComponent<Rigidbody2D>());
  Object::DestroyImmediate(gone);
  GameObject* b = Box("b", {0, 3}, {1, 1});
  auto* j = b->AddComponent<SpringJoint2D>();
  Log::Clear();
  j->SetConnectedBody(goneBody);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "destroyed"));
  EXPECT_EQ(j->ConnectedBody(), nullptr);
  // NaN is refused and the limit stays infinite, which no finite force exceeds.
  j->SetBreakForce(kNaN);
  EXPECT_EQ(j->BreakForce(), Mathf::Infinity);
  Steps(2);
  // Only the spring counts; the hinge without a body and the fixed joint to itself add nothing.
  EXPECT_EQ(Physics2D::JointCount(), 1);  // to the world, as it was
}

TEST_F(BadInputTest, LayerArgumentsOutOfRange) {
  // Layers are bits of a mask, numbered 0 to 31, so 40 and -1 both lie outside; together they give
  // the two messages counted below.
  Physics2D::IgnoreLayerCollision(40, 0);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(-1, 0));
  EXPECT_EQ(LayerMask::NameToLayer("no such layer"), -1);
  // An unknown name adds no bit to the mask; its index of -1 could not be used as a shift count.
  EXPECT_EQ(LayerMask::GetMask({"Player", "nope"}), 1 << LayerMask::NameToLayer("Player"));
  EXPECT_EQ(Log::Count("out of range"), 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "nope"));
  EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
  EXPECT_EQ(LayerMask::LayerToName(99), "");
}
