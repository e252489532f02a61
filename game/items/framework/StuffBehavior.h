#pragma once
// Reusable pieces items are built from: an item's own class keeps a reference to the
// behaviour on the same object and calls it (a gun aims and fires, a sword follows the
// finger, a prop wears out). Behaviours live on pooled objects, so they reset on enable.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/services/Container.h"
#include "engine/services/Pool.h"
#include "game/frame/Event.h"

namespace Engine {
class Camera;
class AudioClip;
class ParticleSystem;
class Collider2D;
class TargetJoint2D;
class Transform;
}  // namespace Engine

namespace Thumperoo {

class TouchManager;
class SimpleAudioManager;

class StuffBehavior : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  Engine::Ref<TouchManager> touchManager;
  Engine::Ref<SimpleAudioManager> audioManager;
  Engine::Ref<Engine::Camera> cam;

  void Inject(Engine::Container& c) override;

 protected:
  // Injects itself and takes the main camera; subclasses extend it and call the base.
  void Awake() override;
};

// What a gun's projectile does when it leaves the muzzle; the bullets implement it.
class IBullet {
 public:
  virtual ~IBullet() = default;
  virtual void Fire(Engine::Vector3 direction) = 0;
};

class ShootableBehavior : public StuffBehavior {
 public:
  Engine::Template bulletPrefab;
  Engine::Ref<Engine::Transform> shootPoint;
  std::shared_ptr<Engine::AudioClip> audioFire;
  Engine::Ref<Engine::ParticleSystem> muzzleVfx;
  float fireRate = 1;      // salvos per second
  float rotateOffset = 3;  // degrees within which the aim is left alone
  Event<> OnFinishShooting;

  void Aim(Engine::Vector3 direction, float duration);
  void StartShoot(int bulletNum);
  void StopShoot();
  bool IsShooting() const { return _salvo.IsRunning(); }

 protected:
  void OnDisable() override;

 private:
  Engine::Routine Salvo(int bulletNum);
  void FireOnce(int bulletNum);
  Engine::Coroutine _salvo;
};

class MultiShootableBehavior : public StuffBehavior {
 public:
  std::vector<Engine::Ref<ShootableBehavior>> shootableBehaviours;

  void Aim(Engine::Vector3 plonkoPosition, float duration);
  // Each weapon fires one bullet a salvo, whatever is asked.
  void StartShoot(int bulletNum);
  void StopShoot();
};

class HoldableBehavior : public StuffBehavior {
 public:
  Engine::Ref<Engine::Collider2D> holder;  // the grip, when the item has one
  Engine::Ref<Engine::TargetJoint2D> tJoint;
  int32_t fingerID = -1;
  std::vector<Engine::Ref<Engine::Collider2D>> holders;
  Event<> OnBeginHold;
  // Raised every frame while no finger is down too; listeners must tolerate repeats.
  Event<> OnStopHold;
  bool Holding = false;

  void BeginTouch(const Engine::Touch& touch);
  void StopTouch();

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool IsHolder(const Engine::Collider2D* c) const;
};

class BreakableBehavior : public StuffBehavior {
 public:
  int32_t durability = 1;
  Event<> OnBreak;
  int32_t current = 0;

  void CauseDamage();

 protected:
  void OnEnable() override { current = durability; }
};

}  // namespace Thumperoo
