/*
 * Looks up a sprite's size, pivot and named points by asset path. The first lookup reads both
 * manifests into one catalog that lasts for the rest of the run, and later lookups only search it.
 * A path the manifests lack gets a default record of its own, so callers receive a usable
 * reference either way.
 */
#include "game/items/framework/ItemArt.h"

#include <fstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr const char* kManifests[] = {"art/manifest.json", "art/items_manifest.json"};

// On failure `out` is left untouched, so a missing or malformed pair keeps the record's default.
bool Pair(const nlohmann::json& j, Vector2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

struct Catalog {
  std::unordered_map<std::string, ArtInfo> art;
  // Kept apart from `art` so that asking for an unknown path does not make Listed report it.
  std::unordered_map<std::string, ArtInfo> unlisted;
};

Catalog& Art() {
  static Catalog catalog = [] {
    Catalog c;
    for (const char* file : kManifests) {
      std::ifstream in(Audio::ResolveAsset(file));
      // Parsing without exceptions turns a missing file or bad JSON into a discarded value, so one
      // broken manifest does not stop the other from loading.
      nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
      if (j.is_discarded() || !j.is_object() || !j.contains("sprites") || !j["sprites"].is_array()) {
        Debug::LogWarning("The art manifest ", file, " cannot be read: its sprites' points are unknown");
        continue;
      }
      for (const auto& s : j["sprites"]) {
        if (!s.is_object() || !s.contains("path") || !s["path"].is_string()) continue;
        ArtInfo info;
        // Keys carry the folder: \"guns/a.png\" in a manifest is found as \"art/guns/a.png\". A
        // later entry with the same path replaces the whole record, points included.
        info.path = "art/" + s["path"].get<std::string>();
        if (s.contains("size")) Pair(s["size"], info.size);
        if (s.contains("pivot")) Pair(s["pivot"], info.pivot);
        if (s.contains("points") && s["points"].is_object())
          for (auto it = s["points"].begin(); it != s["points"].end(); ++it) {
            Vector2 p;
            if (Pair(it.value(), p)) info.points[it.key()] = p;
          }
        // The item manifest came second and describes item art more closely.
        c.art[info.path] = std::move(info);
      }
    }
    return c;
  }();
  return catalog;
}

}  // namespace

Vector2 ArtInfo::Point(const std::string& name, Vector2 fallback) const {
  auto it = points.find(name);
  return it == points.end() ? fallback : it->second;
}

// The fallback is in pixels too: 50 pixels at 100 per unit give 0.5. pixelsPerUnit must not be
// zero.
Vector3 ArtInfo::PointInUnits(const std::string& name, float pixelsPerUnit, Vector2 fallback) const {
  Vector2 p = Point(name, fallback);
  return {p.x / pixelsPerUnit, p.y / pixelsPerUnit, 0};
}

// The reference stays valid as more paths are added, because an unordered_map does not move its
// elements when it grows.
const ArtInfo& ItemArt::Of(const std::string& assetPath) {
  Catalog& c = Art();
  if (auto it = c.art.find(assetPath); it != c.art.end()) return it->second;
  auto [it, added] = c.unlisted.try_emplace(assetPath);
  // True only the first time a path is asked for, which limits the warning to one per path.
  if (added) {
    it->second.path = assetPath;
    Debug::LogWarning("The art manifests do not list ", assetPath, ": centred, without points");
  }
  return it->second;
}

bool ItemArt::Listed(const std::string& assetPath) { return Art().art.count(assetPath) > 0; }

}  // namespace Thumperoo
