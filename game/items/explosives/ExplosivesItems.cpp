// The explosives family's handlers and shared templates, under the names the item table
// uses, and the run report's "explosives" key: the blasts so far, the explosives in the
// room by kind and the plane of an air strike.
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "game/frame/Report.h"
#include "game/items/explosives/AirStrike.h"
#include "game/items/explosives/AirStrikeTemplates.h"
#include "game/items/explosives/Blast.h"
#include "game/items/explosives/Bomb.h"
#include "game/items/explosives/Candy.h"
#include "game/items/explosives/CandyTemplates.h"
#include "game/items/explosives/Dynamite.h"
#include "game/items/explosives/ExplosivesTemplates.h"
#include "game/items/explosives/F1Grenade.h"
#include "game/items/explosives/Landmine.h"
#include "game/items/explosives/NuclearBomb.h"
#include "game/items/explosives/StickyMine.h"
#include "game/items/explosives/WiredBomb.h"
#include "game/items/framework/ItemRegistry.h"

namespace Thumperoo {

namespace {

using Engine::AudioClip;

// The first cast that fits names the kind, so a class derived from another one listed here must be
// tested before it. A null pointer fails every cast, and so does a sweet; both give nullptr, which
// Report leaves out of its counts.
const char* KindOf(Stuff* s) {
  if (dynamic_cast<Dynamite*>(s)) return "dynamite";
  if (dynamic_cast<F1Grenade*>(s)) return "f1_grenade";
  if (dynamic_cast<Landmine*>(s)) return "landmine";
  if (dynamic_cast<StickyMine*>(s)) return "sticky_mine";
  if (dynamic_cast<NuclearBomb*>(s)) return "nuclear_bomb";
  if (dynamic_cast<WiredBomb*>(s)) return "wired_bomb";
  if (dynamic_cast<Bomb*>(s)) return "bomb";
  return nullptr;
}

// Two sticks of dynamite and a landmine in the room give "live": {"dynamite": 2, "landmine": 1}.
nlohmann::ordered_json Report() {
  nlohmann::ordered_json j;
  j["blasts"] = BlastEffect::Count();
  // The map sorts the kinds by name, so the report's order does not depend on the order of the
  // active items.
  std::map<std::string, int> live;
  for (auto& ref : Stuff::ActiveStuffs())
    if (const char* kind = KindOf(ref.Get())) ++live[kind];
  // Made an object explicitly, so a room without explosives reports {} and not null; the planes'
  // array below is made the same way for [].
  nlohmann::ordered_json counts = nlohmann::ordered_json::object();
  for (auto& [kind, n] : live) counts[kind] = n;
  j["live"] = counts;
  nlohmann::ordered_json planes = nlohmann::ordered_json::array();
  for (Aircraft* a : Engine::FindObjectsOfType<Aircraft>()) {
    Engine::Vector3 p = a->transform()->Position();
    // The four pairs become one JSON object for each plane.
    planes.push_back({{"name", a->gameObject()->name}, {"x", p.x}, {"y", p.y}, {"onStation", a->DropBomb()}});
  }
  j["planes"] = planes;
  return j;
}

// Ties the names the item rows use to handlers and templates, so a string changed here must change
// in the table too. The setup lambdas hold the registry by reference, so it must outlive them.
void Register(ItemRegistry& r) {
  // Thrown as every throwable is: the row names the template it throws.
  r.Handler<CandyHandler>("CandyHandler", &ThrowableObjHandler::SetUp);
  r.Handler<F1GrenadeHandler>("F1GrenadeHandler", &ThrowableObjHandler::SetUp);
  r.Handler<LandmineHandler>("LandmineHandler", &ThrowableObjHandler::SetUp);
  r.Handler<WiredBombHandler>("WiredBombHandler", [&r](WiredBombHandler& h, const ItemRow& row) {
    h.bombPrefab = r.TemplateOf(row, "template");
    h.audioSpawn = AudioClip::Load(row.Sound("spawn"));
    // The handler's own value is the default, so a row without the key leaves it unchanged.
    h.dropInterval = row.Float("dropInterval", h.dropInterval);
    h.useDropIntervalForRelease = row.Bool("useDropIntervalForRelease", h.useDropIntervalForRelease);
  });
  // The bomber and the fighter: a plane called in under the finger, the row names which.
  r.Handler<BomberHandler>("BomberHandler", [&r](BomberHandler& h, const ItemRow& row) {
    h.aircraftPrefab = r.TemplateOf(row, "template");
    h.flyTime = row.Float("flyTime", h.flyTime);
    // This sound is optional: a row without "come" leaves audioCome as it was instead of loading a
    // clip.
    if (row.Has("come")) h.audioCome = AudioClip::Load(row.Sound("come"));
  });
  // The template functions are handed over by address and not called, so registering a name builds
  // nothing yet.
  r.Template("Candy", &CandyTemplates::Candy);
  r.Template("Dynamite", &ExplosivesTemplates::Dynamite);
  r.Template("F1Grenade", &ExplosivesTemplates::F1Grenade);
  r.Template("Landmine", &ExplosivesTemplates::Landmine);
  r.Template("StickyMine", &ExplosivesTemplates::StickyMine);
  r.Template("NuclearBomb", &ExplosivesTemplates::NuclearBomb);
  r.Template("WiredBomb", &ExplosivesTemplates::WiredBomb);
  r.Template("Bomb", &ExplosivesTemplates::Bomb);
  r.Template("Bomber", &AirStrikeTemplates::Bomber);
  r.Template("AirFighter", &AirStrikeTemplates::AirFighter);
  GameReport::AddSection("explosives", &Report);
}

// Register is private to this file and this object is its only user; without it none of the names
// above would reach the registry, nor the "explosives" section the report.
const ItemFamily kExplosives("explosives", &Register);

}  // namespace

}  // namespace Thumperoo
