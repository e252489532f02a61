// The toys family's shared templates, under the names item rows use (the rack, on the
// gun tab, names its fetters this way) and the teddy the character stands in with.
#include "game/items/framework/ItemRegistry.h"
#include "game/items/toys/FetterTemplates.h"
#include "game/items/toys/ToyController.h"

namespace Thumperoo {

namespace {

void Register(ItemRegistry& r) {
  r.Template("FetterTop", &FetterTemplates::Top);
  r.Template("FetterBottom", &FetterTemplates::Bottom);
  // The character's stand-in during a teddy conversion.
  r.Template("Teddy", &ToyController::Prefab);
}

const ItemFamily kToys("toys", &Register);

}  // namespace

}  // namespace Thumperoo
