#pragma once
// The fetters the rack puts in the room's corners: a wall mount, a chain of links and
// a manacle with its drag handle. The top one hangs from a ceiling corner; the bottom
// one is fixed to the floor.
#include "engine/services/Pool.h"

namespace Thumperoo {

struct FetterTemplates {
  static const Engine::Template& Top();
  static const Engine::Template& Bottom();

  // The chain's physics layer: its links rest on the floor but pass through the walls
  // (their anchors sit in the room's corners, inside the walls) and the character.
  static int ChainLayer();

  static constexpr float kLinkLength = 0.625f;
  static constexpr float kLinkMass = 0.06f;
  static constexpr int kTopLinks = 12;
  static constexpr int kBottomLinks = 11;
};

}  // namespace Thumperoo
