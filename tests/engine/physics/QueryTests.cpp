/*
 * Checks the physics queries (rays, circle casts, overlaps and screen rays) against three unit
 * boxes on the x axis. The fixture puts each box on a different layer, so one scene shows both
 * geometry and layer filtering. Each box reaches 0.5 from its centre, which gives the expected
 * distances: the near faces are at x = 1.5, 3.5 and 5.5. Some tests also switch static query flags
 * or move a box by code.
 */
#include "PhysicsTest.h"

using namespace Engine;

class QueryTest : public PhysicsTest {
 protected:
  // Three static boxes on a line at x = 2, 4, 6: default layer, "Player", "Ignore Raycast".
  void SetUp() override {
    PhysicsTest::SetUp();
    a = Box("a", {2, 0}, {1, 1}, false);
    b = Box("b", {4, 0}, {1, 1}, false);
    b->SetLayer(LayerMask::NameToLayer("Player"));
    c = Box("c", {6, 0}, {1, 1}, false);
    c->SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
  }
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
};

// Each row runs one query under three masks: the default layers, Player alone, and all layers.
// Only b is on Player, so the Player mask must find b or nothing, and c may turn up only under all
// layers.
TEST_F(QueryTest, QueriesHonourMasks) {
  const int player = LayerMask::GetMask({"Player"});
  struct Case {
    const char* query;
    std::function<GameObject*(int mask)> run;
    GameObject* byDefault;
    GameObject* withPlayerMask;
    GameObject* withAll;
  };
  // A miss converts to false, so the collider is read only from a real hit.
  auto first = [](const RaycastHit2D& h) { return h ? h.collider->gameObject() : nullptr; };
  auto overlap = [](Collider2D* col) { return col ? col->gameObject() : nullptr; };
  // The circle at x = 6.8 with radius 0.5 reaches back to 6.3, inside c's right edge at 6.5. The
  // box over a is turned 45 degrees, so its lower corner drops to 1 - 0.707 = 0.293, below a's top
  // at 0.5; unturned it would only touch that edge.
  std::vector<Case> cases = {
      {"ray", [&](int m) { return first(Physics2D::Raycast({0, 0}, {1, 0}, 100, m)); }, a, b, a},
      {"circle cast", [&](int m) { return first(Physics2D::CircleCast({0, 0}, 0.2f, {1, 0}, 100, m)); }, a, b, a},
      {"point on c", [&](int m) { return overlap(Physics2D::OverlapPoint({6, 0}, m)); }, nullptr, nullptr, c},
      {"point on b", [&](int m) { return overlap(Physics2D::OverlapPoint({4, 0}, m)); }, b, b, b},
      {"circle at c", [&](int m) { return overlap(Physics2D::OverlapCircle({6.8f, 0}, 0.5f, m)); }, nullptr, nullptr, c},
      {"box over a", [&](int m) { return overlap(Physics2D::OverlapBox({2, 1}, {1, 1}, 45, m)); }, a, nullptr, a},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.run(Physics2D::DefaultRaycastLayers), k.byDefault) << k.query;
    EXPECT_EQ(k.run(player), k.withPlayerMask) << k.query;
    EXPECT_EQ(k.run(Physics2D::AllLayers), k.withAll) << k.query;
  }
  // Default arguments skip "Ignore Raycast" as well.
  EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}).size(), 2u);
  // The circle covers x = 1 to 7 and so all three boxes; c is left out by its layer alone.
  EXPECT_EQ(Physics2D::OverlapCircleAll({4, 0}, 3).size(), 2u);
}

TEST_F(QueryTest, RayHitsAreSortedAndFitTheCallersBuffer) {
  RaycastHit2D hits[2];
  // The direction has length 2, yet the distances below are in world units: 1.5 to a's near face,
  // not 0.75. Fraction is distance over the maximum, 3.5 / 100 for b.
  const int n = Physics2D::RaycastNonAlloc({0, 0}, {2, 0}, hits, 100, Physics2D::AllLayers);
  ASSERT_EQ(n, 2);  // the two nearest of three
  EXPECT_EQ(hits[0].collider->gameObject(), a);
  EXPECT_EQ(hits[1].collider->gameObject(), b);
  EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
  EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-4f);
  EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f);
  EXPECT_NEAR(hits[1].fraction, 3.5f / 100, 1e-5f);
  // Stops 0.1 short of a's near face at 1.5.
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.4f));
  EXPECT_EQ(Physics2D::Linecast({0, 0}, {5, 0}).collider->gameObject(), a);
  // From inside a collider the ray hits it at once.
  RaycastHit2D inside = Physics2D::Raycast({2, 0}, {1, 0});
  EXPECT_EQ(inside.collider->gameObject(), a);
  EXPECT_EQ(inside.distance, 0);
  Physics2D::queriesStartInColliders = false;
  // With the flag off, a ray starting inside a ignores a and goes on to b.
  EXPECT_EQ(Physics2D::Raycast({2, 0}, {1, 0}).collider->gameObject(), b);
}

TEST_F(QueryTest, ScreenRayHitsWhereItCrossesThePlane) {
  // An orthographic camera at z = -10 looking down +z.
  RaycastHit2D hit = Physics2D::GetRayIntersection(Ray({4.2f, 0.3f, -10}, {0, 0, 1}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject(), b);
  EXPECT_NEAR(hit.distance, 10, 1e-4f);
  EXPECT_NEAR(hit.point.x, 4.2f, 1e-4f);
  // x = 3 lies in the gap between a's right edge at 2.5 and b's left edge at 3.5.
  EXPECT_FALSE(Physics2D::GetRayIntersection(Ray({3, 0, -10}, {0, 0, 1})));
  EXPECT_FALSE(Physics2D::GetRayIntersection(Ray({6, 0, -10}, {0, 0, 1})));  // Ignore Raycast
  EXPECT_FALSE(Physics2D::GetRayIntersection(Ray({4, 0, -10}, {0, 0, 1}), 5));  // too short
  // A slanted ray meets the plane away from its start.
  EXPECT_EQ(Physics2D::GetRayIntersection(Ray({0, 0, -2}, {1, 0, 1})).collider->gameObject(), a);
  RaycastHit2D buffer[2];
  EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(Ray({4, 0, -10}, {0, 0, 1}), buffer, 500), 1);
}

TEST_F(QueryTest, CircleCastStopsWhereTheCircleTouches) {
  // The circle's front edge leads its centre by the radius 0.5, so it touches the face at 1.5 when
  // the centre has moved 1.0. The centroid is that centre; the point is the contact itself.
  RaycastHit2D hit = Physics2D::CircleCast({0, 0}, 0.5f, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject(), a);
  EXPECT_NEAR(hit.distance, 1.0f, 0.02f);
  EXPECT_NEAR(hit.centroid.x, 1.0f, 0.02f);
  EXPECT_NEAR(hit.point.x, 1.5f, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  EXPECT_EQ(Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 10).size(), 2u);
  // The circle's lowest point runs at y = 1.6, clear of the box tops at 0.5.
  EXPECT_FALSE(Physics2D::CircleCast({0, 2}, 0.4f, {1, 0}, 10));
}

TEST_F(QueryTest, OverlapCircleSortsByDistanceWhenAsked) {
  // Nearest edges are 0.4, 2.4 and 4.4 away for c, b and a. That is the reverse of the order they
  // were created in, so creation order can't pass for sorting.
  std::vector<Collider2D*> near = Physics2D::OverlapCircleAll({6.9f, 0}, 5, Physics2D::AllLayers, true);
  ASSERT_EQ(near.size(), 3u);
  EXPECT_EQ(near[0]->gameObject(), c);
  EXPECT_EQ(near[1]->gameObject(), b);
  EXPECT_EQ(near[2]->gameObject(), a);
  Collider2D* buffer[1];
  // The circle covers several boxes, but the count returned is capped by the buffer of one.
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({4, 0}, 10, buffer), 1);
}

TEST_F(QueryTest, TriggersAndTransformsMovedByCode) {
  a->GetComponent<Collider2D>()->SetIsTrigger(true);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), a->GetComponent<Collider2D>());
  Physics2D::queriesHitTriggers = false;
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
  // Must be on again before the checks below: a is still a trigger, and with the flag off it would
  // not be found at either position.
  Physics2D::queriesHitTriggers = true;
  // Queries see the physics state; a move by code counts from the next step or sync.
  a->transform()->SetPosition({2, 10, 0});
  EXPECT_NE(Physics2D::OverlapPoint({2, 0}), nullptr);
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
  EXPECT_NE(Physics2D::OverlapPoint({2, 10}), nullptr);
}
