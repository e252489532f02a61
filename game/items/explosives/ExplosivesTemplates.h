#pragma once
// The explosives' templates. Each is tuned by its item's row of the item table, read
// when the first one is made: "art" (the picture, whose pivot and points place the
// countdown display, the fuse and the body), its own values and its "blast" (see
// Blast.h). The bomb the bomber drops is tuned by the bomber's row ("bombArt",
// "bombDropSpeed", "bombMass" and its "blast").
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

struct ExplosivesTemplates {
  static constexpr const char* kDynamite = "dynamite";
  static constexpr const char* kF1Grenade = "f1_grenade";
  static constexpr const char* kLandmine = "landmine";
  static constexpr const char* kStickyMine = "sticky_mine";
  static constexpr const char* kNuclearBomb = "nuclear_bomb";
  static constexpr const char* kWiredBomb = "wired_bomb";
  static constexpr const char* kBomber = "bomber";

  // "countdownTime", "tick".
  static const Engine::Template& Dynamite();
  // "forceScale", "duration", "collide", "mass".
  static const Engine::Template& F1Grenade();
  // "forceScale", "mass".
  static const Engine::Template& Landmine();
  // "lit" (the picture with its light on), "stick".
  static const Engine::Template& StickyMine();
  // "fall", "mass".
  static const Engine::Template& NuclearBomb();
  // "frames" (the countdown's pictures), "countdown" (seconds), "fuse", "bounce".
  static const Engine::Template& WiredBomb();
  static const Engine::Template& Bomb();

  // The row of the item that tunes a template; an empty row when the build has none.
  static const ItemRow& RowOf(const char* id);
};

}  // namespace Thumperoo
