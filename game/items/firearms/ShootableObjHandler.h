#pragma once
// The handler of every hand gun: a touch on free space puts a gun under the finger,
// aimed at the character; the finger's later touches drive that gun; lifting the
// finger (or lifting every finger) takes the gun away.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/services/Pool.h"
#include "game/items/firearms/IShootable.h"
#include "game/items/framework/StuffHandler.h"

namespace Thumperoo {

class ShootableObjHandler : public StuffHandler {
 public:
  Engine::Template gunPrefab;
  std::shared_ptr<Engine::AudioClip> audioReload;
  int32_t maxGun = 1;
  // The guns now held, by finger id. Guns are pooled objects, so they are held by
  // handle: one returned to its pool elsewhere reads as empty.
  std::map<int32_t, Engine::Ref<Engine::MonoBehaviour>> dicGun;

  void RemoveAll();
  void Deactivate() override;
  int GunCount() const;

 protected:
  void Update() override;

 private:
  bool IsFree(const Engine::Touch& t);
  void SpawnGun(const Engine::Touch& t);
  static IShootable* Gun(const Engine::Ref<Engine::MonoBehaviour>& r);
  static void Return(Engine::MonoBehaviour* gun);
};

class AK47Handler : public ShootableObjHandler {};
class M16Handler : public ShootableObjHandler {};
class ThompsonHandler : public ShootableObjHandler {};
class MachineGunHandler : public ShootableObjHandler {};
class BerettaHandler : public ShootableObjHandler {};

}  // namespace Thumperoo
