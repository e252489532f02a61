/*
 * Gives tween tests a fixture that installs the tween pass after the engine's own setup, a maker
 * of placed transforms, and a vector comparison that applies its tolerance to each axis.
 */
#pragma once
#include "engine/tween/Tween.h"
#include "support/EngineTest.h"

// Every tween test starts from an empty world with the tween pass installed.
class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Tweens::Install();
  }
  static Engine::Transform* NewTransform(Engine::Vector3 position = {}, Engine::Transform* parent = nullptr) {
    Engine::Transform* t = Engine::GameObject::Create("tweened", parent)->transform();
    // The position is local: under a parent at (10, 0, 0), (1, 1, 0) stands at world (11, 1, 0).
    t->SetLocalPosition(position);
    return t;
  }
};

inline void ExpectNear(Engine::Vector3 a, Engine::Vector3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
