/*
 * Turns the player's record into JSON text and back, and decides whether an item is unlocked.
 * Reading is strict: a missing or null key leaves the field at its starting value, while a value
 * of the wrong kind or range makes FromJson return nothing for the whole record. DataManager then
 * sets the text aside and starts a new record instead of loading half of one.
 */
#include "game/frame/GameData.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/services/Json.h"

namespace Thumperoo {

using Json = nlohmann::ordered_json;

// Free items pass whatever their counts. An Ads item with 3 required opens at the third ad
// watched, and one with 0 required is open from the start. The result is also stored in _unlocked,
// which is worked out afresh on each call.
bool GameItemData::Unlocked() const {
  _unlocked = unlockType == UnlockType::Free || adsWatched >= adsRequired;
  return _unlocked;
}

static Json ItemToJson(const GameItemData& e) {
  Json j = Json::object();
  j["id"] = e.id;
  j["unlockType"] = static_cast<int32_t>(e.unlockType);
  j["adsRequired"] = e.adsRequired;
  j["adsWatched"] = e.adsWatched;
  return j;
}

static Json ListToJson(const std::vector<GameItemData>& list) {
  Json a = Json::array();
  for (auto& e : list) a.push_back(ItemToJson(e));
  return a;
}

// The keys here must match the ones FromJson looks up: a key renamed on one side only would read
// as missing and quietly reset its field. ordered_json writes them in the order they are set.
std::string GameData::ToJson() const {
  Json j = Json::object();
  j["currentPlonkoSkin"] = currentPlonkoSkin;
  j["currentRoom"] = currentRoom;
  j["isNewVersionMapped_Stuff"] = isNewVersionMapped_Stuff;
  j["stuffs"] = ListToJson(stuffs);
  j["plonkoSkins"] = ListToJson(plonkoSkins);
  j["roomSkins"] = ListToJson(roomSkins);
  j["soccerGameScore"] = soccerGameScore;
  return j.dump();
}

namespace {
// A whole number that fits 32 bits; a larger one (18446744073709551615 read as 64 bits
// would wrap to -1) makes the record unreadable rather than something else.
bool ReadInt32(const Json& j, const char* key, int32_t& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  // The library also reports unsigned numbers as integers, so they are handled before the signed
  // read below could wrap them. 2147483647 passes and 2147483648 is refused.
  if (it->is_number_unsigned()) {
    auto v = it->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  // A number written with a fraction is refused even when its value is whole, such as 3.0.
  if (!it->is_number_integer()) return false;
  auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool ReadString(const Json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ReadList(const Json& j, const char* key, std::vector<GameItemData>& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) return false;
  // Items are appended as they pass, so out can be partly filled when this returns false; FromJson
  // drops the whole record in that case.
  for (auto& e : *it) {
    if (!e.is_object()) return false;
    GameItemData item;
    int32_t type = 0;
    if (!ReadString(e, "id", item.id) || !ReadInt32(e, "unlockType", type) ||
        !ReadInt32(e, "adsRequired", item.adsRequired) || !ReadInt32(e, "adsWatched", item.adsWatched))
      return false;
    // Tested before the cast, so another number rejects the record instead of becoming an
    // UnlockType that matches no declared value.
    if (type != 0 && type != 1) return false;
    item.unlockType = static_cast<UnlockType>(type);
    // Counts below zero mean nothing more than zero does, and keep the bar's arithmetic
    // (required - watched) inside 32 bits.
    item.adsRequired = std::max(item.adsRequired, 0);
    item.adsWatched = std::max(item.adsWatched, 0);
    out.push_back(std::move(item));
  }
  return true;
}
}  // namespace

std::optional<GameData> GameData::FromJson(const std::string& text) {
  Json j;
  if (!Engine::Json::Parse(text, j) || !j.is_object()) return std::nullopt;
  GameData d;
  // A record without the flag predates it and must read as false, so that UpdateInBuild does its
  // one-time mapping of unlock types.
  d.isNewVersionMapped_Stuff = false;
  auto flag = j.find("isNewVersionMapped_Stuff");
  if (flag != j.end() && !flag->is_null()) {
    if (!flag->is_boolean()) return std::nullopt;
    d.isNewVersionMapped_Stuff = flag->get<bool>();
  }
  if (!ReadString(j, "currentPlonkoSkin", d.currentPlonkoSkin) || !ReadString(j, "currentRoom", d.currentRoom) ||
      !ReadList(j, "stuffs", d.stuffs) || !ReadList(j, "plonkoSkins", d.plonkoSkins) ||
      !ReadList(j, "roomSkins", d.roomSkins) || !ReadInt32(j, "soccerGameScore", d.soccerGameScore))
    return std::nullopt;
  return d;
}

}  // namespace Thumperoo
