#pragma once
// How a gun feels when it fires: the drawn body kicks back along the barrel, climbs a
// little and springs back, and a spent casing flies out of the ejection port. Purely
// a look: the gun's own transform (aim and drag) and its bullets are left alone.
#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/services/Pool.h"

namespace Engine {
class SpriteRenderer;
class Transform;
}  // namespace Engine

namespace Thumperoo {

class ShootableBehavior;

class GunRecoil : public Engine::MonoBehaviour {
 public:
  Engine::Ref<ShootableBehavior> shootable;
  Engine::Ref<Engine::Transform> body;      // the drawn part that kicks; its children go with it
  Engine::Ref<Engine::Transform> ejection;  // where casings leave; empty for a gun without
  Engine::Template casing;
  float kick = 0.05f;     // units back along the barrel
  float climb = 3;        // degrees the muzzle rises
  float recover = 0.08f;  // seconds back to rest

  // 1 just after a shot, falling to 0 at rest.
  float Kick() const { return _k; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void OnShot();
  void Pose();
  float _k = 0;
  int _lastShotFrame = -1;
  Engine::Rng _rng;
};

// A spent casing: flung by its gun, it tumbles down under gravity and fades. Touches
// nothing, so it costs no physics; the pool takes it back when it is done.
class ShellCasing : public Engine::MonoBehaviour {
 public:
  float life = 0.6f;
  float gravity = 9.8f;

  void Launch(Engine::Vector2 velocity, float spinDegreesPerSecond);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  Engine::Ref<Engine::SpriteRenderer> _sprite;
  Engine::Vector2 _velocity{0, 0};
  float _spin = 0;
  float _age = 0;
};

}  // namespace Thumperoo
