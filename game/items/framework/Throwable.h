#pragma once
// Items that leave the hand: a swipe or a tap throws them (knives, grenades, sweets),
// a tap on free space places them. The thrown knife-like object sticks in the
// character and is knocked loose by the next one that hits it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Collider2D;
class Rigidbody2D;
class TrailRenderer;
class Transform;
}  // namespace Engine

namespace Thumperoo {

class IThrowable {
 public:
  virtual ~IThrowable() = default;
  // `target` is the torso the throw is aimed at.
  virtual void Throw(Engine::Vector2 startPoint, Engine::Vector2 endPoint, Engine::Transform* target) = 0;
};

class ThrowableObj : public Stuff, public IThrowable {
 public:
  // A swipe shorter than this is a tap, aimed at the torso.
  static constexpr float kTapLength = 0.1f;
  static constexpr float kTapScatter = 0.2f;

  float force = 10;
  int32_t damage = 10;
  Engine::Template bloodFX, sparkFX;
  Engine::Ref<Engine::Transform> target;
  Engine::Ref<Engine::Rigidbody2D> rb;
  Engine::Ref<Engine::Collider2D> col, collisionCol;
  Engine::Ref<Engine::TrailRenderer> trail;
  std::shared_ptr<Engine::AudioClip> throwSFX, hitSFX, clangSFX;
  Engine::Ref<Engine::AudioSource> clangSource;
  bool hasHitPlayer = false;
  bool hasHit = false;
  float lifeTime = 3;
  float lifeTimeAfterBounce = 3;
  float timer = 0;
  float currentLifeTime = 3;
  int32_t numOfHitObject = 0;
  std::string objectTag;
  Engine::Vector3 throwDir;

  void Throw(Engine::Vector2 startPoint, Engine::Vector2 endPoint, Engine::Transform* target) override;
  void Recycle(Engine::Vector3 pos) override;
  void OnTriggerEnter2D(Engine::Collider2D& other) override;

  // Free again: not stuck, not hit, moving by physics, detached, at rest.
  void ResetState();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void StopTrail();
  Engine::Tween _flyBack;
};

struct ItemRow;

class ThrowableObjHandler : public StuffHandler {
 public:
  static constexpr float kSpawnAlong = 0.8f;

  Engine::Template throwablePrefab;
  Engine::Vector3 rootTouch;
  bool touching = false;

  void Deactivate() override;
  // Set up from an item row: "template" names the registered template it throws.
  static void SetUp(ThrowableObjHandler& h, const ItemRow& row);

 protected:
  void Update() override;
};

class PlaceableObjHandler : public StuffHandler {
 public:
  Engine::Template throwablePrefab;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioPlace;
  bool touching = false;

  void Deactivate() override;
  // Set up from an item row: "template" names the registered template it places,
  // "place" the sounds (one or a list) of which one plays at random.
  static void SetUp(PlaceableObjHandler& h, const ItemRow& row);

 protected:
  void Update() override;
};

}  // namespace Thumperoo
