#pragma once
// The item table (assets/art/item_table.json): the bar's tabs in order and one row per
// item of the build, with its id, tab, place on the tab, button icon, the name of its
// handler and its tuning. The registry and the bar are built from it; an item family
// adds its rows and reads its tuning through the row it is handed.
//
// Paths in the table are written as the manifests write them: art relative to
// assets/art/, sounds relative to assets/sounds/. Art() and Sound() give the asset
// paths the loaders take.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace Thumperoo {

struct ItemTab {
  std::string name;  // "gun", "cold", "stuff", "boom": the name reports and analytics use
  std::string icon;  // asset path of the tab's icon
};

struct ItemRow {
  std::string id;
  std::string tab;
  int32_t place = 0;  // 1 is the tab's first button
  std::string icon;   // asset path of the button icon
  std::string handler;
  int32_t adsRequired = 0;
  // The item's own values (rates, limits, damages, forces, sounds, art, template names),
  // as its family reads them. An object; empty when the row has none.
  nlohmann::ordered_json tuning = nlohmann::ordered_json::object();

  bool Has(const std::string& key) const;
  // The value under `key`, or `fallback` when the row has none. A value of another type
  // is reported and the fallback used.
  float Float(const std::string& key, float fallback) const;
  int32_t Int(const std::string& key, int32_t fallback) const;
  bool Bool(const std::string& key, bool fallback) const;
  std::string String(const std::string& key, const std::string& fallback = "") const;
  // The art or sound path under `key` as an asset path ("art/...", "sounds/..."); empty
  // when the row has none.
  std::string Art(const std::string& key) const;
  std::string Sound(const std::string& key) const;
  // A list of sounds under `key` (a string is a list of one).
  std::vector<std::string> Sounds(const std::string& key) const;

 private:
  const nlohmann::ordered_json* Find(const std::string& key, bool (nlohmann::ordered_json::*is)() const noexcept,
                                     const char* kind) const;
};

class ItemTable {
 public:
  // The build's table, read once from the assets. A table that cannot be read is
  // reported and reads as empty; a row that is not sound (no id, an unknown tab, an id
  // seen before) is reported and left out.
  static const ItemTable& Build();
  // Read from text (tests, and the build's file); `source` names it in reports.
  static ItemTable Parse(const std::string& text, const std::string& source);

  const std::vector<ItemTab>& Tabs() const { return _tabs; }
  // The rows in bar order: tab by tab in the tabs' order, each tab by place (rows with
  // the same place keep the table's order).
  const std::vector<ItemRow>& Rows() const { return _rows; }
  // The row of that id, or null.
  const ItemRow* Find(const std::string& id) const;
  int TabIndex(const std::string& tab) const;

 private:
  std::vector<ItemTab> _tabs;
  std::vector<ItemRow> _rows;
};

}  // namespace Thumperoo
