/*
 * Builds the game objects of the explosives. Each Build function makes a root object, gives it a
 * body, a collider and a picture, adds the item's own component and hands that component the parts
 * it works with. Numbers and file names come from the item's row, and most lookups carry a
 * built-in default. RowOf supplies the row and gives an empty one for an unknown id, so those
 * defaults then apply. The accessors at the end pair a name with a Build function in a
 * function-local static, so callers share one template for each explosive.
 */
#include "game/items/explosives/ExplosivesTemplates.h"

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/items/explosives/Blast.h"
#include "game/items/explosives/Bomb.h"
#include "game/items/explosives/Dynamite.h"
#include "game/items/explosives/F1Grenade.h"
#include "game/items/explosives/Landmine.h"
#include "game/items/explosives/NuclearBomb.h"
#include "game/items/explosives/StickyMine.h"
#include "game/items/explosives/WiredBomb.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/ItemArt.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// The art is drawn at 100 px a unit (the manifests' scale).
constexpr float kPixelsPerUnit = 100;
// In front of the character, behind the blasts and the planes.
constexpr int kOrder = 52;

// Only the fallback gets the "art/" prefix: "items/explosives/bomb.svg" becomes
// "art/items/explosives/bomb.svg". A path from the row is used as Art returns it.
std::string ArtOr(const ItemRow& row, const char* key, const char* fallback) {
  std::string art = row.Art(key);
  return art.empty() ? std::string("art/") + fallback : art;
}

// Follows the pattern of ArtOr: a missing sound falls back to a path under "sounds/", so
// "boom/nuke_fall.ogg" loads "sounds/boom/nuke_fall.ogg".
std::shared_ptr<AudioClip> SoundOr(const ItemRow& row, const char* key, const char* fallback) {
  std::string s = row.Sound(key);
  return AudioClip::Load(s.empty() ? std::string("sounds/") + fallback : s);
}

// Loads the sounds listed under the key in the row's order. There is no fallback: an empty list
// logs a warning and returns an empty vector, so users of the result must cope with having no
// clips.
std::vector<std::shared_ptr<AudioClip>> Clips(const ItemRow& row, const char* key) {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const std::string& s : row.Sounds(key)) out.push_back(AudioClip::Load(s));
  if (out.empty()) Debug::LogWarning("item ", row.id, ": tuning \"", key, "\" names no sounds");
  return out;
}

// The pivot comes from the art's own data and the scale is the one PointOf uses, so points taken
// from the art line up with the drawn picture.
std::shared_ptr<Sprite> SpriteOf(const std::string& art) {
  return Sprite::Load(art, ItemArt::Of(art).pivot, kPixelsPerUnit);
}

// The picture on a child "Look", so the picture can swell or swap without touching the
// body.
SpriteRenderer* Look(GameObject* g, const std::string& art, int order = kOrder) {
  auto* look = GameObject::Create("Look", g->transform());
  auto* sr = look->AddComponent<SpriteRenderer>(SpriteOf(art));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = order;
  return sr;
}

// The mass argument is the default for a row without the key. The key can be changed because the
// dropped bomb shares the bomber's row and reads "bombMass" there.
Rigidbody2D* Body(GameObject* g, const ItemRow& row, float mass, const char* key = "mass") {
  auto* b = g->AddComponent<Rigidbody2D>();
  // Auto mass is switched off before the mass is set, so the body keeps the row's number instead
  // of one worked out from its colliders.
  b->SetUseAutoMass(false);
  b->SetMass(row.Float(key, mass));
  b->SetAngularDrag(0.5f);
  return b;
}

// The explosion behaviour with the row's blast and an effect of the item's own.
ExplodableBehavior* Explosion(GameObject* g, const ItemRow& row) {
  // The tuning is read once and used twice: to make the blast template, named after the row's id
  // (as in "dynamite blast"), and to set up the behaviour with that template.
  const BlastTuning blast = BlastTuning::Of(row);
  auto* e = g->AddComponent<ExplodableBehavior>();
  blast.ApplyTo(*e, BlastTemplate(row.id + " blast", blast));
  return e;
}

GameObject* Root(const char* name) { return GameObject::Create(name); }

// Converts a named point of the art at the same scale the sprite is drawn at, so a child placed
// there sits on the matching spot of the picture.
Vector3 PointOf(const std::string& art, const char* point) { return ItemArt::Of(art).PointInUnits(point, kPixelsPerUnit); }

// ---- The items

GameObject* BuildDynamite() {
  const ItemRow& row = ExplosivesTemplates::RowOf(ExplosivesTemplates::kDynamite);
  const std::string art = ArtOr(row, "art", "items/explosives/dynamite.svg");
  GameObject* g = Root("Dynamite");
  // Upright wherever it lands, so its display can be read.
  Body(g, row, 0.6f)->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  auto* box = g->AddComponent<BoxCollider2D>();
  // The bundle of sticks, not the fuse above it.
  box->SetSize({0.92f, 0.98f});
  // Centred 0.14 below the origin, the box reaches from -0.63 to 0.35 in height.
  box->SetOffset({0, -0.14f});
  Look(g, art);

  auto* display = GameObject::Create("Countdown", g->transform());
  display->transform()->SetLocalPosition(PointOf(art, "countdown"));
  auto* text = display->AddComponent<TextMesh>();
  text->characterSize = 0.2f;
  text->color = Color::FromHex("#2b2233");
  text->bold = true;
  text->SetSortingLayerName("Foreground");
  // The picture is at 52, so the digits at 53 draw over it, and the fuse spark below goes one
  // higher, to 54.
  text->sortingOrder = kOrder + 1;

  auto* fuse = GameObject::Create("Fuse", g->transform());
  fuse->transform()->SetLocalPosition(PointOf(art, "fuse_tip"));
  auto* spark = fuse->AddComponent<ParticleSystem>();
  spark->particleSprite = Sprite::Load("art/fx/spark.svg");
  spark->main.loop = true;
  // The spark loops once started but does not start by itself; the Dynamite component receives it
  // as fuseSpark.
  spark->main.playOnAwake = false;
  spark->main.duration = 1;
  spark->main.startLifetime = MinMaxFloat(0.12f, 0.3f);
  spark->main.startSpeed = MinMaxFloat(0.6f, 1.8f);
  spark->main.startSize = MinMaxFloat(0.06f, 0.14f);
  spark->main.startColor = MinMaxColor(Color::FromHex("#fff3b0"), Color::FromHex("#ff9a3c"));
  spark->main.gravityModifier = 0.4f;
  // In world space, sparks already in the air stay on their own path when the bundle moves,
  // instead of being carried along with it.
  spark->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // With lifetimes of 0.12 to 0.3 seconds, 45 sparks a second keep roughly 5 to 14 alive at once.
  spark->emission.rateOverTime = 45;
  spark->shape.angle = 40;
  spark->shape.rotation = 90;
  spark->shape.radius = 0.02f;
  spark->colorOverLifetime.enabled = true;
  spark->colorOverLifetime.color = ColorGradient::Fade(Color::white(), 1, 0);
  spark->SetSortingLayerName("Foreground");
  spark->sortingOrder = kOrder + 2;

  auto* d = g->AddComponent<Dynamite>();
  d->txtCountdown = text;
  d->fuseSpark = spark;
  d->countdownTime = row.Int("countdownTime", 5);
  // The remaining time starts at the full countdown, so a row value of 5 gives 5.0 here.
  d->remainTime = static_cast<float>(d->countdownTime);
  d->audioCountdown = SoundOr(row, "tick", "boom/dynamite_tick.ogg");
  d->explosion = Explosion(g, row);
  return g;
}

GameObject* BuildF1Grenade() {
  const ItemRow& row = ExplosivesTemplates::RowOf(ExplosivesTemplates::kF1Grenade);
  GameObject* g = Root("F1Grenade");
  auto* body = Body(g, row, 0.016f);
  g->AddComponent<CircleCollider2D>()->SetRadius(0.27f);
  Look(g, ArtOr(row, "art", "items/explosives/f1_grenade.svg"));
  auto* f = g->AddComponent<F1Grenade>();
  f->rgbody = body;
  f->forceScale = row.Float("forceScale", 3);
  // Seconds from the throw to the blast; F1Grenade::Throw starts its timer with this value.
  f->duration = row.Float("duration", 3);
  f->audioCollide = SoundOr(row, "collide", "boom/grenade_bounce.ogg");
  f->explosion = Explosion(g, row);
  return g;
}

GameObject* BuildLandmine() {
  const ItemRow& row = ExplosivesTemplates::RowOf(ExplosivesTemplates::kLandmine);
  GameObject* g = Root("Landmine");
  auto* body = Body(g, row, 0.014f);
  // It lands flat, the way it is meant to lie.
  body->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  auto* box = g->AddComponent<BoxCollider2D>();
  // With the offset below, the box is wide and low: 0.52 to either side and from -0.02 to 0.34 in
  // height, so its underside lies almost at the origin.
  box->SetSize({1.04f, 0.36f});
  box->SetOffset({0, 0.16f});
  Look(g, ArtOr(row, "art", "items/explosives/landmine.svg"));
  auto* m = g->AddComponent<Landmine>();
  m->rgbody = body;
  m->forceScale = row.Float("forceScale", 2);
  m->explosion = Explosion(g, row);
  return g;
}

GameObject* BuildStickyMine() {
  const ItemRow& row = ExplosivesTemplates::RowOf(ExplosivesTemplates::kStickyMine);
  const std::string off = ArtOr(row, "art", "items/explosives/sticky_mine.svg");
  const std::string lit = ArtOr(row, "lit", "items/explosives/sticky_mine_lit.svg");
  GameObject* g = Root("StickyMine");
  auto* body = Body(g, row, 0.25f);
  g->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
  auto* m = g->AddComponent<StickyMine>();
  m->rgbody = body;
  // The renderer is kept because the mine swaps its sprite while blinking. It begins with the
  // unlit picture, which is also stored as spriteOff for switching back.
  m->look = Look(g, off);
  m->spriteOff = SpriteOf(off);
  m->spriteLit = SpriteOf(lit);
  m->audioStick = SoundOr(row, "stick", "boom/sticky_stick.ogg");
  m->explosion = Explosion(g, row);
  return g;
}

GameObject* BuildNuclearBomb() {
  const ItemRow& row = ExplosivesTemplates::RowOf(ExplosivesTemplates::kNuclearBomb);
  GameObject* g = Root(NuclearBomb::kObjectName);
  auto* body = Body(g, row, 3);
  auto* capsule = g->AddComponent<CapsuleCollider2D>();
  // The top of this capsule, 0.08 + 2.2 / 2 = 1.18 above the origin, is what
  // NuclearBomb::TopAbovePivot works out. A change of size or offset therefore also changes how
  // low the bomb is let go under the ceiling.
  capsule->SetSize({1.0f, 2.2f});
  capsule->SetOffset({0, 0.08f});
  Look(g, ArtOr(row, "art", "items/explosives/nuclear_bomb.svg"));
  auto* source = g->AddComponent<AudioSource>();
  source->clip = SoundOr(row, "fall", "boom/nuke_fall.ogg");
  // NuclearBomb::OnEnable starts the sound itself, after it has routed the source.
  source->playOnAwake = false;
  auto* n = g->AddComponent<NuclearBomb>();
  n->rgbody = body;
  n->dropSource = source;
  n->explosion = Explosion(g, row);
  return g;
}

GameObject* BuildWiredBomb() {
  const ItemRow& row = ExplosivesTemplates::RowOf(ExplosivesTemplates::kWiredBomb);
  std::vector<std::string> frames;
  // Has comes first because operator[] on a const JSON object needs the key to exist. Entries that
  // are not strings are skipped, and "art/" is added here because the raw tuning is read without
  // going through ArtOr.
  if (row.Has("frames") && row.tuning["frames"].is_array())
    for (const auto& f : row.tuning["frames"])
      if (f.is_string()) frames.push_back("art/" + f.get<std::string>());
  // This also covers a list without a single usable string, so frames.front() below has an element
  // to return. The defaults run from wired_bomb_1.svg to wired_bomb_4.svg.
  if (frames.empty())
    for (int i = 1; i <= 4; ++i) frames.push_back("art/items/explosives/wired_bomb_" + std::to_string(i) + ".svg");
  GameObject* g = Root("WiredBomb");
  auto* body = Body(g, row, 0.3f);
  g->AddComponent<CircleCollider2D>()->SetRadius(0.34f);
  // The countdown swaps whole pictures, which the clip loads centred: the look is moved
  // so the art's pivot (the ball's centre) still sits on the body's.
  auto* look = GameObject::Create("Look", g->transform());
  auto* sr = look->AddComponent<SpriteRenderer>(Sprite::Load(frames.front()));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = kOrder;
  // The pivot is a fraction of the picture's size. A picture 100 px wide with its pivot at 0.4
  // moves the look (0.5 - 0.4) * 100 / 100 = 0.1 units to the right. The first frame decides the
  // shift for the whole countdown, so the other frames need the same size and pivot.
  const ArtInfo& info = ItemArt::Of(frames.front());
  look->transform()->SetLocalPosition(
      {(0.5f - info.pivot.x) * info.size.x / kPixelsPerUnit, (0.5f - info.pivot.y) * info.size.y / kPixelsPerUnit, 0});
  // Every frame is loaded up front, so the countdown never waits on a file.
  for (const std::string& f : frames) Sprite::Load(f);
  // Built on the first call and shared by later ones, so the frames and seconds of that first call
  // set the countdown for every wired bomb.
  static std::shared_ptr<AnimatorController> controller;
  const float seconds = row.Float("countdown", 2);
  if (!controller) controller = WiredBomb::Countdown(frames, seconds);
  auto* animator = g->AddComponent<Animator>();
  animator->SetController(controller);
  auto* source = g->AddComponent<AudioSource>();
  // The source has no clip yet: WiredBomb::OnEnable picks one from fuseSFX and then plays it.
  source->playOnAwake = false;
  auto* w = g->AddComponent<WiredBomb>();
  w->rgbody = body;
  w->animator = animator;
  w->fuseSource = source;
  w->fuseSFX = Clips(row, "fuse");
  w->collideSFX = Clips(row, "bounce");
  w->explosion = Explosion(g, row);
  return g;
}

GameObject* BuildBomb() {
  const ItemRow& row = ExplosivesTemplates::RowOf(ExplosivesTemplates::kBomber);
  GameObject* g = Root("Bomb");
  auto* body = Body(g, row, 0.4f, "bombMass");
  auto* capsule = g->AddComponent<CapsuleCollider2D>();
  capsule->SetSize({0.36f, 0.8f});
  capsule->SetOffset({0, 0.02f});
  Look(g, ArtOr(row, "bombArt", "items/explosives/bomb.svg"));
  auto* b = g->AddComponent<Bomb>();
  b->rgbody = body;
  // The field's own initial value serves as the default, so it is kept in one place, the Bomb
  // class.
  b->dropSpeed = row.Float("bombDropSpeed", b->dropSpeed);
  b->explosion = Explosion(g, row);
  return g;
}

}  // namespace

// The empty row is static so that the returned reference stays valid after the call; callers hold
// the result by reference.
const ItemRow& ExplosivesTemplates::RowOf(const char* id) {
  static const ItemRow none;
  const ItemRow* row = ItemTable::Build().Find(id);
  return row ? *row : none;
}

const Template& ExplosivesTemplates::Dynamite() {
  // Only the name and the address of the Build function are handed over here. The static is set up
  // on the first call, and later calls return the same object.
  static const Template t{"Dynamite", &BuildDynamite};
  return t;
}

const Template& ExplosivesTemplates::F1Grenade() {
  static const Template t{"F1Grenade", &BuildF1Grenade};
  return t;
}

const Template& ExplosivesTemplates::Landmine() {
  static const Template t{"Landmine", &BuildLandmine};
  return t;
}

const Template& ExplosivesTemplates::StickyMine() {
  static const Template t{"StickyMine", &BuildStickyMine};
  return t;
}

const Template& ExplosivesTemplates::NuclearBomb() {
  static const Template t{"NuclearBomb", &BuildNuclearBomb};
  return t;
}

const Template& ExplosivesTemplates::WiredBomb() {
  static const Template t{"WiredBomb", &BuildWiredBomb};
  return t;
}

const Template& ExplosivesTemplates::Bomb() {
  static const Template t{"Bomb", &BuildBomb};
  return t;
}

}  // namespace Thumperoo
