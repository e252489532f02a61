#pragma once
// The hand grenade: thrown with a swipe (or a tap, at the character), it goes off
// `duration` seconds after it leaves the hand, wherever it has rolled by then. It clanks
// on walls hit hard enough.
#include <memory>

#include "engine/async/Rx.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/Throwable.h"

namespace Engine {
class AudioClip;
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class ExplodableBehavior;

class F1Grenade : public Stuff, public IThrowable {
 public:
  // Wall hits quieter than this (relative speed / 15) make no sound.
  static constexpr float kCollideThreshold = 0.18f;
  static constexpr float kCollideFullSpeed = 15;

  float forceScale = 3;
  float duration = 3;
  std::shared_ptr<Engine::AudioClip> audioCollide;
  Engine::Ref<Engine::Rigidbody2D> rgbody;
  Engine::Ref<ExplodableBehavior> explosion;

  void Throw(Engine::Vector2 startPoint, Engine::Vector2 endPoint, Engine::Transform* target) override;
  void Explode();
  // The throw's timer is running.
  bool Armed() const { return !_timer.IsDisposed(); }

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Ends with the grenade's life in the room: one put back in the pool before it went
  // off must not blow up later, in the pool or in its next life.
  Engine::Subscription _timer;
};

class F1GrenadeHandler : public ThrowableObjHandler {};

}  // namespace Thumperoo
