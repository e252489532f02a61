#pragma once
// The bomb the bomber plane drops: it leaves the bay already falling and goes off on
// whatever it meets first, except a jelly, which it rests on.
#include "game/items/framework/Stuff.h"

namespace Engine {
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class ExplodableBehavior;

class Bomb : public Stuff {
 public:
  Engine::Ref<ExplodableBehavior> explosion;
  Engine::Ref<Engine::Rigidbody2D> rgbody;
  // Its speed down as it leaves the bay: bombs dropped one after another stay apart
  // instead of setting each other off under the plane.
  float dropSpeed = 3;

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace Thumperoo
