#include "game/items/framework/StuffCatalog.h"

#include <optional>

#include "engine/core/Application.h"
#include "game/items/explosives/CandyTemplates.h"
#include "game/items/firearms/GunTemplates.h"

namespace Thumperoo {

namespace {
std::optional<std::vector<StuffEntry>>& TestItems() {
  static std::optional<std::vector<StuffEntry>> items;
  return items;
}
}  // namespace

void StuffCatalog::SetItemsForTests(std::vector<StuffEntry> items) {
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Engine::Application::AddResetCallback([] { TestItems().reset(); });
  }
  TestItems() = std::move(items);
}

const char* StuffTabName(StuffTab tab) {
  switch (tab) {
    case StuffTab::Gun:
      return "gun";
    case StuffTab::Cold:
      return "cold";
    case StuffTab::Stuff:
      return "stuff";
    case StuffTab::Boom:
    default:
      return "boom";
  }
}

std::vector<StuffEntry> StuffCatalog::Items() {
  if (TestItems()) return *TestItems();
  std::vector<StuffEntry> items;
  for (StuffEntry& e : FirearmItems()) items.push_back(std::move(e));
  for (StuffEntry& e : HazardItems()) items.push_back(std::move(e));
  return items;
}

}  // namespace Thumperoo
