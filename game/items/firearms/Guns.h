#pragma once
// The guns a finger holds and the bullet they all fire. A gun turns the finger's touch
// into its salvo behaviour's calls; the guns differ only in their template.
#include <cstdint>
#include <memory>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/services/Container.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/character/BodyPart.h"
#include "game/items/firearms/IShootable.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffBehavior.h"

namespace Engine {
class Camera;
}

namespace Thumperoo {

class AK47 : public Engine::MonoBehaviour, public IShootable {
 public:
  Engine::Ref<ShootableBehavior> shootableBehavior;
  Engine::Ref<Engine::Camera> cam;
  float moveOffset = 0.5f;

  void UpdateShooting(const Engine::Touch& t) override;
  void Aim(Engine::Vector3 direction, float duration) override;
  void StopShoot() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  // Bullets each salvo starts with.
  virtual int BulletsPerSalvo() const { return 1; }

 private:
  Engine::Tween _move;
};

// Takes the same steps as the rifle; only its template differs.
class Beretta : public AK47 {};

class SimpleAudioManager;

// Fires a fan of balls each salvo and sounds its reload after every ball.
class Musket : public AK47, public Engine::IInjectable {
 public:
  int32_t bulletsPerShot = 4;
  std::shared_ptr<Engine::AudioClip> audioReload;
  Engine::Ref<SimpleAudioManager> audioManager;

  void Inject(Engine::Container& c) override;
  void UpdateShooting(const Engine::Touch& t) override;

 protected:
  void Awake() override;
  int BulletsPerSalvo() const override { return bulletsPerShot; }

 private:
  Engine::Routine ReloadLater();
  bool _subscribed = false;
};

class BerettaBullet : public Stuff, public IBullet {
 public:
  static constexpr int32_t kDefaultDamage = 100;
  int32_t damage = kDefaultDamage;
  float bulletSpeed = 40;
  Engine::Ref<Engine::TrailRenderer> trail;
  Engine::Template bloodFX;
  Engine::Template impact;  // may be empty
  Engine::Ref<Engine::Rigidbody2D> rgbody;
  float velocity = 30;  // impact speeds at or below it do not wound

  void Fire(Engine::Vector3 dir) override;
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  bool _returned = false;
};

// A self-propelled shot that stops at the first thing it meets (portals aside).
class Projectile : public Engine::MonoBehaviour {
 public:
  int32_t damage = 20;
  DamageType damageType = DamageType::ByGun;
  float speed = 15;
  float hitOffset = 0;
  bool UseFirePointRotation = false;
  Engine::Vector3 rotationOffset{0, 0, 0};
  Engine::Template hit, flash;
  Engine::Ref<Engine::Rigidbody2D> rb;
  std::vector<Engine::Ref<Engine::GameObject>> Detached;

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  static void DestroyAfterEffect(Engine::GameObject* g);
};

}  // namespace Thumperoo
