#pragma once
// The landmine: thrown, it lies where it lands on the floor, a wall or a jelly, and goes
// off under anything else that touches it (the character landing on it, any item).
#include "game/items/framework/Stuff.h"
#include "game/items/framework/Throwable.h"

namespace Engine {
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class ExplodableBehavior;

class Landmine : public Stuff, public IThrowable {
 public:
  float forceScale = 2;
  Engine::Ref<ExplodableBehavior> explosion;
  Engine::Ref<Engine::Rigidbody2D> rgbody;

  void Throw(Engine::Vector2 startPoint, Engine::Vector2 endPoint, Engine::Transform* target) override;
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

class LandmineHandler : public ThrowableObjHandler {};

}  // namespace Thumperoo
