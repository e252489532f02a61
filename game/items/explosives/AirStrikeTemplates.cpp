/*
 * Builds the bomber, the fighter, the fighter's bullet and its spray of sparks in code. Each
 * accessor hands out a template that wraps a build function, and the build function reads the
 * item's row for tuning and the art's named points for placement. Both planes go through
 * BuildPlane first and then add what sets them apart: a bomb template and a bay, or an AirFighter
 * with guns and an exhaust. The templates chain, since the fighter holds the bullet's and the
 * bullet holds the spray's.
 */
#include "game/items/explosives/AirStrikeTemplates.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/explosives/AirStrike.h"
#include "game/items/explosives/ExplosivesTemplates.h"
#include "game/items/firearms/Guns.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/framework/ItemRegistry.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr float kPixelsPerUnit = 100;
// Planes fly over everything in the room, blasts included.
constexpr int kOrder = 75;
// Shots share the layer rays ignore (a press is never stopped by a bullet), and never
// meet one another.
constexpr int kShotLayer = 2;

// Only the fallback gets the "art/" prefix; a path that comes from the row is used as it is.
std::string ArtOr(const ItemRow& row, const char* key, const char* fallback) {
  std::string art = row.Art(key);
  return art.empty() ? std::string("art/") + fallback : art;
}

SpriteRenderer* Picture(const std::string& name, Transform* parent, const std::string& art, int order) {
  auto* g = GameObject::Create(name, parent);
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(art, ItemArt::Of(art).pivot, kPixelsPerUnit));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = order;
  return sr;
}

// Makes an empty child at a named point of the art. The scale is the one Picture gives the sprite,
// so the point falls on the same spot of the drawing.
Transform* Point(const std::string& name, Transform* parent, const std::string& art, const char* point) {
  auto* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(ItemArt::Of(art).PointInUnits(point, kPixelsPerUnit));
  return g->transform();
}

// The plane: its body (which banks) wears the picture; the propeller's blur, the bay
// and the guns are placed on the art's points.
Aircraft* BuildPlane(GameObject* g, const ItemRow& row, const std::string& art) {
  // The picture sits on a child because Aircraft::Update turns the body to bank; the root stays
  // level, and with it the bay and the guns that hang from it.
  auto* body = Picture("Body", g->transform(), art, kOrder);
  auto* a = g->AddComponent<Aircraft>();
  a->body = body->transform();
  a->speed = row.Float("speed", 1);
  a->dropInterval = row.Float("dropInterval", 0.3f);
  // Art without this point leaves the propeller unset, and Aircraft::Update then skips the
  // flicker. The blur is a child of the body, so it banks along, and is drawn one step in front.
  if (ItemArt::Of(art).HasPoint("propeller")) {
    auto* blur = Picture("Propeller", body->transform(), ArtOr(row, "propeller", "items/explosives/propeller_blur.svg"),
                         kOrder + 1);
    blur->transform()->SetLocalPosition(ItemArt::Of(art).PointInUnits("propeller", kPixelsPerUnit));
    a->propeller = blur->transform();
  }
  auto* engine = g->AddComponent<AudioSource>();
  engine->clip = AudioClip::Load(row.Sound("engine"));
  // Aircraft::OnEnable starts the drone itself, after it has routed the source and set it looping.
  engine->playOnAwake = false;
  a->engineSource = engine;
  return a;
}

GameObject* BuildBomber() {
  const ItemRow& row = ExplosivesTemplates::RowOf(AirStrikeTemplates::kBomber);
  const std::string art = ArtOr(row, "art", "items/explosives/bomber_plane.svg");
  auto* g = GameObject::Create("BomberPlane");
  Aircraft* a = BuildPlane(g, row, art);
  a->bombPrefab = ItemRegistry::Instance().TemplateOf(row, "bomb");
  a->dropPosition = Point("Drop", g->transform(), art, "drop");
  return g;
}

// A jet's flame: a short flicker of hot puffs out of the exhaust.
void Exhaust(Transform* at) {
  auto* ps = at->gameObject()->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/circle_soft.svg");
  ps->main.loop = true;
  ps->main.playOnAwake = true;
  ps->main.duration = 1;
  // Short lives keep the flame short: the slowest puff covers about 0.16 units (2 x 0.08) and the
  // fastest 0.56 (3.5 x 0.16).
  ps->main.startLifetime = MinMaxFloat(0.08f, 0.16f);
  ps->main.startSpeed = MinMaxFloat(2, 3.5f);
  ps->main.startSize = MinMaxFloat(0.18f, 0.3f);
  ps->main.startColor = MinMaxColor(Color::FromHex("#fff3b0"), Color::FromHex("#ff9a3c"));
  // Puffs stay where they were released and do not travel along with the plane.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = 60;
  ps->shape.angle = 6;
  ps->shape.rotation = 180;
  ps->shape.radius = 0.03f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient::Fade(Color::white(), 1, 0);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve::Linear(1, 0.3f);
  ps->SetSortingLayerName("Foreground");
  ps->sortingOrder = kOrder - 1;
}

GameObject* BuildFighter() {
  const ItemRow& row = ExplosivesTemplates::RowOf(AirStrikeTemplates::kAirFighter);
  const std::string art = ArtOr(row, "art", "items/explosives/air_fighter.svg");
  auto* g = GameObject::Create("AirFighter");
  Aircraft* a = BuildPlane(g, row, art);
  // Hung on the body, not the root, so the flame tilts with the picture.
  if (ItemArt::Of(art).HasPoint("exhaust")) Exhaust(Point("Exhaust", a->body.Get(), art, "exhaust"));
  auto* f = g->AddComponent<AirFighter>();
  f->aircraft = a;
  f->projectilePrefab = AirStrikeTemplates::FighterBullet();
  f->fireInterval = row.Float("fireInterval", 0.5f);
  for (const std::string& s : row.Sounds("fire")) f->fireSFX.push_back(AudioClip::Load(s));
  // Guns are numbered from 1 without gaps, and the search ends at the first missing number: art
  // with gun_1, gun_2 and gun_4 gets two guns.
  for (int i = 1; ItemArt::Of(art).HasPoint("gun_" + std::to_string(i)); ++i)
    f->firePos.push_back(Point("Gun" + std::to_string(i), g->transform(), art, ("gun_" + std::to_string(i)).c_str()));
  if (f->firePos.empty()) Debug::LogWarning("item ", row.id, ": ", art, " names no gun points; the fighter cannot fire");
  return g;
}

// Where a shot stops: a spray of sparks.
GameObject* BuildHit() {
  auto* g = GameObject::Create("FighterHit");
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/spark.svg");
  ps->main.loop = false;
  ps->main.playOnAwake = true;
  ps->main.duration = 0.4f;
  ps->main.startLifetime = MinMaxFloat(0.15f, 0.35f);
  ps->main.startSpeed = MinMaxFloat(2, 5);
  ps->main.startSize = MinMaxFloat(0.06f, 0.14f);
  ps->main.startColor = MinMaxColor(Color::FromHex("#fff3b0"), Color::FromHex("#ffb347"));
  ps->main.gravityModifier = 0.8f;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // No steady stream: the single burst of 8 to 12 sparks at time 0 is all there is.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(0, 8, 12)};
  ps->shape.angle = 50;
  ps->shape.radius = 0.03f;
  ps->SetSortingLayerName("Foreground");
  ps->sortingOrder = 61;
  return g;
}

GameObject* BuildShot() {
  const ItemRow& row = ExplosivesTemplates::RowOf(AirStrikeTemplates::kAirFighter);
  auto* g = GameObject::Create("FighterBullet");
  g->SetLayer(kShotLayer);
  // The rule holds for the layer as a whole, not for this one bullet; building more shots only
  // sets the same pair again.
  Physics2D::IgnoreLayerCollision(kShotLayer, kShotLayer);
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load("art/items/guns/bullet.svg", {0.5f, 0.5f}, kPixelsPerUnit));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = 57;
  auto* body = g->AddComponent<Rigidbody2D>();
  // Without gravity the shot keeps a straight line.
  body->SetGravityScale(0);
  // Automatic mass would be worked out from the collider; it is off so that the 0.05 set next
  // holds.
  body->SetUseAutoMass(false);
  body->SetMass(0.05f);
  g->AddComponent<CircleCollider2D>()->SetRadius(0.06f);
  auto* trail = g->AddComponent<TrailRenderer>();
  // At the default speed of 16 a trail of 0.1 s is about 1.6 units long; it is drawn just behind
  // the bullet (56 against 57).
  trail->time = 0.1f;
  trail->minVertexDistance = 0.05f;
  trail->startWidth = 0.06f;
  trail->endWidth = 0;
  trail->startColor = Color(1, 0.9f, 0.6f, 0.9f);
  trail->endColor = Color(1, 0.9f, 0.6f, 0);
  trail->SetSortingLayerName("Foreground");
  trail->sortingOrder = 56;
  auto* p = g->AddComponent<Projectile>();
  p->rb = body;
  // The shot has no row of its own: its speed and damage are tuned in the fighter's.
  p->speed = row.Float("bulletSpeed", 16);
  p->damage = row.Int("damage", 30);
  // Static, so that all shots share one spray template instead of each making its own.
  static const Template hit{"FighterHit", &BuildHit};
  p->hit = hit;
  return g;
}

}  // namespace

// The template is made on the first call and lives until the program ends, so callers may keep the
// reference. Making it builds no plane; BuildBomber runs when the factory is called.
const Template& AirStrikeTemplates::Bomber() {
  static const Template t{"Bomber", &BuildBomber};
  return t;
}

const Template& AirStrikeTemplates::AirFighter() {
  static const Template t{"AirFighter", &BuildFighter};
  return t;
}

const Template& AirStrikeTemplates::FighterBullet() {
  static const Template t{"FighterBullet", &BuildShot};
  return t;
}

}  // namespace Thumperoo
