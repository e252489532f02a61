#include "game/items/firearms/GunTemplates.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/firearms/GunRaid.h"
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
  const char* art;
  Vector2 pivot;
  Vector2 muzzlePx;  // from the pivot, in pixels of the art
  const char* fire;
  float fireRate;
};

GameObject* BuildGun(const GunLook& look) {
  auto* g = GameObject::Create(look.name);
  auto* sr = g->AddComponent<SpriteRenderer>(
      Sprite::Load(std::string("art/items/guns/") + look.art, look.pivot, kPixelsPerUnit));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = 55;
  auto* muzzle = GameObject::Create("Muzzle", g->transform());
  muzzle->transform()->SetLocalPosition({look.muzzlePx.x / kPixelsPerUnit, look.muzzlePx.y / kPixelsPerUnit, 0});
  // The flash is one still particle of the flash art, drawn for a blink at the muzzle.
  auto* flash = muzzle->AddComponent<ParticleSystem>();
  flash->particleSprite = Sprite::Load("art/items/guns/muzzle_flash.svg", {0.175f, 0.5f}, kPixelsPerUnit);
  flash->main.duration = 0.06f;
  flash->main.loop = false;
  flash->main.playOnAwake = false;
  flash->main.startLifetime = 0.06f;
  flash->main.startSpeed = 0;
  flash->main.startSize = 0.6f;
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

const Template& GunTemplates::AK47() {
  static const Template t{"AK47", [] {
                            GameObject* g = BuildGun({"AK47", "ak47.svg", {0.376f, 0.389f}, {104, 15},
                                                      "ak47_fire.ogg", 10});
                            g->AddComponent<Thumperoo::AK47>();
                            return g;
                          }};
  return t;
}

const Template& GunTemplates::Beretta() {
  static const Template t{"Beretta", [] {
                            GameObject* g = BuildGun({"Beretta", "beretta.svg", {0.286f, 0.393f}, {58, 17.5f},
                                                      "beretta_fire.ogg", 3});
                            g->AddComponent<Thumperoo::Beretta>();
                            return g;
                          }};
  return t;
}

const Template& GunTemplates::Musket() {
  static const Template t{"Musket", [] {
                            GameObject* g = BuildGun({"Musket", "musket.svg", {0.265f, 0.375f}, {148, 9.5f},
                                                      "musket_fire.ogg", 1});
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
  StuffEntry e;
  e.id = id;
  e.tab = StuffTab::Gun;
  e.icon = std::string("art/items/guns/") + icon;
  e.addHandler = [gun, reload, maxGun](GameObject* g) -> StuffHandler* {
    auto* h = g->AddComponent<H>();
    h->gunPrefab = gun;
    h->audioReload = AudioClip::Load(std::string("sounds/gun/") + reload);
    h->maxGun = maxGun;
    return h;
  };
  return e;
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
                              GameObject* gun = BuildGun({"RaidGun", "gun_raid_gun.svg", {0.214f, 0.5f}, {106, 2},
                                                          "raid_fire.ogg", 4});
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
  StuffEntry e;
  e.id = id;
  e.tab = StuffTab::Gun;
  e.icon = "art/items/guns/icon_gun_raid.svg";
  e.addHandler = [](GameObject* g) -> StuffHandler* {
    auto* h = g->AddComponent<GunRaidHandler>();
    h->gunPrefab = GunTemplates::GunRaid();
    h->audioReload = AudioClip::Load("sounds/gun/raid_deploy.ogg");
    return h;
  };
  return e;
}

std::vector<StuffEntry> FirearmItems() {
  return {GunEntry<AK47Handler>("ak47", "icon_ak47.svg", GunTemplates::AK47(), "ak47_reload.ogg", 2),
          GunEntry<BerettaHandler>("beretta", "icon_beretta.svg", GunTemplates::Beretta(), "beretta_reload.ogg", 2),
          GunEntry<ShootableObjHandler>("musket", "icon_musket.svg", GunTemplates::Musket(), "musket_reload.ogg", 1)};
}

}  // namespace Thumperoo
