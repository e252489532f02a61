#include "game/items/firearms/GunTemplates.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/firearms/GunRaid.h"
#include "game/items/firearms/GunRecoil.h"
#include "game/items/firearms/Guns.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/framework/ItemRegistry.h"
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

// A gun as its item's row and its art describe it. The art's pivot is its grip; the
// muzzle and the ejection port are the art's points, measured from the grip.
struct GunLook {
  std::string name;
  std::string art;  // asset path
  Vector2 pivot{0.5f, 0.5f};
  Vector2 muzzlePx{0, 0};  // from the grip, in pixels of the art
  std::string fire;        // asset path
  float fireRate = 1;
  float flashSize = 0.6f;
  // The kick of each shot (see GunRecoil) and where casings leave; no port, no casings.
  float kick = 0.05f, climb = 3, recover = 0.08f;
  bool ejects = false;
  Vector2 ejectionPx{0, 0};
  Template bullet;
};

Vector3 Px(Vector2 px) { return {px.x / kPixelsPerUnit, px.y / kPixelsPerUnit, 0}; }

// Reads the look from the row: `art` names the gun's picture, whose points place the
// muzzle, the ejection port (none: no casings) and the grip (the pivot when unnamed).
GunLook LookOf(const ItemRow& row, const std::string& name, const std::string& artKey) {
  GunLook look;
  look.name = name;
  look.art = row.Art(artKey);
  const ArtInfo& art = ItemArt::Of(look.art);
  const Vector2 grip = art.Point("grip");
  if (art.size.x > 0 && art.size.y > 0)
    look.pivot = {art.pivot.x + grip.x / art.size.x, art.pivot.y + grip.y / art.size.y};
  else
    look.pivot = art.pivot;
  if (!art.HasPoint("muzzle")) Debug::LogWarning("item ", row.id, ": ", look.art, " names no muzzle point");
  look.muzzlePx = art.Point("muzzle") - grip;
  look.ejects = art.HasPoint("ejection");
  look.ejectionPx = art.Point("ejection") - grip;
  look.fire = row.Sound("fire");
  look.fireRate = row.Float("fireRate", look.fireRate);
  look.flashSize = row.Float("flashSize", look.flashSize);
  look.kick = row.Float("kick", look.kick);
  look.climb = row.Float("climb", look.climb);
  look.recover = row.Float("recover", look.recover);
  look.bullet = ItemRegistry::Instance().TemplateOf(row, "bullet");
  // The gun's own bullets: how much a hit takes and how hard it knocks the piece.
  if (look.bullet && (row.Has("damage") || row.Has("heft")))
    look.bullet = GunTemplates::BulletOf(look.bullet, row.Int("damage", BerettaBullet::kDefaultDamage), row.Float("heft", 1));
  return look;
}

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
  shoot->bulletPrefab = look.bullet;
  shoot->shootPoint = muzzle->transform();
  shoot->muzzleVfx = flash;
  shoot->fireRate = look.fireRate;
  shoot->audioFire = AudioClip::Load(look.fire);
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

namespace {
// The bullets made from a base template, by name: one template (and so one pool) per
// kind of shot, however many guns share it.
struct MadeBullet {
  std::string base;
  Template bullet;
};
std::map<std::string, MadeBullet>& MadeBullets() {
  static std::map<std::string, MadeBullet> made;
  return made;
}
}  // namespace

int GunTemplates::LiveShots(const Template& base) {
  int n = Pool::CountLive(base);
  for (auto& [name, m] : MadeBullets())
    if (m.base == base.Name()) n += Pool::CountLive(m.bullet);
  return n;
}

Template GunTemplates::BulletOf(const Template& base, int32_t damage, float heft) {
  auto& made = MadeBullets();
  heft = std::clamp(heft, 0.1f, 10.0f);
  char key[96];
  std::snprintf(key, sizeof key, "%s@%d@%.2f", base.Name().c_str(), damage, heft);
  auto it = made.find(key);
  if (it != made.end()) return it->second.bullet;
  Template::Factory build = base.GetFactory();
  Template t{key, [build, damage, heft] {
               GameObject* g = build();
               if (!g) return g;
               if (auto* b = g->GetComponent<BerettaBullet>()) {
                 b->damage = damage;
                 // Heavier at the same speed: the launch grows with the mass.
                 b->bulletSpeed *= heft;
               }
               if (auto* body = g->GetComponent<Rigidbody2D>()) body->SetMass(body->Mass() * heft);
               return g;
             }};
  return made.emplace(key, MadeBullet{base.Name(), t}).first->second.bullet;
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

// The gun components a row can name: the rifle's steps (every gun but these two), the
// pistol's (the same steps) and the musket's fan of balls.
Template GunTemplates::Gun(const ItemRow& row) {
  GunLook look = LookOf(row, row.String("template", row.id), "art");
  std::string kind = row.String("gun", "AK47");
  if (kind != "AK47" && kind != "Beretta" && kind != "Musket") {
    Debug::LogWarning("item ", row.id, ": no gun \"", kind, "\"; it fires as an AK47");
    kind = "AK47";
  }
  const int bulletsPerShot = row.Int("bulletsPerShot", 4);
  const std::string reload = row.Sound("gunReload");
  return Template{look.name, [look, kind, bulletsPerShot, reload] {
                    GameObject* g = BuildGun(look);
                    if (kind == "Beretta") {
                      g->AddComponent<Thumperoo::Beretta>();
                    } else if (kind == "Musket") {
                      auto* m = g->AddComponent<Thumperoo::Musket>();
                      m->bulletsPerShot = bulletsPerShot;
                      if (!reload.empty()) m->audioReload = AudioClip::Load(reload);
                    } else {
                      g->AddComponent<Thumperoo::AK47>();
                    }
                    return g;
                  }};
}

// The battery: its frame's hubs (the art's points hub_1, hub_2, ...) each carry a gun.
Template GunTemplates::GunRaid(const ItemRow& row) {
  const std::string frameArt = row.Art("frame");
  const ArtInfo& frameInfo = ItemArt::Of(frameArt);
  std::vector<Vector2> hubs;
  for (int i = 1; frameInfo.HasPoint("hub_" + std::to_string(i)); ++i) hubs.push_back(frameInfo.Point("hub_" + std::to_string(i)));
  if (hubs.empty()) Debug::LogWarning("item ", row.id, ": ", frameArt, " names no hubs; the battery has no guns");
  const GunLook look = LookOf(row, "RaidGun", "gunArt");
  const Vector2 framePivot = frameInfo.pivot;
  return Template{row.String("template", row.id), [look, hubs, frameArt, framePivot] {
                    auto* g = GameObject::Create("GunRaid");
                    auto* frame = g->AddComponent<SpriteRenderer>(Sprite::Load(frameArt, framePivot, kPixelsPerUnit));
                    frame->SetSortingLayerName("Foreground");
                    frame->sortingOrder = 54;
                    auto* multi = g->AddComponent<MultiShootableBehavior>();
                    for (Vector2 hub : hubs) {
                      GameObject* gun = BuildGun(look);
                      gun->transform()->SetParent(g->transform());
                      gun->transform()->SetLocalPosition(Px(hub));
                      multi->shootableBehaviours.push_back(gun->GetComponent<ShootableBehavior>());
                    }
                    g->AddComponent<Thumperoo::GunRaid>();
                    return g;
                  }};
}

}  // namespace Thumperoo
