#pragma once
// The teddy: a soft toy thrown at the character with a swipe, dragged around with the
// pointer, and the stand-in for the character during a teddy conversion.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/Pool.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/Throwable.h"

namespace Engine {
class AudioClip;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
class TargetJoint2D;
class TrailRenderer;
class GameObject;
}  // namespace Engine

namespace Thumperoo {

class ParticleEffectManager;

class ToyController : public Stuff, public IThrowable {
 public:
  // Hits harder than this (relative speed) hurt.
  static constexpr float kHurtSpeed = 6;

  Engine::Ref<Engine::Rigidbody2D> _rigid;
  Engine::Ref<Engine::TargetJoint2D> _joint;
  float forceScale = 10;
  int32_t damage = 2;
  Engine::Ref<Engine::SpriteRenderer> _spriteRender;
  Engine::Ref<Engine::TrailRenderer> _trailRender;
  std::vector<std::shared_ptr<Engine::Sprite>> _arrToySprites;
  float _pushForce = 5;
  Engine::Ref<ParticleEffectManager> _particleEffectManager;
  std::shared_ptr<Engine::AudioClip> audioCollide, audioThrow;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioHitPlonko;
  std::vector<Engine::Ref<Engine::GameObject>> viseSet;

  static const Engine::Template& Prefab();

  void Inject(Engine::Container& c) override;
  void Throw(Engine::Vector2 startPoint, Engine::Vector2 endPoint, Engine::Transform* target) override;
  void OnCollisionEnter2D(const Engine::Collision2D& c) override;
  void OnCollisionExit2D(const Engine::Collision2D& c) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool _pressed = false;
};

}  // namespace Thumperoo
