#pragma once
// The katana: a blade swung by its grip. A fast hit on the character wounds, sprays blood
// and rings; a faster one also cuts through: the blade passes through the body for a
// quarter of a second instead of bouncing off. A dropped katana rings on the walls.
#include <memory>

#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/melee/MeleeWeapon.h"

namespace Thumperoo {

class Katana : public GripWeapon {
 public:
  static constexpr float kCutThrough = 0.25f;  // real seconds

  std::shared_ptr<Engine::AudioClip> audioHitWall;
  // Set when the katana starts to the layer named "NoCollision".
  int noCollisionLayer = -1;
  // Relative speeds: a hit above hitSpeed wounds, one above cutSpeed cuts through.
  float hitSpeed = 10;
  float cutSpeed = 11;

 protected:
  void Start() override;
  void OnDisable() override;
  void OnHit(const Engine::Collision2D& collision) override;

 private:
  Engine::Tween _uncut;
};

class KatanaHandler : public MeleeWeaponHandler {
 public:
  Engine::Template katanaPrefab;
  Engine::Ref<Katana> CurKatana;

  const Engine::Template& WeaponPrefab() const override { return katanaPrefab; }
  GripWeapon* Weapon() const override { return CurKatana.Get(); }

 protected:
  void SetWeapon(GripWeapon* w) override { CurKatana = dynamic_cast<Katana*>(w); }
};

}  // namespace Thumperoo
