#pragma once
// What the art manifests (assets/art/manifest.json and items_manifest.json) say about a
// sprite: its size, its pivot and its named points (a gun's muzzle, ejection port and
// grip, a frame's hubs). Items place their parts on these points instead of typing the
// numbers again, so the art and the game cannot drift apart.
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace Thumperoo {

struct ArtInfo {
  std::string path;             // asset path, "art/..."
  Engine::Vector2 size{0, 0};   // px
  Engine::Vector2 pivot{0.5f, 0.5f};
  std::map<std::string, Engine::Vector2> points;  // px from the pivot, y up

  bool HasPoint(const std::string& name) const { return points.count(name) > 0; }
  // The point in px, or `fallback` when the art names none.
  Engine::Vector2 Point(const std::string& name, Engine::Vector2 fallback = {0, 0}) const;
  // The point in world units at `pixelsPerUnit`, z 0.
  Engine::Vector3 PointInUnits(const std::string& name, float pixelsPerUnit,
                               Engine::Vector2 fallback = {0, 0}) const;
};

class ItemArt {
 public:
  // The manifests' entry for an asset path ("art/items/guns/ak47.svg"). Art the
  // manifests do not list is reported once and reads as a centred pivot with no points.
  static const ArtInfo& Of(const std::string& assetPath);
  // Whether the manifests list it.
  static bool Listed(const std::string& assetPath);
};

}  // namespace Thumperoo
