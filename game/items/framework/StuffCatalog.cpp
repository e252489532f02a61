#include "game/items/framework/StuffCatalog.h"

namespace Thumperoo {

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
  std::vector<StuffEntry> items;
  return items;
}

}  // namespace Thumperoo
