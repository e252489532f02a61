#pragma once
// The nailed bat: a club swung by its taped grip. A fast hit on the character wounds,
// sprays blood and thuds; it never cuts through. A dropped bat knocks on the walls.
#include <memory>

#include "engine/services/Pool.h"
#include "game/items/melee/MeleeWeapon.h"

namespace Thumperoo {

class NailedBat : public GripWeapon {
 public:
  std::shared_ptr<Engine::AudioClip> audioHitWall;
  // Relative speed above which a hit wounds.
  float hitSpeed = 10;

 protected:
  void OnHit(const Engine::Collision2D& collision) override;
};

class NailedBatHandler : public MeleeWeaponHandler {
 public:
  Engine::Template nailedBatPrefab;
  Engine::Ref<NailedBat> CurNailedBat;

  const Engine::Template& WeaponPrefab() const override { return nailedBatPrefab; }
  GripWeapon* Weapon() const override { return CurNailedBat.Get(); }

 protected:
  void SetWeapon(GripWeapon* w) override { CurNailedBat = dynamic_cast<NailedBat*>(w); }
};

}  // namespace Thumperoo
