#pragma once
// The sweets: their template (looks, colliders, drag joint, sounds), the puff of a sweet
// the full pool takes back, and the hazard entries of the bar in the registry's order.
#include <vector>

#include "engine/services/Pool.h"
#include "game/items/framework/StuffCatalog.h"

namespace Thumperoo {

struct CandyTemplates {
  static const Engine::Template& Candy();
  static const Engine::Template& Smoke();
  // At most this many sweets lie in the room; a new one takes back the oldest.
  static constexpr int kHardLimit = 24;
  // Light, so a swipe of a few units (times the sweet's force scale) throws it across
  // the room and the burst's push of 30 sends it well up.
  static constexpr float kMass = 0.06f;
  static constexpr float kRadius = 0.21f;
  static constexpr float kTriggerRadius = 0.27f;
};

// The candy's bar entry: "candy" on the stuff tab.
StuffEntry CandyItem();

// The hazard entries of the bar, in the registry's order.
std::vector<StuffEntry> HazardItems();

}  // namespace Thumperoo
