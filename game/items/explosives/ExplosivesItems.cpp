// The explosives family's handlers and shared templates, under the names the item table
// uses.
#include "game/items/explosives/Candy.h"
#include "game/items/explosives/CandyTemplates.h"
#include "game/items/framework/ItemRegistry.h"

namespace Thumperoo {

namespace {

void Register(ItemRegistry& r) {
  // Thrown as every throwable is: the row names the template it throws.
  r.Handler<CandyHandler>("CandyHandler", &ThrowableObjHandler::SetUp);
  r.Template("Candy", &CandyTemplates::Candy);
}

const ItemFamily kExplosives("explosives", &Register);

}  // namespace

}  // namespace Thumperoo
