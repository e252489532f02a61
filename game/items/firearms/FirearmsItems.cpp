// The firearms family's handlers and shared templates, under the names the item table
// uses. Every gun item's handler reads its row the same way: "maxGun" guns at once,
// "reload" when one comes up, and the gun itself (GunTemplates::Gun).
#include "engine/audio/AudioClip.h"
#include "game/items/firearms/GunRaid.h"
#include "game/items/firearms/GunTemplates.h"
#include "game/items/firearms/RackHandler.h"
#include "game/items/firearms/ShootableObjHandler.h"
#include "game/items/framework/ItemRegistry.h"

namespace Thumperoo {

namespace {

using Engine::AudioClip;

void SetUpGun(ShootableObjHandler& h, const ItemRow& row) {
  h.gunPrefab = GunTemplates::Gun(row);
  h.audioReload = AudioClip::Load(row.Sound("reload"));
  h.maxGun = row.Int("maxGun", h.maxGun);
}

template <class H>
void Gun(ItemRegistry& r, const char* name) {
  r.Handler<H>(name, [](H& h, const ItemRow& row) { SetUpGun(h, row); });
}

void Register(ItemRegistry& r) {
  // The generic gun handler serves guns without a class of their own (the musket).
  Gun<ShootableObjHandler>(r, "ShootableObjHandler");
  Gun<AK47Handler>(r, "AK47Handler");
  Gun<M16Handler>(r, "M16Handler");
  Gun<ThompsonHandler>(r, "ThompsonHandler");
  Gun<MachineGunHandler>(r, "MachineGunHandler");
  Gun<BerettaHandler>(r, "BerettaHandler");
  r.Handler<GunRaidHandler>("GunRaidHandler", [](GunRaidHandler& h, const ItemRow& row) {
    h.gunPrefab = GunTemplates::GunRaid(row);
    h.audioReload = AudioClip::Load(row.Sound("reload"));
  });
  // The rack's fetters are the toys' templates, named in its row.
  r.Handler<RackHandler>("RackHandler", [&r](RackHandler& h, const ItemRow& row) {
    h.topFetterPrefab = r.TemplateOf(row, "top");
    h.botFetterPrefab = r.TemplateOf(row, "bottom");
  });
  r.Template("BerettaBullet", &GunTemplates::Bullet);
  r.Template("MusketBall", &GunTemplates::MusketBall);
}

const ItemFamily kFirearms("firearms", &Register);

}  // namespace

}  // namespace Thumperoo
