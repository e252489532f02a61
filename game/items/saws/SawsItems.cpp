// The saws family's handlers and shared templates, under the names the item table uses.
#include "engine/audio/AudioClip.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/saws/AutoBuzzsaw.h"
#include "game/items/saws/Buzzsaw.h"
#include "game/items/saws/MovingSaw.h"
#include "game/items/saws/SawReport.h"
#include "game/items/saws/SawTemplates.h"

namespace Thumperoo {

namespace {

// Each handler's prefab is built from its item's row inside the setup function, while the effects
// at the end need no row and are registered as functions to call.
void Register(ItemRegistry& r) {
  r.Handler<BuzzsawHandler>("BuzzsawHandler", [](BuzzsawHandler& h, const ItemRow& row) {
    h.buzzsawPrefab = SawTemplates::HandSaw(row);
    SawReport::AddSection();
  });
  r.Handler<AutoBuzzsawHandler>("AutoBuzzsawHandler", [](AutoBuzzsawHandler& h, const ItemRow& row) {
    h.autoBuzzsawPrefab = SawTemplates::PlacedSaw(row);
    // The handler's own value goes in as the fallback, so a row without this key keeps it.
    h.maxBuzzsaw = row.Int("maxBuzzsaw", h.maxBuzzsaw);
    SawReport::AddSection();
  });
  r.Handler<MovingSawHandler>("MovingSawHandler", [](MovingSawHandler& h, const ItemRow& row) {
    h.autoMovingPrefab = SawTemplates::BouncingSaw(row);
    h._maximumSawSpawn = row.Int("limit", h._maximumSawSpawn);
    h._sawSpawnSound = Engine::AudioClip::Load(row.Sound("flying"));
    SawReport::AddSection();
  });
  r.Template("SawSparks", &SawTemplates::Sparks);
  r.Template("SawBlood", &SawTemplates::Blood);
  r.Template("SawSmoke", &SawTemplates::Smoke);
}

// Register is not called by name in this family; constructing this object at static initialization
// is what hands it over.
const ItemFamily kSaws("saws", &Register);

}  // namespace

}  // namespace Thumperoo
