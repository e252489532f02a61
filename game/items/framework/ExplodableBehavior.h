#pragma once
// Explosives: a blast that pushes every dynamic body in range, hurts the character's
// pieces and sets off neighbouring explosives that spread. Running saws set them off.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/Pool.h"
#include "game/character/DamageType.h"
#include "game/items/framework/StuffBehavior.h"

namespace Engine {
class Collider2D;
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

// A placed saw reports whether its blade runs; the saw item implements it on the
// object named "Buzzsaw". A hand saw counts as cutting from the moment it is out
// (ActivateOnSpawn), switched on or not: a sticky mine goes off on it.
class IBuzzsaw {
 public:
  virtual ~IBuzzsaw() = default;
  virtual bool HasActivate() const = 0;
  virtual bool ActivateOnSpawn() const { return false; }
};

// Props that take blast damage of their own (the pine tree, tagged "PineTree").
class IBlastDamageable {
 public:
  virtual ~IBlastDamageable() = default;
  virtual void TakeDamage(int damage) = 0;
};

class ExplodableBehavior : public StuffBehavior {
 public:
  static constexpr float kSpreadDelay = 0.25f;

  Engine::Template explosionFX;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioExplode;
  float radius = 0.5f;
  float explosionForce = 300;
  int32_t damage = 300;
  bool spreading = false;
  bool explodeOnTouchBuzzsaw = true;
  DamageType damageType = DamageType::ByExplosion;
  bool Exploded = false;
  // Held by handle: a saw destroyed while touching reads as gone, not as freed memory.
  std::vector<Engine::Ref<Engine::Component>> touchingBuzzsaws;

  float Radius() const { return radius; }
  bool Spreading() const { return spreading; }

  virtual void Explode();
  // Explodes after `t` seconds; several may be pending, only the first blast counts.
  void Explode(float t);

  void OnCollisionEnter2D(const Engine::Collision2D& c) override;
  void OnCollisionExit2D(const Engine::Collision2D& c) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  // The sound, the effect and the return to the pool; the position is taken before
  // the object goes back, because a pooled object is moved and disabled there.
  Engine::Vector3 Detonate();
  // Visits each collider in range once.
  void BlastWalk(Engine::Vector3 at);
  // What the blast does to one collider that is not a spreading explosive.
  virtual void Affect(Engine::Collider2D* c, Engine::Vector3 at);
  void Push(Engine::Collider2D* c, Engine::Vector3 at);
  static void DamagePineTree(Engine::Collider2D* c, int damage);

 private:
  Engine::Routine ExplodeAfter(float t);
};

class ElectricExplodableBehavior : public ExplodableBehavior {
 public:
  static constexpr float kShakeDuration = 0.8f;
  static constexpr float kShakeStrength = 0.15f;
  static constexpr int kShakeVibrato = 12;

  float damageInterval = 0.2f;
  float duration = 2;
  bool hasElectrocute = false;

 protected:
  void OnEnable() override;
  void Affect(Engine::Collider2D* c, Engine::Vector3 at) override;
};

}  // namespace Thumperoo
