#pragma once
// What the six hand-held weapons share. A weapon is a Stuff whose direct children are its
// bodies (a blade, a hammer, a flail's handle, links and head, a nunchaku's sticks); a
// grip (HoldableBehavior with its target joint) on a body pulls it to the finger, and a
// wrist keeps a held body upright so it swings the way it is drawn. Hits come from the
// bodies' colliders through ChildCollision2D.
//
// The single-weapon handlers share one creation step (MeleeWeaponHandler): while the
// item is current, a touch that begins on free space makes the weapon under the finger,
// already held, unless one of its kind is in the room.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class AudioClip;
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class BodyPart;
class HoldableBehavior;

class MeleeWeapon : public Stuff {
 public:
  Engine::Template bloodFX;
  int32_t damage = 50;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioHitPlonko;

  // Places the weapon's parts at a world point (as they were built, at rest).
  virtual void SetPosition(Engine::Vector3 position);
  // Starts the hold with this touch.
  virtual void OnBeginTouch(const Engine::Touch& touch) = 0;
  virtual void StopTouch() = 0;
  // A finger holds it now.
  virtual bool Holding() const = 0;
  // The bodies fly to the bin in 0.75 s; the weapon goes back to its pool once, when the
  // last of them arrives.
  void Recycle(Engine::Vector3 pos) override;

  // Damaging hits since it was spawned (the run report's count).
  int Hits() const { return _hits; }
  // Where the finger holds it (the first grip's body), world.
  virtual Engine::Vector3 GripPosition() const;
  // The item id of the handler that made it ("" when none did).
  std::string ItemId() const;
  // The weapon's own values for the run report (the sickle's stuck piece, the hammer's
  // lightning); an object.
  virtual void Describe(nlohmann::ordered_json& out) const;

  // The bodies, as children of the root, in the order they were built.
  const std::vector<Engine::Ref<Engine::Rigidbody2D>>& Bodies() const { return _bodies; }
  // Under way to the bin.
  bool Recycling() const { return _recycleLeft > 0; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // A collision of one of the weapon's hitting colliders began.
  virtual void OnHit(const Engine::Collision2D& collision) = 0;
  // Just before the flight to the bin (the sickle lets go of what it is stuck in).
  virtual void BeforeRecycle() {}

  // The part a collision struck, when the other collider is a piece of the character.
  static BodyPart* StruckPart(const Engine::Collision2D& collision);
  // Damage with DamageType::ByMelee and blood at the first contact point, its up axis
  // along the relative velocity.
  void Wound(BodyPart* part, const Engine::Collision2D& collision);
  // A random clip of the list at volume (scaled by the base volume); nothing for none.
  void PlayRandom(const std::vector<std::shared_ptr<Engine::AudioClip>>& clips, float volume = 1) const;
  void Play(const std::shared_ptr<Engine::AudioClip>& clip, float volume = 1) const;

 private:
  struct Rest {
    Engine::Ref<Engine::Transform> transform;
    Engine::Vector3 localPosition;
    Engine::Quaternion localRotation;
  };
  void BackToRest();
  std::vector<Rest> _rest;
  std::vector<Engine::Ref<Engine::Rigidbody2D>> _bodies;
  std::vector<Engine::Tween> _recycleTweens;
  int _recycleLeft = 0;
  int _hits = 0;
};

// A weapon with one grip whose bodies switch to the "IgnoreWall" layer while held: every
// weapon but the nunchaku.
class GripWeapon : public MeleeWeapon {
 public:
  Engine::Ref<HoldableBehavior> holder;
  // The blade or head body (the flail has several: LayerBodies).
  Engine::Ref<Engine::Rigidbody2D> rgBody;
  // The root's layer when the weapon first starts.
  int startLayer = 0;
  // Resolved to the layer named "IgnoreWall" on first use.
  int ignoreWallLayer = -1;

  void OnBeginTouch(const Engine::Touch& touch) override;
  void StopTouch() override;
  bool Holding() const override;
  Engine::Vector3 GripPosition() const override;
  // Held, the bodies pass through the room's walls; dropped, they rest on the floor.
  void IgnoreWall(bool ignore);

 protected:
  void Start() override;
  void OnDestroy() override;
  // The bodies whose layer the hold switches.
  virtual void LayerBodies(std::vector<Engine::Rigidbody2D*>& out) const;

 private:
  bool _subscribed = false;
  int _beginListener = 0, _stopListener = 0;
  Engine::Ref<HoldableBehavior> _listenedTo;
};

// Keeps a held body upright about its grip, as a wrist would: a spring on the body's angle
// (with the grip's lever on its inertia) while its grip is held, nothing when dropped, so
// a dropped weapon falls and lies as it lands. A firm wrist holds a light handle that
// swings a heavy chain (the flail, the nunchaku): the body does not turn while held and is
// brought round to its angle at `turnSpeed`.
class Wrist : public Engine::MonoBehaviour {
 public:
  Engine::Ref<HoldableBehavior> grip;
  Engine::Ref<Engine::Rigidbody2D> body;
  float uprightAngle = 0;  // degrees the held body leans
  float frequency = 2.5f;  // Hz
  float dampingRatio = 0.6f;
  bool firm = false;
  float turnSpeed = 360;  // degrees per second

 protected:
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  bool _frozen = false;
};

// The creation step of the five single-weapon handlers. Each handler keeps its template and
// its live weapon under its own names and hands them to this base.
class MeleeWeaponHandler : public StuffHandler {
 public:
  void Deactivate() override;
  // The live weapon, or null.
  virtual GripWeapon* Weapon() const = 0;
  // The template its weapons are made from (the one its row built).
  virtual const Engine::Template& WeaponPrefab() const = 0;

 protected:
  void Awake() override;
  void Update() override;
  virtual void SetWeapon(GripWeapon* weapon) = 0;
  // Not over a control of the screen, not over any collider.
  bool IsFree(const Engine::Touch& t) const;
  // The world point of a touch, z 0.
  Engine::Vector3 WorldPoint(const Engine::Touch& t) const;
};

namespace Melee {
// "NoCollision" meets none of the character's pieces (whole or torn off), so a cutting
// blade passes through the body. Set again whenever a world's layers may have been reset.
void SetUpLayers();
// The run report's "melee" section: every live weapon of the family.
void AddReportSection();
}  // namespace Melee

}  // namespace Thumperoo
