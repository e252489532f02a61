// The toys family's shared templates, under the names item rows use (the rack, on the
// gun tab, names its fetters this way).
#include "game/items/framework/ItemRegistry.h"
#include "game/items/toys/FetterTemplates.h"

namespace Thumperoo {

namespace {

void Register(ItemRegistry& r) {
  r.Template("FetterTop", &FetterTemplates::Top);
  r.Template("FetterBottom", &FetterTemplates::Bottom);
}

const ItemFamily kToys("toys", &Register);

}  // namespace

}  // namespace Thumperoo
