#pragma once
// The skins and rooms of the build, read once from the art's list
// (art/skins_rooms.json): ids, pictures, decorations and their unlock counts.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Thumperoo {

struct SkinDef {
  std::string id;
  std::string folder;  // "art/character/<id>/"
  int32_t adsRequired = 0;
  bool armor = false;
  std::string ropeSegment, ropeAnchor;
  // The armoured head's hat.
  std::string hatPath;
  Engine::Vector2 hatPivot{0.5f, 0.5f};
  Engine::Vector2 hatHeadPoint;  // units from the head's centre
  std::vector<float> hatPoses;   // z degrees: rest, first offset, second offset
};

struct RoomDef {
  std::string id;
  std::string background;
  int32_t adsRequired = 0;
  std::string decoration;  // empty: none
  Engine::Vector2 decorationPivot{0.5f, 0.5f};
  Engine::Vector2 decorationPosition;  // units from the screen's centre
};

const std::vector<SkinDef>& SkinDefs();
const std::vector<RoomDef>& RoomDefs();

}  // namespace Thumperoo
