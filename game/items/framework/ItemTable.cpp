/*
 * Reads the item table from JSON into tabs and sorted rows, and gives typed access to each row's
 * tuning. Build() loads the file once and passes its text to Parse(), which reads the tabs first,
 * then checks each item against them and sorts what is left. Bad entries are reported and skipped
 * or given defaults, so one mistake does not cost the whole table. The typed getters of ItemRow
 * share one private Find(), which checks the type before a value is converted.
 */
#include "game/items/framework/ItemTable.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace Thumperoo {

using namespace Engine;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kTableFile = "art/item_table.json";

// An empty path stays empty and does not become "art/", so a caller can still tell that none was
// given.
std::string ArtPath(const std::string& p) { return p.empty() ? p : "art/" + p; }
std::string SoundPath(const std::string& p) { return p.empty() ? p : "sounds/" + p; }

// A missing key and a value that is not a string both give the empty string, without a report; the
// caller decides whether that matters.
std::string StringOf(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---- ItemRow

bool ItemRow::Has(const std::string& key) const { return tuning.is_object() && tuning.contains(key); }

// `is` is the JSON type test the value must pass. A missing key gives null silently, since
// defaults are normal; a value of the wrong type gives null with a warning. The pointer leads into
// `tuning` and holds only while that is unchanged.
const Json* ItemRow::Find(const std::string& key, bool (Json::*is)() const noexcept, const char* kind) const {
  if (!tuning.is_object()) return nullptr;
  auto it = tuning.find(key);
  if (it == tuning.end()) return nullptr;
  if (!((*it).*is)()) {
    Debug::LogWarning("item ", id, ": tuning \"", key, "\" is not ", kind, "; its default is used");
    return nullptr;
  }
  return &*it;
}

float ItemRow::Float(const std::string& key, float fallback) const {
  // is_number also accepts whole numbers, so both 2 and 2.5 can be read as a float.
  const Json* v = Find(key, &Json::is_number, "a number");
  return v ? v->get<float>() : fallback;
}

int32_t ItemRow::Int(const std::string& key, int32_t fallback) const {
  // Only JSON integers pass: 3 is read, while 3.0 is reported and gives the fallback.
  const Json* v = Find(key, &Json::is_number_integer, "a whole number");
  return v ? v->get<int32_t>() : fallback;
}

bool ItemRow::Bool(const std::string& key, bool fallback) const {
  const Json* v = Find(key, &Json::is_boolean, "true or false");
  return v ? v->get<bool>() : fallback;
}

std::string ItemRow::String(const std::string& key, const std::string& fallback) const {
  const Json* v = Find(key, &Json::is_string, "a text");
  return v ? v->get<std::string>() : fallback;
}

std::string ItemRow::Art(const std::string& key) const { return ArtPath(String(key)); }

std::string ItemRow::Sound(const std::string& key) const { return SoundPath(String(key)); }

std::vector<std::string> ItemRow::Sounds(const std::string& key) const {
  std::vector<std::string> out;
  // The [] below is on a const object, where a missing key is undefined behaviour, so the key must
  // be known to exist first.
  if (!Has(key)) return out;
  const Json& v = tuning[key];
  if (v.is_string()) {
    out.push_back(SoundPath(v.get<std::string>()));
    return out;
  }
  if (const Json* list = Find(key, &Json::is_array, "a list of sounds"))
    for (const Json& s : *list) {
      if (s.is_string())
        out.push_back(SoundPath(s.get<std::string>()));
      else
        Debug::LogWarning("item ", id, ": tuning \"", key, "\" holds something other than a sound; left out");
    }
  return out;
}

// ---- ItemTable

const ItemTable& ItemTable::Build() {
  // The static keeps whatever the first call produced, so a failed read leaves the table empty
  // until the program ends.
  static const ItemTable table = [] {
    std::string path = Audio::ResolveAsset(kTableFile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      Debug::LogError("The item table ", path, " cannot be read: the bar has no items");
      return ItemTable();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
  }();
  return table;
}

ItemTable ItemTable::Parse(const std::string& text, const std::string& source) {
  ItemTable t;
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // check catches.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Debug::LogError("The item table ", source, " is not a JSON object: the bar has no items");
    return t;
  }
  if (auto tabs = root.find("tabs"); tabs != root.end() && tabs->is_array())
    for (const Json& j : *tabs) {
      std::string name = j.is_object() ? StringOf(j, "name") : std::string();
      // TabIndex searches the tabs kept so far, so the first of two tabs with one name wins.
      if (name.empty() || t.TabIndex(name) >= 0) {
        Debug::LogWarning(source, ": a tab without a name, or named twice, is left out");
        continue;
      }
      t._tabs.push_back({name, ArtPath(StringOf(j, "icon"))});
    }
  if (t._tabs.empty()) Debug::LogError(source, ": the table names no tabs");

  auto items = root.find("items");
  if (items == root.end() || !items->is_array()) {
    Debug::LogError(source, ": the table has no item list");
    return t;
  }
  for (const Json& j : *items) {
    ItemRow row;
    if (j.is_object()) row.id = StringOf(j, "id");
    if (row.id.empty()) {
      Debug::LogWarning(source, ": an item without an id is left out");
      continue;
    }
    if (t.Find(row.id)) {
      // Saved records are keyed by the id: a second row would share the first one's.
      Debug::LogWarning(source, ": item ", row.id, " is listed twice; the second is left out");
      continue;
    }
    row.tab = StringOf(j, "tab");
    // This works only because the tabs were read before the items.
    if (t.TabIndex(row.tab) < 0) {
      Debug::LogWarning(source, ": item ", row.id, " names no tab of the table (\"", row.tab, "\"); left out");
      continue;
    }
    auto place = j.find("place");
    // Read as 64 bits so that a large number is compared before it is narrowed. INT_MAX itself is
    // refused because it marks a row without a usable place: 0, 2.5 or a missing value all become
    // INT_MAX and sort behind the tab's placed rows.
    if (place != j.end() && place->is_number_integer() && place->get<int64_t>() >= 1 &&
        place->get<int64_t>() < INT_MAX) {
      row.place = place->get<int32_t>();
    } else {
      Debug::LogWarning(source, ": item ", row.id, " has no place (a whole number from 1); it goes last on its tab");
      row.place = INT_MAX;
    }
    row.icon = ArtPath(StringOf(j, "icon"));
    row.handler = StringOf(j, "handler");
    // A missing adsRequired silently keeps the default 0; a negative or fractional one also keeps
    // it, but with a warning.
    if (auto ads = j.find("adsRequired"); ads != j.end()) {
      if (ads->is_number_integer() && ads->get<int64_t>() >= 0 && ads->get<int64_t>() <= INT32_MAX)
        row.adsRequired = ads->get<int32_t>();
      else
        Debug::LogWarning(source, ": item ", row.id, " has an unreadable adsRequired; it is free");
    }
    if (auto tuning = j.find("tuning"); tuning != j.end()) {
      if (tuning->is_object())
        row.tuning = *tuning;
      else
        Debug::LogWarning(source, ": item ", row.id, " has tuning that is not an object; its defaults are used");
    }
    t._rows.push_back(std::move(row));
  }
  // Compares tab position first and place second. With tabs gun (0) and cold (1), gun at place 9
  // comes before cold at place 1. The sort must be stable so that equal places, including several
  // INT_MAX rows, keep the table's order.
  std::stable_sort(t._rows.begin(), t._rows.end(), [&t](const ItemRow& a, const ItemRow& b) {
    int ta = t.TabIndex(a.tab), tb = t.TabIndex(b.tab);
    return ta != tb ? ta < tb : a.place < b.place;
  });
  return t;
}

// The pointer leads into the table's own vector, so it is good only as long as that table. Parse
// uses it just as a test, because adding rows can move them.
const ItemRow* ItemTable::Find(const std::string& id) const {
  for (const ItemRow& r : _rows)
    if (r.id == id) return &r;
  return nullptr;
}

int ItemTable::TabIndex(const std::string& tab) const {
  for (size_t i = 0; i < _tabs.size(); ++i)
    if (_tabs[i].name == tab) return static_cast<int>(i);
  return -1;
}

}  // namespace Thumperoo
