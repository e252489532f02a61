#pragma once
// Sweets: thrown with a swipe or dragged with a finger. A sweet over the character's
// head makes it open its mouth and falls through the head into it; one that reaches the
// head is eaten (the character's controller decides what eating does to the belly).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/character/Edible.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/Throwable.h"

namespace Engine {
class AudioClip;
class CircleCollider2D;
class Collider2D;
class Rigidbody2D;
class SpriteRenderer;
class TargetJoint2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class BodyPart;

class Candy : public Stuff, public IThrowable, public IEdible {
 public:
  // Looks; one is shown at random on every spawn.
  std::vector<Engine::Ref<Engine::GameObject>> balls;
  // Puffs where a sweet was when the full pool takes it back for a new one.
  Engine::Template fxSmoke;
  // The pool's hard limit, as its template set it (0: none).
  int32_t poolLimit = 0;
  float forceScale = 10;
  int _plonkoMask = 0;
  float _rayLength = 4;
  Engine::Ref<Engine::CircleCollider2D> _circleCollider;  // solid
  Engine::Ref<Engine::Collider2D> _trigger;               // a little larger: meets the head
  std::shared_ptr<Engine::AudioClip> audioCollide, audioThrow;
  std::vector<std::shared_ptr<Engine::AudioClip>> eatAudios, getFatAudios, explodeAudios;
  Engine::Ref<Engine::GameObject> currentBall;
  Engine::Ref<Engine::Rigidbody2D> rgbody;
  Engine::Ref<Engine::TargetJoint2D> joint;
  Engine::Ref<Engine::SpriteRenderer> _currentSprite;
  Engine::Ref<BodyPart> _part;

  // Wall hits quieter than this (relative speed / 15) make no sound.
  static constexpr float kCollideThreshold = 0.18f;
  static constexpr float kCollideFullSpeed = 15;

  void Throw(Engine::Vector2 startPoint, Engine::Vector2 endPoint, Engine::Transform* target) override;

  // What the character's eating does with the sweet.
  Engine::MonoBehaviour* Eaten() override { return this; }
  void StopPhysic() override;
  Engine::Tween Fading() override;
  Engine::Tween ScaleDown() override;
  void PushUp(float force);
  void PlayBiggerBellyAudio() override;
  void PlayExplodeBellyAudio() override;
  void Swallowed() override;
  // Another sweet from this one's pool, pushed up.
  IEdible* SpillAnother(Engine::Vector3 at, float force) override;

  // Taken by a mouth since it was last spawned: it is no longer a free sweet.
  bool IsEaten() const { return _eaten; }
  // The finger dragging it, or -1.
  int DragFinger() const { return _finger; }

  void OnTriggerEnter2D(Engine::Collider2D& other) override;
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ReadTouches();
  void LookDown();
  void ShowLook(int index);
  void EndDrag();
  bool IsMine(const Engine::Collider2D* c) const;

  int _finger = -1;
  bool _eaten = false;
};

class CandyHandler : public ThrowableObjHandler {};

}  // namespace Thumperoo
