#pragma once
// The war hammer. A hit on the character in the right speed band wounds it; a harder one
// calls lightning down on the torso and electrocutes the character for three seconds
// (then a short twitch), unless it is already being electrocuted. Whatever else it hits
// clangs.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/services/Pool.h"
#include "game/character/DamageType.h"
#include "game/items/melee/MeleeWeapon.h"

namespace Thumperoo {

class Mjolnir : public GripWeapon {
 public:
  static constexpr float kStrikeTime = 3;  // real seconds of lightning
  static constexpr float kLingerTime = 1.2f, kLingerStrength = 0.1f;
  static constexpr int kLingerVibrato = 5;

  Engine::Template _thunderPrefab;
  std::vector<std::shared_ptr<Engine::AudioClip>> thunderSFX;
  std::vector<std::shared_ptr<Engine::AudioClip>> collideSFX;
  // A hit from _minThreshold to _maxThreshold (both included) wounds; above it strikes.
  int32_t _minThreshold = 10;
  int32_t _maxThreshold = 15;
  int32_t damagePerTick = 10;
  DamageType damageType = DamageType::ByMelee;
  float damageInterval = 0.2f;
  float shockDurationPerTick = 0.85f;
  float shockStrength = 0.15f;
  int32_t shockVibrato = 12;
  float magnitudeVelocity = 0;  // relative speed of the last hit on the character
  // The live lightning.
  Engine::Ref<Engine::GameObject> _thunder;

  // Just spawned at the point, the hammer keeps its parts where they are: the grip is on
  // the hammer's body.
  void SetPosition(Engine::Vector3 position) override;
  void Describe(nlohmann::ordered_json& out) const override;

 protected:
  void OnHit(const Engine::Collision2D& collision) override;

 private:
  void CallLightning();
};

class MjolnirHandler : public MeleeWeaponHandler {
 public:
  Engine::Template _prefab;
  Engine::Ref<Mjolnir> CurMjolnir;

  const Engine::Template& WeaponPrefab() const override { return _prefab; }
  GripWeapon* Weapon() const override { return CurMjolnir.Get(); }

 protected:
  void SetWeapon(GripWeapon* w) override { CurMjolnir = dynamic_cast<Mjolnir*>(w); }
};

}  // namespace Thumperoo
