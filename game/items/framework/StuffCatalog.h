#pragma once
// The items of the build in bar order, as the item table lists them and the families'
// registered handlers make them: each with its id, the bar tab it sits on, its button
// icon and how its handler is added. The registry builds one handler per entry and the
// bar one button per entry, both in this order; the bar's tabs are the table's.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

class StuffHandler;

struct StuffEntry {
  std::string id;
  std::string tab;   // the name of one of the bar's tabs
  std::string icon;  // asset path of the button icon
  // Adds the handler component to the object it is given (and sets its ads count and
  // unlock type); the registry sets the id.
  std::function<StuffHandler*(Engine::GameObject*)> addHandler;
};

struct StuffCatalog {
  // The build's items: every row of the item table whose handler a family registered.
  // A row naming a handler no family registered is reported and left off the bar.
  static std::vector<StuffEntry> Items();
  // The bar's tabs, in order.
  static std::vector<ItemTab> Tabs();
  // The entry a row makes through its handler; none (reported) for an unknown handler.
  static std::optional<StuffEntry> Entry(const ItemRow& row);
  // The entry of the build's row of that id; none when the table has no such row.
  static std::optional<StuffEntry> Entry(const std::string& id);
  // Tests bring handlers of their own; a reset of the run restores the build's items.
  static void SetItemsForTests(std::vector<StuffEntry> items);
};

}  // namespace Thumperoo
