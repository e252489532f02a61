// The hand-held melee weapons' handlers and shared templates, under the names the item
// table uses. Each handler's weapon is built from its row (MeleeTemplates).
#include "game/items/framework/ItemRegistry.h"
#include "game/items/melee/Katana.h"
#include "game/items/melee/Mace.h"
#include "game/items/melee/MeleeTemplates.h"
#include "game/items/melee/Mjolnir.h"
#include "game/items/melee/NailedBat.h"
#include "game/items/melee/Nunchaku.h"
#include "game/items/melee/Sickle.h"

namespace Thumperoo {

namespace {

// Each lambda gives a handler the template built from its own row, so two rows naming the same
// handler can differ in art and numbers.
void Register(ItemRegistry& r) {
  r.Handler<KatanaHandler>("KatanaHandler", [](KatanaHandler& h, const ItemRow& row) {
    h.katanaPrefab = MeleeTemplates::Katana(row);
  });
  r.Handler<SickleHandler>("SickleHandler",
                           [](SickleHandler& h, const ItemRow& row) { h._prefab = MeleeTemplates::Sickle(row); });
  r.Handler<MaceHandler>("MaceHandler",
                         [](MaceHandler& h, const ItemRow& row) { h.macePrefab = MeleeTemplates::Mace(row); });
  r.Handler<NailedBatHandler>("NailedBatHandler", [](NailedBatHandler& h, const ItemRow& row) {
    h.nailedBatPrefab = MeleeTemplates::NailedBat(row);
  });
  r.Handler<NunchakuHandler>("NunchakuHandler", [](NunchakuHandler& h, const ItemRow& row) {
    h.nunchakuPrefab = MeleeTemplates::Nunchaku(row);
    // The handler's own value is the fallback, so a row without this key leaves it unchanged.
    h.maxNunchaku = row.Int("maxNunchaku", h.maxNunchaku);
  });
  r.Handler<MjolnirHandler>("MjolnirHandler",
                            [](MjolnirHandler& h, const ItemRow& row) { h._prefab = MeleeTemplates::Mjolnir(row); });
  // The effects read no row, so the functions themselves are registered; Mjolnir's row picks its
  // effect by template name under the key lightning.
  r.Template("MeleeBloodFX", &MeleeTemplates::BloodFX);
  r.Template("Thunder", &MeleeTemplates::Thunder);
}

// Constructed during static initialization, this object hands over Register's address; no other
// code here calls Register.
const ItemFamily kMelee("melee", &Register);

}  // namespace

}  // namespace Thumperoo
