#pragma once
// What every gun answers to: the handler forwards each finger's touch to the gun it
// spawned for that finger, aims it once when it appears and stops it when it goes.
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace Thumperoo {

class IShootable {
 public:
  virtual ~IShootable() = default;
  virtual void UpdateShooting(const Engine::Touch& t) = 0;
  virtual void Aim(Engine::Vector3 direction, float duration) = 0;
  virtual void StopShoot() = 0;
};

}  // namespace Thumperoo
