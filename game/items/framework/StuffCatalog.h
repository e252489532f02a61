#pragma once
// The items of the build in bar order: each with its id, the bar tab it sits on, its
// button icon and how its handler is made. The registry builds one handler per entry
// and the bar one button per entry, both in this order.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace Thumperoo {

class StuffHandler;

enum class StuffTab { Gun = 0, Cold = 1, Stuff = 2, Boom = 3 };
constexpr int kStuffTabCount = 4;
// "gun", "cold", "stuff", "boom": the tab's name in reports and analytics.
const char* StuffTabName(StuffTab tab);

struct StuffEntry {
  std::string id;
  StuffTab tab = StuffTab::Gun;
  std::string icon;  // asset path of the button icon
  // Adds the handler component to the object it is given (and sets its ads count and
  // unlock type); the registry sets the id.
  std::function<StuffHandler*(Engine::GameObject*)> addHandler;
};

// An entry whose handler is an `H` added to the object, then set up by `setUp` (its
// templates, sounds and tuning).
template <class H>
StuffEntry MakeStuffEntry(std::string id, StuffTab tab, std::string icon, std::function<void(H*)> setUp) {
  StuffEntry e;
  e.id = std::move(id);
  e.tab = tab;
  e.icon = std::move(icon);
  e.addHandler = [setUp = std::move(setUp)](Engine::GameObject* g) -> StuffHandler* {
    H* h = g->AddComponent<H>();
    if (setUp) setUp(h);
    return h;
  };
  return e;
}

struct StuffCatalog {
  // The build's items. Each item family appends its entries in the registry's table order.
  static std::vector<StuffEntry> Items();
  // Tests bring handlers of their own; a reset of the run restores the build's items.
  static void SetItemsForTests(std::vector<StuffEntry> items);
};

}  // namespace Thumperoo
