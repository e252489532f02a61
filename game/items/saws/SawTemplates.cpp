/*
 * Turns item rows into templates for the hand, placed and bouncing saws, and builds the spark,
 * blood and smoke sprays they throw. A row is read once, when its template is made: tuning, art
 * names and clips are copied into the builder lambda, so the row need not outlive the call and
 * later spawns look nothing up in it. The hand saw and the placed saw's blade come from the same
 * blade builder and differ in their bodies and surroundings, while the bouncing saw is put
 * together separately. Art is measured in pixels and converted to world units on the way in.
 */
#include "game/items/saws/SawTemplates.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/framework/Lifetime.h"
#include "game/items/saws/AutoBuzzsaw.h"
#include "game/items/saws/Buzzsaw.h"
#include "game/items/saws/MovingSaw.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// The drawings, sprays and trail here share this one layer, so the order numbers below can be
// compared directly.
constexpr const char* kLayer = "Foreground";
// In front of the character and the bin, behind the effects (60 and up).
constexpr int kOrderStand = 52, kOrderBlade = 53, kOrderHub = 55, kOrderControls = 56;  // the blur: blade + 1
// The trail sits one step under the flying blade, so the streak comes out from behind it.
constexpr int kOrderFlying = 58, kOrderTrail = 57;
// The controls sit on the stand's base; nearer the camera, so a tap finds them first.
constexpr float kControlsZ = -0.05f;
// Goes on the object that holds the blade's circle collider. The placed saw's root, base and post
// do not get it, so only its blade carries the tag.
constexpr const char* kSawTag = "Buzzsaw";

// Uses the same scale the sprites are loaded with, so colliders sized from art pixels stay lined
// up with the drawing.
float Px(float px) { return px / SawTemplates::kPixelsPerUnit; }
// Only x and y are scaled; z is already in world units.
Vector3 Px(Vector2 px, float z = 0) { return {Px(px.x), Px(px.y), z}; }

// The sprite's pivot comes from the art's own info, so the object's position is where that pivot
// lands, not necessarily the middle of the picture.
SpriteRenderer* Drawing(GameObject* g, const std::string& art, int order) {
  const ArtInfo& info = ItemArt::Of(art);
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(art, info.pivot, SawTemplates::kPixelsPerUnit));
  sr->SetSortingLayerName(kLayer);
  sr->sortingOrder = order;
  return sr;
}

// What the hand saw and the placed saw's blade share, read from the row once.
struct BladeTuning {
  // These are names, not loaded assets. An empty blur means the blade is built without a blur
  // layer.
  std::string art, blur, motor, grind;
  // In world units, unlike the stand's measurements: it goes to the collider without passing
  // through Px.
  float radius = 0.5f;
  int damage = 10;
  float damageInterval = 0.1f, sparkInterval = 0.1f;
  float maxRotateSpeed = 1440, windUpTime = 0.5f;
  float motorVolume = 0.6f, grindVolume = 0.8f;
  AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
};

// A key the row lacks gives the fallback silently; a key that is there but malformed gives it with
// a warning.
AnimationCurve CurveOf(const ItemRow& row, const char* key, AnimationCurve fallback) {
  auto it = row.tuning.find(key);
  if (it == row.tuning.end()) return fallback;
  std::vector<std::pair<float, float>> points;
  if (it->is_array())
    for (const auto& p : *it)
      if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
        points.emplace_back(p[0].get<float>(), p[1].get<float>());
  // Points of the wrong shape were skipped above, so a count that differs from the list's exposes
  // them: [[0,0],[0.5],[1,1]] leaves 2 points out of 3, and the whole curve is refused rather than
  // used with a gap. A value that is not a list leaves no points and fails the first test, as does
  // a single point.
  if (points.size() < 2 || (it->is_array() && points.size() != it->size())) {
    Debug::LogWarning("item ", row.id, ": \"", key, "\" is not a list of [t, v] points; the default curve is used");
    return fallback;
  }
  return AnimationCurve::Points(points, CurveInterpolation::Smooth);
}

BladeTuning BladeOf(const ItemRow& row) {
  BladeTuning b;
  b.art = row.Art("art");
  b.blur = row.Art("blur");
  b.motor = row.Sound("motor");
  b.grind = row.Sound("grind");
  // Each field's present value is passed as the fallback, so a key the row lacks keeps the default
  // written in BladeTuning.
  b.radius = row.Float("radius", b.radius);
  b.damage = row.Int("damage", b.damage);
  b.damageInterval = row.Float("damageInterval", b.damageInterval);
  b.sparkInterval = row.Float("sparkInterval", b.sparkInterval);
  b.maxRotateSpeed = row.Float("maxRotateSpeed", b.maxRotateSpeed);
  b.windUpTime = row.Float("windUpTime", b.windUpTime);
  b.motorVolume = row.Float("motorVolume", b.motorVolume);
  b.grindVolume = row.Float("grindVolume", b.grindVolume);
  b.curve = CurveOf(row, "windUpCurve", b.curve);
  return b;
}

// The source stays silent until something starts it. The volume is not set here; BuildBlade hands
// the base volumes to the Buzzsaw instead.
AudioSource* Loop(GameObject* g, const std::string& clip) {
  auto* s = g->AddComponent<AudioSource>();
  s->clip = AudioClip::Load(clip);
  s->loop = true;
  s->playOnAwake = false;
  return s;
}

// The blade object: named and tagged as other items know saws, with its collider, its
// two sounds and the drawing that turns.
Buzzsaw* BuildBlade(GameObject* g, const BladeTuning& t, int order) {
  // No body is added here: the hand saw has one on this same object, the placed saw has one on the
  // parent.
  g->tag = kSawTag;
  auto* col = g->AddComponent<CircleCollider2D>();
  col->SetRadius(t.radius);
  // Only this child turns. The collider and the sounds stay on the outer object, which keeps its
  // rotation.
  auto* spinner = GameObject::Create("Blade", g->transform());
  Drawing(spinner, t.art, order);
  SpriteRenderer* blur = nullptr;
  // The blur hangs under the spinner so it turns with the blade, one order above it, and starts
  // fully transparent. Without blur art the pointer stays null and the Buzzsaw is given that null.
  if (!t.blur.empty()) {
    auto* b = GameObject::Create("Blur", spinner->transform());
    blur = Drawing(b, t.blur, order + 1);
    blur->color.a = 0;
  }
  auto* saw = g->AddComponent<Buzzsaw>();
  saw->sawSFX = Loop(g, t.motor);
  saw->sparkSFX = Loop(g, t.grind);
  saw->baseSawSFXVolume = t.motorVolume;
  saw->baseSparkSFXVolume = t.grindVolume;
  saw->damage = t.damage;
  saw->damageInterval = t.damageInterval;
  saw->sparkInterval = t.sparkInterval;
  saw->maxRotateSpeed = t.maxRotateSpeed;
  saw->windUpTime = t.windUpTime;
  saw->windUpCurve = t.curve;
  saw->sparkFX = SawTemplates::Sparks();
  saw->spinner = spinner->transform();
  saw->blur = blur;
  return saw;
}

// A one-shot spray that goes back to its pool by itself when it is over.
ParticleSystem* Spray(GameObject* g, const char* sprite, float lifetime) {
  // Sets what the three sprays have in common. With no looping and a rate of 0, particles come
  // only from the burst the caller adds, so a caller that adds none gets an empty spray.
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.duration = 0.1f;
  ps->main.loop = false;
  ps->main.playOnAwake = true;
  // Particles already thrown stay on their own paths even if the object that threw them is moved.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = 0;
  ps->particleSprite = Sprite::Load(std::string("art/fx/") + sprite);
  ps->SetSortingLayerName(kLayer);
  // Above every saw drawing, the highest being the hand saw's blur at 59.
  ps->sortingOrder = 61;
  // The lifetime has to cover the longest particle life, since the burst fires at time 0: sparks
  // live up to 0.35 s of 0.5, blood 0.7 of 1.0, smoke 1.0 of 1.2. Raise a startLifetime past it
  // and particles are cut off in mid-air.
  g->AddComponent<AutoDespawn>()->t = lifetime;
  return ps;
}

}  // namespace

const Template& SawTemplates::Sparks() {
  // Made on the first call and kept for the rest of the run, so all blades share one template and
  // the returned reference stays valid.
  static const Template t{"SawSparks", [] {
                            auto* g = GameObject::Create("SawSparks");
                            // Gone 0.5 s after the spray, whatever became of the saw.
                            ParticleSystem* ps = Spray(g, "spark.svg", 0.5f);
                            ps->main.startLifetime = MinMaxFloat(0.15f, 0.35f);
                            ps->main.startSpeed = MinMaxFloat(4, 9);
                            ps->main.startSize = MinMaxFloat(0.16f, 0.32f);
                            ps->main.startColor = MinMaxColor(Color::FromHex("#fff3a0"), Color::FromHex("#ff9f1c"));
                            ps->main.gravityModifier = 0.8f;
                            ps->emission.bursts = {ParticleBurst(0, 12, 18)};
                            // Off the teeth: along the blade's edge as it turns (clockwise),
                            // the spray turned toward the contact by its rotation.
                            ps->shape.shapeType = ParticleSystemShapeType::Cone;
                            ps->shape.angle = 35;
                            ps->shape.radius = 0.03f;
                            ps->shape.rotation = 180;
                            // Fading to alpha 0 at the end of life lets a spark die out instead of
                            // blinking off.
                            ps->colorOverLifetime.enabled = true;
                            ps->colorOverLifetime.color = ColorGradient{{0.0f, Color::white()},
                                                                        {0.6f, Color::FromHex("#ffd27a")},
                                                                        {1.0f, Color::FromHex("#ff7a1a").WithAlpha(0)}};
                            ps->sizeOverLifetime.enabled = true;
                            ps->sizeOverLifetime.size = LinearCurve::Linear(1, 0.3f);
                            return g;
                          }};
  return t;
}

const Template& SawTemplates::Blood() {
  static const Template t{"SawBlood", [] {
                            auto* g = GameObject::Create("SawBlood");
                            ParticleSystem* ps = Spray(g, "blood_drop.svg", 1.0f);
                            ps->main.startLifetime = MinMaxFloat(0.35f, 0.7f);
                            ps->main.startSpeed = MinMaxFloat(2, 5.5f);
                            ps->main.startSize = MinMaxFloat(0.12f, 0.26f);
                            ps->main.startColor = MinMaxColor(Color::FromHex("#d1121f"), Color::FromHex("#8a0710"));
                            ps->main.gravityModifier = 1;
                            ps->emission.bursts = {ParticleBurst(0, 12, 18)};
                            ps->shape.angle = 40;
                            ps->shape.radius = 0.05f;
                            // Drops have no colour fade; they shrink to half size and then expire.
                            ps->sizeOverLifetime.enabled = true;
                            ps->sizeOverLifetime.size = LinearCurve::Linear(1, 0.5f);
                            return g;
                          }};
  return t;
}

const Template& SawTemplates::Smoke() {
  static const Template t{"SawSmoke", [] {
                            auto* g = GameObject::Create("SawSmoke");
                            // Drawn at full size; the saw spawns it at a third of that.
                            ParticleSystem* ps = Spray(g, "smoke_puff.svg", 1.2f);
                            ps->main.startLifetime = MinMaxFloat(0.6f, 1.0f);
                            ps->main.startSpeed = MinMaxFloat(0.4f, 1.4f);
                            ps->main.startSize = MinMaxFloat(0.8f, 1.4f);
                            ps->main.startRotation = MinMaxFloat(0, 360);
                            ps->main.startColor = MinMaxColor(Color::FromHex("#d9d9de"), Color::FromHex("#a4a4ae"));
                            // Negative gravity makes the puffs drift slowly upward.
                            ps->main.gravityModifier = -0.05f;
                            ps->emission.bursts = {ParticleBurst(0, 5, 7)};
                            ps->shape.shapeType = ParticleSystemShapeType::Circle;
                            ps->shape.radius = 0.3f;
                            // The drag uses up the starting speed early, so the smoke bursts
                            // outward and then hangs.
                            ps->limitVelocityOverLifetime.enabled = true;
                            ps->limitVelocityOverLifetime.drag = 2;
                            ps->colorOverLifetime.enabled = true;
                            ps->colorOverLifetime.color = ColorGradient::Fade(Color::white(), 0.9f, 0);
                            ps->sizeOverLifetime.enabled = true;
                            // Puffs swell as they fade: one with start size 1 goes from 0.6 to 1.3
                            // before the saw's own scale is applied.
                            ps->sizeOverLifetime.size = LinearCurve::Linear(0.6f, 1.3f);
                            return g;
                          }};
  return t;
}

// The hand saw is a body that never moves by itself (every axis held) yet meets walls as
// well as the character: the finger moves it, and what it presses into is shoved aside.
Template SawTemplates::HandSaw(const ItemRow& row) {
  const BladeTuning blade = BladeOf(row);
  const float mass = row.Float("mass", 10);
  return Template{row.String("template", "Buzzsaw"), [blade, mass] {
                    auto* g = GameObject::Create("Buzzsaw");
                    auto* body = g->AddComponent<Rigidbody2D>();
                    body->SetGravityScale(0);
                    // Auto mass would work the mass out from the colliders, so it is switched off
                    // before the row's mass is set.
                    body->SetUseAutoMass(false);
                    body->SetMass(mass);
                    body->SetConstraints(RigidbodyConstraints2D::FreezeAll);
                    // A saw held still would otherwise fall asleep, and its continuing contacts
                    // would stop being reported.
                    body->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
                    // Lifted to 58, with the blur at 59, so a held saw is drawn over the placed
                    // saw's blade, hub and controls (53 to 56).
                    Buzzsaw* saw = BuildBlade(g, blade, kOrderBlade + 5);
                    // This flag is what tells a hand saw from a placed saw's blade, both here and
                    // in the report.
                    saw->activateOnSpawn = true;
                    return g;
                  }};
}

// The placed saw stands on its base and drops onto whatever is below where it was
// placed; its blade and controls sit on the stand's points. The tap is the middle of the
// stand, so a saw placed just below the character does not come up through it.
Template SawTemplates::PlacedSaw(const ItemRow& row) {
  const BladeTuning blade = BladeOf(row);
  const std::string standArt = row.Art("stand"), hubArt = row.Art("hub"), onArt = row.Art("on"),
                    offArt = row.Art("off");
  const ArtInfo& stand = ItemArt::Of(standArt);
  // Missing hub data is not fatal: the saw is still built around the default point 130 px above
  // the pivot.
  if (!stand.HasPoint("blade_hub")) Debug::LogWarning("item ", row.id, ": ", standArt, " names no blade_hub point");
  const Vector2 hub = stand.Point("blade_hub", {0, 130});
  // The button points have defaults too, 32 px to either side and 27 px up, but no warning is
  // given when those are used.
  const Vector2 onAt = stand.Point("button_on", {-32, 27}), offAt = stand.Point("button_off", {32, 27});
  const float mass = row.Float("mass", 20);
  // The base and the post, in px from the stand's pivot (the middle of its bottom edge).
  const Vector2 baseSize{row.Float("baseWidth", 120), row.Float("baseHeight", 34)};
  const float baseBottom = row.Float("baseBottom", 10);
  // The post fills the space between the top of the base and the hub: with the defaults, 130 - 10
  // - 34 = 86 px. The hub must lie higher than baseBottom + baseHeight (44 px), or the post has no
  // height.
  const Vector2 postSize{row.Float("postWidth", 40), hub.y - baseBottom - baseSize.y};
  // Half the stand's height, taking 190 px when the art's size is unknown, which gives 95.
  const float middle = (stand.size.y > 0 ? stand.size.y : 190) * 0.5f;
  // Both clips are loaded once here and shared by all saws spawned from this template.
  auto spawn = AudioClip::Load(row.Sound("spawn"));
  auto toggle = AudioClip::Load(row.Sound("switch"));
  return Template{
      row.String("template", "AutoBuzzsaw"),
      [=] {
        // Everything is placed from the stand's pivot, which sits `middle` below the root.
        auto at = [middle](Vector2 px, float z = 0) { return Px({px.x, px.y - middle}, z); };
        auto* g = GameObject::Create("AutoBuzzsaw");
        auto* body = g->AddComponent<Rigidbody2D>();
        body->SetUseAutoMass(false);
        body->SetMass(mass);
        // Keeps the stand upright when it lands on an edge or is pushed. Gravity is left at its
        // default, which is what makes it drop.
        body->SetFreezeRotation(true);
        auto* standGo = GameObject::Create("Stand", g->transform());
        standGo->transform()->SetLocalPosition(at({0, 0}));
        Drawing(standGo, standArt, kOrderStand);
        // With the defaults the base spans 10 to 44 px with its centre at 27, and the post spans
        // 44 to 130 with its centre at 87, so the two boxes meet without overlapping.
        const Vector2 baseCentre{0, baseBottom + baseSize.y * 0.5f};
        const Vector2 postCentre{0, baseBottom + baseSize.y + postSize.y * 0.5f};
        auto* base = g->AddComponent<BoxCollider2D>();
        base->SetSize(Px(baseSize));
        base->SetOffset(Vector2(at(baseCentre)));
        base->SetFriction(1);
        // The post's object stays at the root's origin; the collider's offset alone puts the box
        // in place.
        auto* post = GameObject::Create("Post", g->transform())->AddComponent<BoxCollider2D>();
        post->SetSize(Px(postSize));
        post->SetOffset(Vector2(at(postCentre)));

        auto* bladeGo = GameObject::Create("Buzzsaw", g->transform());
        // The blade is a child without a body of its own, so it falls and moves with the stand.
        bladeGo->transform()->SetLocalPosition(at(hub));
        Buzzsaw* saw = BuildBlade(bladeGo, blade, kOrderBlade);
        saw->activateOnSpawn = false;
        // Hung on the blade object and not on its spinner, so the hub cap stays still while the
        // blade turns under it.
        if (!hubArt.empty()) Drawing(GameObject::Create("Hub", bladeGo->transform()), hubArt, kOrderHub);

        auto* a = g->AddComponent<AutoBuzzsaw>();
        a->buzzsaw = saw;
        a->spawnSFX = spawn;
        a->activateSFX = toggle;
        // A control takes taps on its button and on the post above it (one is shown at a
        // time), so a saw whose base stands behind the bar's tabs can still be switched.
        auto control = [&](const char* name, const std::string& art, Vector2 button, bool on) {
          // The lambda captures by reference, which works because it is called only while this
          // builder is running; do not store it.
          auto* c = GameObject::Create(name, g->transform());
          c->transform()->SetLocalPosition(at({0, 0}, kControlsZ));
          auto* face = GameObject::Create("Button", c->transform());
          // The control already sits at the stand's pivot, so points inside it use plain Px. Going
          // through at() again would subtract the middle twice and put the button 95 px too low
          // with the default height.
          face->transform()->SetLocalPosition(Px(button));
          Drawing(face, art, kOrderControls);
          const ArtInfo& info = ItemArt::Of(art);
          auto* hit = face->AddComponent<BoxCollider2D>();
          // The tap area follows the face's art, or 48 by 40 px when its size is unknown.
          hit->SetSize(Px(info.size.x > 0 ? info.size : Vector2{48, 40}));
          // As triggers, the tap areas can be found by a touch but nothing bumps into them; the
          // solid post is the separate collider above.
          hit->SetIsTrigger(true);
          auto* postHit = c->AddComponent<BoxCollider2D>();
          postHit->SetSize(Px(postSize));
          postHit->SetOffset(Vector2(Px(postCentre)));
          postHit->SetIsTrigger(true);
          auto* sc = c->AddComponent<SawControl>();
          // Both controls point at the same AutoBuzzsaw and differ only in the direction they
          // switch it.
          sc->saw = a;
          sc->switchesOn = on;
          return c;
        };
        a->onButton = control("OnButton", onArt, onAt, true);
        a->offButton = control("OffButton", offArt, offAt, false);
        return g;
      }};
}

// The bouncing saw: nothing slows it by itself (no gravity, no drag, no friction), it
// never turns (only its drawing spins) and its blade is named and tagged as a saw.
Template SawTemplates::BouncingSaw(const ItemRow& row) {
  const std::string art = row.Art("art");
  const float radius = row.Float("radius", 0.42f);
  const float mass = row.Float("mass", 1);
  // The fallbacks for speed, spin and damage repeat MovingSaw's own field defaults. The builder
  // overwrites those fields on each new saw, so editing the defaults in the class has no effect on
  // saws made here.
  const float speed = row.Float("speed", 8);
  const float spin = row.Float("spin", 720);
  const int damage = row.Int("damage", 50);
  // A row may name several sounds for each kind of hit. They are loaded once, and each saw gets a
  // copy of the list of shared clips.
  std::vector<std::shared_ptr<AudioClip>> flesh, wall;
  for (const std::string& s : row.Sounds("flesh")) flesh.push_back(AudioClip::Load(s));
  for (const std::string& s : row.Sounds("wall")) wall.push_back(AudioClip::Load(s));
  return Template{row.String("template", "MovingSaw"), [=] {
                    auto* g = GameObject::Create("MovingSaw");
                    g->tag = kSawTag;
                    auto* body = g->AddComponent<Rigidbody2D>();
                    body->SetGravityScale(0);
                    body->SetDrag(0);
                    body->SetAngularDrag(0);
                    body->SetUseAutoMass(false);
                    body->SetMass(mass);
                    body->SetFreezeRotation(true);
                    body->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
                    auto* col = g->AddComponent<CircleCollider2D>();
                    col->SetRadius(radius);
                    // No friction keeps the speed along the wall on a glancing hit, and full
                    // bounciness returns the speed into it, so the physics step gives a mirror
                    // bounce for MovingSaw to bend.
                    col->SetFriction(0);
                    col->SetBounciness(1);
                    auto* spinner = GameObject::Create("Blade", g->transform());
                    Drawing(spinner, art, kOrderFlying);
                    // A child of the root and not of the spinning drawing, so the trail follows
                    // the flight path only.
                    auto* trailGo = GameObject::Create("Trail", g->transform());
                    auto* trail = trailGo->AddComponent<TrailRenderer>();
                    // At the default speed of 8 this leaves a streak of about 1.44 units (8 x
                    // 0.18), with a new point every 0.08 units. A faster saw gets a longer trail.
                    trail->time = 0.18f;
                    trail->minVertexDistance = 0.08f;
                    // With the default radius this is 0.42 x 1.4 = 0.588 units, about 70% of the
                    // blade's width, narrowing to nothing at the tail.
                    trail->startWidth = radius * 1.4f;
                    trail->endWidth = 0;
                    trail->startColor = Color::FromHex("#c8d0dc").WithAlpha(0.55f);
                    trail->endColor = Color::FromHex("#c8d0dc").WithAlpha(0);
                    trail->SetSortingLayerName(kLayer);
                    trail->sortingOrder = kOrderTrail;
                    // Off until MovingSaw turns it on, so moving a saw to its launch point draws
                    // no streak across the screen.
                    trail->emitting = false;
                    auto* saw = g->AddComponent<MovingSaw>();
                    saw->_movingSpeed = speed;
                    saw->_spinSpeed = spin;
                    saw->_damage = damage;
                    saw->_audioHitPlonko = flesh;
                    saw->_hitWallSound = wall;
                    saw->_bloodFX = SawTemplates::Blood();
                    saw->_smokeFX = SawTemplates::Smoke();
                    saw->_trail = trail;
                    saw->_collider = col;
                    saw->_rigidBody = body;
                    saw->spinner = spinner->transform();
                    return g;
                  }};
}

}  // namespace Thumperoo
