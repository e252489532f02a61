#pragma once
// The saws' templates, each built from its item's row: the art it wears (the stand's
// points place the blade and the controls), its body and collider, its sounds and its
// tuning (damage, intervals, spin, wind-up, speed). The effects they spray are shared.
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

struct SawTemplates {
  // The hand saw: "art" and "blur" its drawings, "radius" and "mass" its blade, "damage",
  // "damageInterval", "sparkInterval", "maxRotateSpeed", "windUpTime", "windUpCurve"
  // (points [[t, v], ...] over 0..1), "motor" / "grind" and their volumes.
  static Engine::Template HandSaw(const ItemRow& row);
  // The placed saw: the blade's values as for the hand saw, plus "stand", "hub", "on" and
  // "off" (the stand's art names where the blade and the two controls sit), "mass",
  // "spawn" and "switch".
  static Engine::Template PlacedSaw(const ItemRow& row);
  // The bouncing saw: "art", "radius", "mass", "speed", "spin", "damage", "flesh" and
  // "wall" (lists of sounds).
  static Engine::Template BouncingSaw(const ItemRow& row);

  static const Engine::Template& Sparks();
  static const Engine::Template& Blood();
  static const Engine::Template& Smoke();

  static constexpr float kPixelsPerUnit = 100;
};

}  // namespace Thumperoo
