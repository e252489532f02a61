/*
 * Checks buoyancy, flow and a position constraint. Water builds a trigger box whose effector acts
 * on the bodies inside it, and the tests compare where boxes of different mass end up. The
 * constraint test has an object without a body follow a falling one, then switches the constraint
 * off and takes its source away.
 */
#include "PhysicsTest.h"

using namespace Engine;

using EffectorTest = PhysicsTest;

namespace {
GameObject* Water(float surface, float density) {
  GameObject* w = GameObject::Create("water");
  w->transform()->SetPosition({0, -5});
  auto* col = w->AddComponent<BoxCollider2D>();
  // Centred at y = -5 and 10 high, the box spans -10 to 0. As a trigger it lets bodies sink in,
  // and the effector flag hands them to the effector instead.
  col->SetSize({20, 10});
  col->SetIsTrigger(true);
  col->SetUsedByEffector(true);
  auto* fx = w->AddComponent<BuoyancyEffector2D>();
  fx->SetSurfaceLevel(surface);  // surface at y = -5 + surface
  fx->SetDensity(density);
  fx->SetLinearDrag(4);
  return w;
}
}  // namespace

TEST_F(EffectorTest, LightBodiesFloatAtTheSurfaceAndHeavyOnesSink) {
  Water(5, 2);
  GameObject* cork = Box("cork", {0, 1}, {1, 1});
  // With an area of 1, mass 1 means density 1 against the fluid's 2. The stone has density 5, so
  // it sinks.
  cork->GetComponent<Rigidbody2D>()->SetMass(1);  // half the fluid's density
  GameObject* stone = Box("stone", {3, 1}, {1, 1});
  stone->GetComponent<Rigidbody2D>()->SetMass(5);
  Steps(250);
  // Floats half under: its centre sits at the surface.
  EXPECT_NEAR(cork->transform()->Position().y, 0.0f, 0.08f);
  EXPECT_NEAR(cork->GetComponent<Rigidbody2D>()->Velocity().y, 0.0f, 0.05f);
  EXPECT_LT(stone->transform()->Position().y, -3.0f);
}

TEST_F(EffectorTest, FlowCarriesAndDisablingStopsIt) {
  GameObject* w = Water(5, 2);
  auto* fx = w->GetComponent<BuoyancyEffector2D>();
  fx->SetFlowMagnitude(5);
  GameObject* cork = Box("cork", {0, 0}, {1, 1});
  Steps(50);
  EXPECT_GT(cork->transform()->Position().x, 0.3f);
  fx->SetEnabled(false);
  Steps(50);
  EXPECT_LT(cork->transform()->Position().y, -2.0f);  // no lift without the effector
}

TEST_F(EffectorTest, PositionConstraintFollowsItsSourceWhileActive) {
  GameObject* rope = GameObject::Create("ropeEnd");
  rope->transform()->SetPosition({0, 0, 3});
  auto* pc = rope->AddComponent<PositionConstraint>();
  GameObject* hand = Box("hand", {1, 5}, {0.3f, 0.3f});
  pc->AddSource({hand->transform(), 1});
  pc->SetTranslationOffset({0, 0.5f, 0});
  Steps(10);
  // Follows the falling hand after the physics step, keeping its own depth.
  EXPECT_NEAR(rope->transform()->Position().x, 1, 1e-4f);
  // A follower that lagged by one step would be off by about 0.04 after ten steps of falling, far
  // beyond this tolerance.
  EXPECT_NEAR(rope->transform()->Position().y, hand->transform()->Position().y + 0.5f, 1e-4f);
  EXPECT_EQ(rope->transform()->Position().z, 3);
  pc->SetConstraintActive(false);
  const Vector3 at = rope->transform()->Position();
  Steps(10);
  EXPECT_EQ(rope->transform()->Position(), at);
  pc->SetConstraintActive(true);
  Object::Destroy(hand);
  Steps(2);  // a source that is gone leaves it at rest
  // With its source gone the object returns from x = 1 to x = 0, where it was first placed.
  EXPECT_NEAR(rope->transform()->Position().x, 0, 1e-4f);
}
