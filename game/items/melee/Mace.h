#pragma once
// The flail: a spiked head on a chain, swung by its handle. The head wounds what it hits
// fast enough, louder the faster; swung fast, the flail whooshes (never over itself).
#include <memory>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/services/Pool.h"
#include "game/items/melee/MeleeWeapon.h"

namespace Thumperoo {

class Mace : public GripWeapon {
 public:
  // The chain's links and the head, head last.
  std::vector<Engine::Ref<Engine::Rigidbody2D>> rgBodies;
  // The head: the body on the last of rgBodies, taken when the flail is created.
  Engine::Ref<Engine::Rigidbody2D> maceRgbody;
  std::shared_ptr<Engine::AudioClip> audioMaceMove;
  // The head's speed above which it whooshes.
  float tippingPoint = 15;
  // Relative speed above which the head wounds, and the speed of a full-volume hit.
  float hitSpeed = 10;
  float fullVolumeSpeed = 25;

  bool Whooshing() const { return _whoosh.IsRunning(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnHit(const Engine::Collision2D& collision) override;
  void LayerBodies(std::vector<Engine::Rigidbody2D*>& out) const override;

 private:
  Engine::Routine Whoosh();
  Engine::Coroutine _whoosh;
};

class MaceHandler : public MeleeWeaponHandler {
 public:
  Engine::Template macePrefab;
  Engine::Ref<Mace> CurMace;

  const Engine::Template& WeaponPrefab() const override { return macePrefab; }
  GripWeapon* Weapon() const override { return CurMace.Get(); }

 protected:
  void SetWeapon(GripWeapon* w) override { CurMace = dynamic_cast<Mace*>(w); }
};

}  // namespace Thumperoo
