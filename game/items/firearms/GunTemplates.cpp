#include "game/items/firearms/GunTemplates.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/firearms/GunRaid.h"
#include "game/items/firearms/RackHandler.h"
#include "game/items/firearms/GunRecoil.h"
#include "game/items/firearms/Guns.h"
#include "game/items/firearms/ShootableObjHandler.h"
#include "game/items/framework/Lifetime.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr float kPixelsPerUnit = 100;

// A one-shot burst that goes back to its pool when it is over.
GameObject* Burst(const char* name, Color from, Color to, int count, float speed, float size) {
  auto* g = GameObject::Create(name);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.duration = 0.5f;
  ps->main.loop = false;
  ps->main.playOnAwake = true;
  ps->main.startLifetime = MinMaxFloat(0.25f, 0.5f);
  ps->main.startSpeed = MinMaxFloat(speed * 0.4f, speed);
  ps->main.startSize = MinMaxFloat(size * 0.5f, size);
  ps->main.startColor = MinMaxColor(from, to);
  ps->main.gravityModifier = 1;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(0, count)};
  ps->shape.angle = 30;
  ps->shape.radius = 0.05f;
  ps->SetSortingLayerName("Foreground");
  ps->sortingOrder = 60;
  g->AddComponent<AutoDespawn>()->t = 0.8f;
  return g;
}

struct GunLook {
  const char* name;
  const char* art;  // under assets/
  Vector2 pivot;
  Vector2 muzzlePx;  // from the pivot, in pixels of the art
  const char* fire;
  float fireRate;
  float flashSize = 0.6f;
  // The kick of each shot (see GunRecoil) and where casings leave; no port, no casings.
  float kick = 0.05f, climb = 3, recover = 0.08f;
  bool ejects = false;
  Vector2 ejectionPx{0, 0};
};

Vector3 Px(Vector2 px) { return {px.x / kPixelsPerUnit, px.y / kPixelsPerUnit, 0}; }

// The gun object: the behaviours sit on the root, which the finger moves and the aim
// turns; the drawing, the muzzle and the ejection port sit on a child that kicks.
GameObject* BuildGun(const GunLook& look) {
  auto* g = GameObject::Create(look.name);
  auto* body = GameObject::Create("Body", g->transform());
  auto* sr = body->AddComponent<SpriteRenderer>(Sprite::Load(look.art, look.pivot, kPixelsPerUnit));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = 55;
  auto* muzzle = GameObject::Create("Muzzle", body->transform());
  muzzle->transform()->SetLocalPosition(Px(look.muzzlePx));
  // The flash is one still particle of the flash art, drawn for a blink at the muzzle.
  // A blink shorter than the gap between shots, or a fast gun's next flash would find
  // the last one still playing and show nothing.
  const float blink = std::min(0.06f, 0.75f / std::max(look.fireRate, 0.001f));
  auto* flash = muzzle->AddComponent<ParticleSystem>();
  flash->particleSprite = Sprite::Load("art/items/guns/muzzle_flash.svg", {0.175f, 0.5f}, kPixelsPerUnit);
  flash->main.duration = blink;
  flash->main.loop = false;
  flash->main.playOnAwake = false;
  flash->main.startLifetime = blink;
  flash->main.startSpeed = 0;
  flash->main.startSize = look.flashSize;
  flash->main.simulationSpace = ParticleSystemSimulationSpace::Local;
  flash->emission.rateOverTime = 0;
  flash->emission.bursts = {ParticleBurst(0, 1)};
  flash->shape.enabled = false;
  flash->SetSortingLayerName("Foreground");
  flash->sortingOrder = 56;
  auto* shoot = g->AddComponent<ShootableBehavior>();
  shoot->bulletPrefab = GunTemplates::Bullet();
  shoot->shootPoint = muzzle->transform();
  shoot->muzzleVfx = flash;
  shoot->fireRate = look.fireRate;
  shoot->audioFire = AudioClip::Load(std::string("sounds/gun/") + look.fire);
  auto* recoil = g->AddComponent<GunRecoil>();
  recoil->shootable = shoot;
  recoil->body = body->transform();
  recoil->kick = look.kick;
  recoil->climb = look.climb;
  recoil->recover = look.recover;
  if (look.ejects) {
    auto* port = GameObject::Create("Ejection", body->transform());
    port->transform()->SetLocalPosition(Px(look.ejectionPx));
    recoil->ejection = port->transform();
    recoil->casing = GunTemplates::ShellCasing();
  }
  return g;
}

}  // namespace

namespace {
GameObject* BuildBullet(const char* name, const char* art) {
  auto* g = GameObject::Create(name);
  // Bullets in flight are not solid ground for a new touch.
  g->SetLayer(2);
  auto* sr = g->AddComponent<SpriteRenderer>(
      Sprite::Load(std::string("art/items/guns/") + art, {0.5f, 0.5f}, kPixelsPerUnit));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = 57;
  auto* body = g->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetUseAutoMass(false);
  body->SetMass(GunTemplates::kBulletMass);
  auto* col = g->AddComponent<CircleCollider2D>();
  col->SetRadius(0.06f);
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->time = 0.12f;
  trail->minVertexDistance = 0.05f;
  trail->startWidth = 0.06f;
  trail->endWidth = 0;
  trail->startColor = Color(1, 0.9f, 0.6f, 0.9f);
  trail->endColor = Color(1, 0.9f, 0.6f, 0);
  trail->SetSortingLayerName("Foreground");
  trail->sortingOrder = 56;
  auto* b = g->AddComponent<BerettaBullet>();
  b->trail = trail;
  b->bloodFX = GunTemplates::BloodFX();
  b->impact = GunTemplates::ImpactFX();
  // Missed shots leave the room; back to the pool after a while.
  g->AddComponent<AutoDespawn>()->t = 3;
  return g;
}
}  // namespace

const Template& GunTemplates::Bullet() {
  static const Template t{"BerettaBullet", [] { return BuildBullet("BerettaBullet", "bullet.svg"); }};
  return t;
}

const Template& GunTemplates::MusketBall() {
  static const Template t{"MusketBall", [] { return BuildBullet("MusketBall", "musket_ball.svg"); }};
  return t;
}

const Template& GunTemplates::BloodFX() {
  static const Template t{"GunBloodFX", [] {
                            return Burst("GunBloodFX", Color(0.75f, 0, 0, 1), Color(0.45f, 0, 0, 1), 14, 4, 0.12f);
                          }};
  return t;
}

const Template& GunTemplates::ImpactFX() {
  static const Template t{"GunImpactFX", [] {
                            return Burst("GunImpactFX", Color(1, 0.85f, 0.4f, 1), Color(0.6f, 0.6f, 0.6f, 1), 8, 3,
                                         0.07f);
                          }};
  return t;
}

const Template& GunTemplates::ShellCasing() {
  static const Template t{"ShellCasing", [] {
                            auto* g = GameObject::Create("ShellCasing");
                            auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(
                                "art/items/guns/shell_casing.svg", {0.5f, 0.5f}, kPixelsPerUnit));
                            sr->SetSortingLayerName("Foreground");
                            // Behind the gun that throws it.
                            sr->sortingOrder = 54;
                            g->AddComponent<Thumperoo::ShellCasing>();
                            return g;
                          }};
  return t;
}

// Each gun: its art and muzzle, its rate, its flash and its kick. The rifles climb
// little, the submachine gun climbs, the pistol snaps up, the machine gun on its bipod
// barely moves but shakes hard and fast, the musket throws its whole weight back.
const Template& GunTemplates::AK47() {
  static const Template t{"AK47", [] {
                            GunLook look{"AK47", "art/items/guns/ak47.svg", {0.376f, 0.389f}, {104, 15},
                                         "ak47_fire.ogg", 10};
                            look.kick = 0.06f;
                            look.climb = 3;
                            look.ejects = true;
                            look.ejectionPx = {26, 21};
                            GameObject* g = BuildGun(look);
                            g->AddComponent<Thumperoo::AK47>();
                            return g;
                          }};
  return t;
}

const Template& GunTemplates::M16() {
  static const Template t{"M16", [] {
                            GunLook look{"M16", "art/items/firearms/m16.svg", {0.38f, 0.167f}, {112, 29},
                                         "m16_fire.ogg", 12.5f};
                            look.flashSize = 0.5f;
                            look.kick = 0.04f;
                            look.climb = 1.5f;
                            look.recover = 0.06f;
                            look.ejects = true;
                            look.ejectionPx = {14, 32};
                            GameObject* g = BuildGun(look);
                            g->AddComponent<Thumperoo::AK47>();
                            return g;
                          }};
  return t;
}

const Template& GunTemplates::Thompson() {
  static const Template t{"Thompson", [] {
                            GunLook look{"Thompson", "art/items/firearms/thompson.svg", {0.33f, 0.333f}, {114, 28},
                                         "thompson_fire.ogg", 15.5f};
                            look.flashSize = 0.55f;
                            look.kick = 0.05f;
                            look.climb = 5;
                            look.recover = 0.06f;
                            look.ejects = true;
                            look.ejectionPx = {22, 34};
                            GameObject* g = BuildGun(look);
                            g->AddComponent<Thumperoo::AK47>();
                            return g;
                          }};
  return t;
}

const Template& GunTemplates::MachineGun() {
  static const Template t{"MachineGun", [] {
                            GunLook look{"MachineGun", "art/items/firearms/machine_gun.svg", {0.241f, 0.375f},
                                         {172, 30}, "machinegun_fire.ogg", 20.5f};
                            look.flashSize = 0.85f;
                            look.kick = 0.08f;
                            look.climb = 1;
                            look.recover = 0.045f;
                            look.ejects = true;
                            look.ejectionPx = {36, 38};
                            GameObject* g = BuildGun(look);
                            g->AddComponent<Thumperoo::AK47>();
                            return g;
                          }};
  return t;
}

const Template& GunTemplates::Beretta() {
  static const Template t{"Beretta", [] {
                            GunLook look{"Beretta", "art/items/guns/beretta.svg", {0.286f, 0.393f}, {58, 17.5f},
                                         "beretta_fire.ogg", 3};
                            look.flashSize = 0.45f;
                            look.kick = 0.05f;
                            look.climb = 10;
                            look.recover = 0.15f;
                            look.ejects = true;
                            look.ejectionPx = {28, 18};
                            GameObject* g = BuildGun(look);
                            g->AddComponent<Thumperoo::Beretta>();
                            return g;
                          }};
  return t;
}

const Template& GunTemplates::Musket() {
  static const Template t{"Musket", [] {
                            // A muzzle-loader: no casings.
                            GunLook look{"Musket", "art/items/guns/musket.svg", {0.265f, 0.375f}, {148, 9.5f},
                                         "musket_fire.ogg", 1};
                            look.flashSize = 0.9f;
                            look.kick = 0.14f;
                            look.climb = 6;
                            look.recover = 0.35f;
                            GameObject* g = BuildGun(look);
                            g->GetComponent<ShootableBehavior>()->bulletPrefab = GunTemplates::MusketBall();
                            auto* m = g->AddComponent<Thumperoo::Musket>();
                            m->audioReload = AudioClip::Load("sounds/gun/musket_reload.ogg");
                            return g;
                          }};
  return t;
}

namespace {
template <class H>
StuffEntry GunEntry(const char* id, const char* icon, const Template& gun, const char* reload, int maxGun) {
  return MakeStuffEntry<H>(id, StuffTab::Gun, icon, [gun, reload, maxGun](H* h) {
    h->gunPrefab = gun;
    h->audioReload = AudioClip::Load(std::string("sounds/gun/") + reload);
    h->maxGun = maxGun;
  });
}
}  // namespace

const Template& GunTemplates::GunRaid() {
  static const Template t{"GunRaid", [] {
                            auto* g = GameObject::Create("GunRaid");
                            auto* frame = g->AddComponent<SpriteRenderer>(
                                Sprite::Load("art/items/guns/gun_raid_frame.svg", {0.5f, 0.5f}, kPixelsPerUnit));
                            frame->SetSortingLayerName("Foreground");
                            frame->sortingOrder = 54;
                            auto* multi = g->AddComponent<MultiShootableBehavior>();
                            const float hubs[4] = {78, 26, -26, -78};
                            for (float y : hubs) {
                              GunLook look{"RaidGun", "art/items/guns/gun_raid_gun.svg", {0.214f, 0.5f}, {106, 2},
                                           "raid_fire.ogg", 4};
                              look.kick = 0.04f;
                              look.climb = 0;
                              look.recover = 0.1f;
                              GameObject* gun = BuildGun(look);
                              gun->transform()->SetParent(g->transform());
                              gun->transform()->SetLocalPosition({0, y / kPixelsPerUnit, 0});
                              multi->shootableBehaviours.push_back(gun->GetComponent<ShootableBehavior>());
                            }
                            g->AddComponent<Thumperoo::GunRaid>();
                            return g;
                          }};
  return t;
}

StuffEntry GunRaidItem(const std::string& id) {
  return MakeStuffEntry<GunRaidHandler>(id, StuffTab::Gun, "art/items/guns/icon_gun_raid.svg", [](GunRaidHandler* h) {
    h->gunPrefab = GunTemplates::GunRaid();
    h->audioReload = AudioClip::Load("sounds/gun/raid_deploy.ogg");
  });
}

std::vector<StuffEntry> FirearmItems() {
  return {
      GunEntry<AK47Handler>("ak47", "art/items/guns/icon_ak47.svg", GunTemplates::AK47(), "ak47_reload.ogg", 2),
      GunEntry<M16Handler>("m16", "art/items/firearms/icon_m16.svg", GunTemplates::M16(), "m16_reload.ogg", 2),
      GunEntry<ThompsonHandler>("thompson", "art/items/firearms/icon_thompson.svg", GunTemplates::Thompson(),
                                "thompson_reload.ogg", 2),
      // Heavy: one at a time.
      GunEntry<MachineGunHandler>("machine_gun", "art/items/firearms/icon_machine_gun.svg",
                                  GunTemplates::MachineGun(), "machinegun_reload.ogg", 1),
      GunEntry<BerettaHandler>("beretta", "art/items/guns/icon_beretta.svg", GunTemplates::Beretta(),
                               "beretta_reload.ogg", 2),
      GunEntry<ShootableObjHandler>("musket", "art/items/guns/icon_musket.svg", GunTemplates::Musket(),
                                    "musket_reload.ogg", 1),
      GunRaidItem("gun_raid"), RackItem()};
}

}  // namespace Thumperoo
