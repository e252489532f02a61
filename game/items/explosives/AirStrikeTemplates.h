#pragma once
// The planes of the air strike and the fighter's shot, each tuned by its item's row:
// "art" (whose points place the bomb bay, the propeller, the guns and the exhaust),
// "speed" after the finger, "engine" (its drone while it flies); the bomber's "bomb" (a
// registered template) and "dropInterval"; the fighter's "fireInterval", "fire",
// "bulletSpeed" and "damage".
#include "engine/services/Pool.h"

namespace Thumperoo {

struct AirStrikeTemplates {
  static constexpr const char* kBomber = "bomber";
  static constexpr const char* kAirFighter = "air_fighter";

  static const Engine::Template& Bomber();
  static const Engine::Template& AirFighter();
  // Made new for every shot (not pooled); it destroys itself.
  static const Engine::Template& FighterBullet();
};

}  // namespace Thumperoo
