/*
 * Turns the JSON list of skins and rooms into SkinDef and RoomDef records. List reads and parses
 * the file on first use and keeps the result; SkinDefs and RoomDefs each walk their own array of
 * it once and hand out the same vector from then on. An entry with a missing or empty id is
 * dropped.
 */
#include "game/character/SkinsRooms.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/services/Json.h"

namespace Thumperoo {

using namespace Engine;

namespace {
constexpr float kPixelsPerUnit = 100;

// A file that cannot be read or is not a JSON object gives an empty object, so both lists come out
// empty and the warning is logged once. The static also means a later change to the file is not
// picked up while the program runs.
const nlohmann::json& List() {
  static const nlohmann::json list = [] {
    std::ifstream in(Audio::AssetRoot() + "/art/skins_rooms.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    if (!in || !Json::Parse(text.str(), j) || !j.is_object()) {
      Debug::LogWarning("The skins and rooms list cannot be read: only the default skin and room");
      return nlohmann::json::object();
    }
    return j;
  }();
  return list;
}

// The fallback replaces the pair as a whole: [0.5] and [1, 2, 3] both give it. The two elements
// must be numbers, since get<float> throws on anything else.
Vector2 Pair(const nlohmann::json& j, const char* key, Vector2 fallback) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() != 2) return fallback;
  return {j[key][0].get<float>(), j[key][1].get<float>()};
}
}  // namespace

const std::vector<SkinDef>& SkinDefs() {
  static const std::vector<SkinDef> defs = [] {
    std::vector<SkinDef> out;
    const auto& l = List();
    if (l.contains("skins"))
      for (const auto& s : l["skins"]) {
        SkinDef d;
        d.id = s.value("id", "");
        if (d.id.empty()) continue;
        // Without a folder key, id "robot" gives "art/character/robot/".
        d.folder = "art/" + s.value("folder", "character/" + d.id) + "/";
        d.adsRequired = s.value("adsRequired", 0);
        d.armor = s.value("armor", false);
        if (s.contains("rope") && s["rope"].is_object()) {
          d.ropeSegment = "art/" + s["rope"].value("segment", "");
          d.ropeAnchor = "art/" + s["rope"].value("anchor", "");
        }
        if (s.contains("hat") && s["hat"].is_object()) {
          const auto& h = s["hat"];
          d.hatPath = "art/" + h.value("path", "");
          d.hatPivot = Pair(h, "pivot", {0.5f, 0.5f});
          // The list gives this point in pixels: [20, 150] becomes (0.2, 1.5) units.
          d.hatHeadPoint = Pair(h, "headPoint", {}) * (1 / kPixelsPerUnit);
          if (h.contains("poses"))
            for (const auto& p : h["poses"]) d.hatPoses.push_back(p.get<float>());
        }
        out.push_back(std::move(d));
      }
    return out;
  }();
  return defs;
}

const std::vector<RoomDef>& RoomDefs() {
  static const std::vector<RoomDef> defs = [] {
    std::vector<RoomDef> out;
    const auto& l = List();
    if (l.contains("rooms"))
      for (const auto& r : l["rooms"]) {
        RoomDef d;
        d.id = r.value("id", "");
        if (d.id.empty()) continue;
        // Without a background key, id "beach" gives "art/room/beach.svg".
        d.background = "art/" + r.value("background", "room/" + d.id + ".svg");
        d.adsRequired = r.value("adsRequired", 0);
        if (r.contains("decoration") && r["decoration"].is_object()) {
          const auto& deco = r["decoration"];
          d.decoration = "art/" + deco.value("path", "");
          d.decorationPivot = Pair(deco, "pivot", {0.5f, 0.5f});
          // Taken as written, already in units, unlike the hat's headPoint, which is scaled from
          // pixels.
          d.decorationPosition = Pair(deco, "position", {});
        }
        out.push_back(std::move(d));
      }
    return out;
  }();
  return defs;
}

}  // namespace Thumperoo
