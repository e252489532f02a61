#pragma once
// The sickle: its hooked point sticks into a hand, a foot or the head it strikes, which
// then hangs loosely from the torso; after a moment a hard enough yank tears the piece
// off (a torn head kills). Strikes that do not stick wound when they are fast enough.
// A sickle taken back while stuck (the bin, another item, a revival) lets go first, so a
// reused sickle is never stuck to nothing.
#include <cstdint>
#include <memory>

#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/melee/MeleeWeapon.h"

namespace Engine {
class CircleCollider2D;
class HingeJoint2D;
}  // namespace Engine

namespace Thumperoo {

class Sickle : public GripWeapon {
 public:
  // The point's reach: a piece whose origin lies in this circle is stuck into. Switched
  // off: it is a shape to measure with, not a collider.
  Engine::Ref<Engine::CircleCollider2D> _nailBodyPartCol;
  // On the blade at its point; off at rest, on (to the struck piece) while stuck.
  Engine::Ref<Engine::HingeJoint2D> _jointNail;
  std::shared_ptr<Engine::AudioClip> _throwSound;
  int32_t _minThreshold = 10;        // relative speed of a wounding strike
  float _minTimeAllowToBreak = 1.5f;  // real seconds stuck before a tear can happen
  float _breakForceThreshold = 20;   // the nail's pull that tears the piece off
  float magnitudeVelocity = 0;       // relative speed of the last strike on the character
  bool _isSticked = false;
  bool _allowToBreak = false;
  Engine::Ref<BodyPart> _bodyPart;   // the piece last struck or stuck into

  bool IsSticked() const { return _isSticked; }
  BodyPart* StuckIn() const;
  // Lets go of the piece without tearing it: the nail comes out, the piece hangs from the
  // torso as before. Nothing when not stuck.
  void Release();
  // The point's reach contains this world point.
  bool NailContains(Engine::Vector2 point) const;
  void Describe(nlohmann::ordered_json& out) const override;

 protected:
  void Update() override;
  void OnDisable() override;
  void OnHit(const Engine::Collision2D& collision) override;
  void BeforeRecycle() override { Release(); }

 private:
  void Stick(BodyPart* part, Engine::Rigidbody2D* partBody);
  void Tear();
  // Drops the stuck state: nail off and disconnected, flags cleared.
  void Unnail();
  Engine::Tween _allowTimer;
};

class SickleHandler : public MeleeWeaponHandler {
 public:
  Engine::Template _prefab;
  Engine::Ref<Sickle> CurSickle;

  const Engine::Template& WeaponPrefab() const override { return _prefab; }
  GripWeapon* Weapon() const override { return CurSickle.Get(); }

 protected:
  void SetWeapon(GripWeapon* w) override { CurSickle = dynamic_cast<Sickle*>(w); }
};

}  // namespace Thumperoo
