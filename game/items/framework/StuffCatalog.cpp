/*
 * Joins the rows of the item table with the handler factories that item families registered. Items
 * walks the rows in table order and keeps those that yield an entry, unless a test list stands in
 * for them; Tabs and the lookup by id read the table regardless. No handler is made here: each
 * entry carries a function that does it later.
 */
#include "game/items/framework/StuffCatalog.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/framework/StuffHandler.h"

namespace Thumperoo {

using namespace Engine;

namespace {
std::optional<std::vector<StuffEntry>>& TestItems() {
  static std::optional<std::vector<StuffEntry>> items;
  return items;
}
}  // namespace

void StuffCatalog::SetItemsForTests(std::vector<StuffEntry> items) {
  static bool hooked = false;
  // The reset callback is added once, however often the list is replaced.
  if (!hooked) {
    hooked = true;
    Application::AddResetCallback([] { TestItems().reset(); });
  }
  TestItems() = std::move(items);
}

std::optional<StuffEntry> StuffCatalog::Entry(const ItemRow& row) {
  const ItemRegistry::HandlerFactory* factory = ItemRegistry::Instance().FindHandler(row.handler);
  if (!factory) {
    Debug::LogError("item ", row.id, ": no item family registers the handler \"", row.handler,
                    "\"; it is left off the bar");
    return std::nullopt;
  }
  StuffEntry e;
  e.id = row.id;
  e.tab = row.tab;
  e.icon = row.icon;
  // Factory and row are captured by copy, so the entry does not depend on the table's lifetime.
  e.addHandler = [make = *factory, row](GameObject* g) -> StuffHandler* {
    StuffHandler* h = make(g, row);
    if (!h) return nullptr;
    h->adsRequired = row.adsRequired;
    h->unlockType = row.adsRequired > 0 ? UnlockType::Ads : UnlockType::Free;
    return h;
  };
  return e;
}

std::optional<StuffEntry> StuffCatalog::Entry(const std::string& id) {
  const ItemRow* row = ItemTable::Build().Find(id);
  if (!row) return std::nullopt;
  return Entry(*row);
}

std::vector<StuffEntry> StuffCatalog::Items() {
  // An empty test list also counts as set and gives no items.
  if (TestItems()) return *TestItems();
  std::vector<StuffEntry> items;
  for (const ItemRow& row : ItemTable::Build().Rows())
    if (auto e = Entry(row)) items.push_back(std::move(*e));
  return items;
}

std::vector<ItemTab> StuffCatalog::Tabs() { return ItemTable::Build().Tabs(); }

}  // namespace Thumperoo
