#pragma once
// The orbital kinetic's templates, tuned by its row of the item table: the platform with
// its aiming laser, launch points and "Shoot" clip; a rocket in three pieces with its two
// cracks; the strike with its column of light.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

struct OrbitalKineticTemplates {
  static Engine::Template Platform(const ItemRow& row);
  static Engine::Template Rocket(const ItemRow& row);
  static Engine::Template Strike(const ItemRow& row);

  // Hovering, and the shot: the laser locks on, the rocket leaves, the platform recoils.
  static const std::shared_ptr<Engine::AnimatorController>& PlatformController();
  static constexpr float kPixelsPerUnit = 100;
  // The platform's height under the top of the view, and how high a rocket's end point
  // stands over the floor's top (it buries itself 0.75 or 1 deeper, so its tail or its
  // tail and band stand out of the floor).
  static constexpr float kBelowTop = 1.05f;
  static constexpr float kRocketEndOverFloor = 0.95f;
};

}  // namespace Thumperoo
