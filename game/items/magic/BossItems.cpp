// The boss items of the magic family, the dragon and the orbital kinetic platform: their
// handlers, templates and panels, under the names the item table and the screen use.
#include "engine/audio/AudioClip.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/magic/Dragon.h"
#include "game/items/magic/DragonTemplates.h"
#include "game/items/magic/OrbitalKinetic.h"
#include "game/items/magic/OrbitalKineticTemplates.h"
#include "game/items/magic/UIDragon.h"
#include "game/items/magic/UIOrbitalKinetic.h"

namespace Thumperoo {

namespace {

using Engine::AudioClip;

void Register(ItemRegistry& r) {
  r.Handler<DragonHandler>("DragonHandler", [](DragonHandler& h, const ItemRow& row) {
    h.dragonPrefab = DragonTemplates::Dragon(row);
    h.spawnPosition = {row.Float("postX", h.spawnPosition.x), row.Float("postY", h.spawnPosition.y), 0};
  });
  r.Handler<OrbitalKineticHandler>("OrbitalKineticHandler", [](OrbitalKineticHandler& h, const ItemRow& row) {
    h.orbitalKineticPrefab = OrbitalKineticTemplates::Platform(row);
  });
  r.Panel(UIDragon::kName, &UIDragon::Build);
  r.Panel(UIOrbitalKinetic::kName, &UIOrbitalKinetic::Build);
}

const ItemFamily kBosses("magic bosses", &Register);

}  // namespace

}  // namespace Thumperoo
