#pragma once
// The sweets: their template (looks, colliders, drag joint, sounds) tuned by the candy's
// row of the item table ("limit", "force"), and the puff of a sweet the full pool takes
// back.
#include <cstdint>

#include "engine/services/Pool.h"

namespace Thumperoo {

struct CandyTemplates {
  static const Engine::Template& Candy();
  static const Engine::Template& Smoke();
  // The item whose row tunes the sweets.
  static constexpr const char* kItemId = "candy";
  // At most this many sweets lie in the room ("limit"); a new one takes back the oldest.
  static int32_t HardLimit();
  // How hard a swipe throws one ("force": units of push per unit of swipe).
  static float Force();
  // Light, so a swipe of a few units (times the sweet's force scale) throws it across
  // the room and the burst's push of 30 sends it well up.
  static constexpr float kMass = 0.06f;
  static constexpr float kRadius = 0.21f;
  static constexpr float kTriggerRadius = 0.27f;
};

}  // namespace Thumperoo
