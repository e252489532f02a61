/*
 * Builds short particle effects from tables of numbers. Each public function holds one static
 * template whose factory passes a list of looks to Effect, which makes a root object, has Burst
 * turn each look into a child particle system, and records the systems in a BurstOnSpawn. They do
 * not play on awake: BurstOnSpawn starts them when the root is enabled, and AutoDespawn on the
 * same root is given the effect's lifetime.
 */
#include "game/items/magic/BossEffects.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "game/items/framework/Lifetime.h"

namespace Thumperoo {

using namespace Engine;

void BurstOnSpawn::OnEnable() {
  for (auto& ref : systems)
    if (ParticleSystem* ps = ref.Get()) {
      // A pooled instance can come back with particles left from its last use, so each system is
      // stopped and emptied before Play; the one-shot burst then starts afresh.
      ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
      ps->Play(false);
    }
}

namespace {

// In front of the character, the dragon and the rockets.
constexpr const char* kLayer = "Foreground";
// A look's own order is added to this base; the tables use 0 to 5, so the effects occupy 70 to 75
// on the layer.
constexpr int kOrder = 70;

Color Hex(const char* h) { return Color::FromHex(h); }

// The lambda runs on the first call only, and later calls share the same material, so changing a
// property of it changes the additive bursts of all the effects.
std::shared_ptr<Material> Additive() {
  static auto m = [] {
    auto mat = Material::Create("boss fx additive");
    mat->blend = BlendMode::Additive;
    return mat;
  }();
  return m;
}

// The tables below fill this by position, so a field inserted or moved here shifts the numbers
// that follow it. In Clash, the tail of Sparks (1.2, 0.1, 0.4, 1, true, 0, 2.5, 0, 2) reads as
// gravity, radius, grow, fadeFrom, additive, spin, drag, delay and order. A row may stop early,
// and the remaining fields keep the defaults given here.
struct BurstLook {
  const char* name;
  const char* sprite;  // under assets/art/
  int count;
  MinMaxFloat speed, size, life;
  MinMaxColor color;
  float gravity = 0;
  float radius = 0.1f;
  float grow = 1;      // size at the end of life, as a share of the start size
  float fadeFrom = 1;  // alpha at birth (fades to 0)
  bool additive = false;
  float spin = 0;      // degrees a second, either way
  float drag = 0;
  float delay = 0;
  int order = 0;
};

ParticleSystem* Burst(GameObject* root, const BurstLook& s) {
  auto* g = GameObject::Create(s.name, root->transform());
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  // The burst fires at s.delay, so the run has to last beyond that moment: a delay of 0.05 gives a
  // duration of 0.15.
  ps->main.duration = 0.1f + s.delay;
  ps->main.startLifetime = s.life;
  ps->main.startSpeed = s.speed;
  ps->main.startSize = s.size;
  ps->main.startColor = s.color;
  ps->main.gravityModifier = s.gravity;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.startRotation = MinMaxFloat(0, 360);
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(s.delay, s.count)};
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = s.radius;
  ps->colorOverLifetime.enabled = true;
  // The gradient stays white and only alpha varies: a fadeFrom of 0.9 gives 0.9 at birth, 0.72 at
  // 60 percent of the life and 0 at the end.
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color(1, 1, 1, s.fadeFrom)}, {0.6f, Color(1, 1, 1, s.fadeFrom * 0.8f)},
                                              {1.0f, Color(1, 1, 1, 0)}};
  ps->sizeOverLifetime.enabled = true;
  // The curve is a ratio to the start size: the strike's ring is born at 2.0 and, with grow 6,
  // ends at 12.
  ps->sizeOverLifetime.size = LinearCurve::Linear(1, s.grow);
  if (s.spin != 0) {
    ps->rotationOverLifetime.enabled = true;
    // The rate lies between the two signs: the clash star, with spin 90 and a life of 0.3 seconds,
    // turns at most 27 degrees.
    ps->rotationOverLifetime.angularVelocity = MinMaxFloat(-s.spin, s.spin);
  }
  if (s.drag > 0) {
    ps->limitVelocityOverLifetime.enabled = true;
    ps->limitVelocityOverLifetime.drag = s.drag;
  }
  ps->particleSprite = Sprite::Load(std::string("art/") + s.sprite);
  if (s.additive) ps->sharedMaterial = Additive();
  ps->SetSortingLayerName(kLayer);
  ps->sortingOrder = kOrder + s.order;
  return ps;
}

// The lifetime has to cover the latest delay plus the longest particle life, or the effect goes
// away while still visible. In StrikeBlast the smoke lives up to 1.9 seconds after a delay of
// 0.05, so 1.95 in all, against a lifetime of 2.4.
GameObject* Effect(const char* name, float lifetime, std::initializer_list<BurstLook> looks) {
  auto* g = GameObject::Create(name);
  // The list is filled after the component is added, so an OnEnable raised by AddComponent itself
  // would find it empty and play nothing.
  auto* play = g->AddComponent<BurstOnSpawn>();
  for (const BurstLook& s : looks) play->systems.emplace_back(Burst(g, s));
  g->AddComponent<AutoDespawn>()->t = lifetime;
  return g;
}

MinMaxColor Palette(std::initializer_list<const char*> hexes) {
  MinMaxColor c;
  for (const char* h : hexes) c.palette.push_back(Hex(h));
  return c;
}

}  // namespace

// The static is built on the first call and the same reference is returned from then on, so
// callers may keep it. The factory makes a new object each time it runs.
const Template& BossEffects::Clash() {
  static const Template t{"DragonClash", [] {
                            return Effect("DragonClash", 0.8f,
                                          {
                                              {"Flash", "fx/flash.svg", 1, 0, MinMaxFloat(1.6f, 1.9f), 0.14f,
                                               Color(1, 1, 0.9f, 1), 0, 0, 1.4f, 0.9f, true},
                                              {"Sparks", "fx/spark.svg", 16, MinMaxFloat(4, 9), MinMaxFloat(0.14f, 0.3f),
                                               MinMaxFloat(0.25f, 0.5f), Palette({"#fff6c8", "#ffd23f", "#ffffff"}),
                                               1.2f, 0.1f, 0.4f, 1, true, 0, 2.5f, 0, 2},
                                              {"Star", "fx/ops/burst_star.svg", 1, 0, 0.9f, 0.3f, Color::white(), 0, 0,
                                               1.5f, 1, false, 90, 0, 0, 1},
                                          });
                          }};
  return t;
}

// The dust has a slightly negative gravity, so it drifts up while the stars, at 0.6, fall.
const Template& BossEffects::Ram() {
  static const Template t{"DragonRam", [] {
                            return Effect("DragonRam", 1.2f,
                                          {
                                              {"Flash", "fx/flash.svg", 1, 0, 2.4f, 0.18f, Color(1, 0.9f, 0.8f, 1), 0, 0,
                                               1.5f, 0.9f, true},
                                              {"Stars", "fx/star.svg", 9, MinMaxFloat(2.5f, 5.5f),
                                               MinMaxFloat(0.22f, 0.4f), MinMaxFloat(0.5f, 0.8f),
                                               Palette({"#ffd23f", "#ffffff", "#ff9a2e"}), 0.6f, 0.2f, 0.6f, 1, false,
                                               240, 2, 0, 2},
                                              {"Dust", "fx/smoke_puff.svg", 6, MinMaxFloat(0.5f, 1.6f),
                                               MinMaxFloat(0.5f, 0.8f), MinMaxFloat(0.5f, 0.8f),
                                               Color(0.95f, 0.9f, 0.85f, 0.8f), -0.05f, 0.25f, 1.6f, 0.8f, false, 40, 1.5f},
                                              {"Burst", "fx/ops/burst_star_pink.svg", 1, 0, 1.3f, 0.32f, Color::white(),
                                               0, 0, 1.6f, 1, false, 60, 0, 0, 1},
                                          });
                          }};
  return t;
}

// The scales start 0.05 seconds late and live up to 1.3, so the last are gone by 1.35, well inside
// the 1.8 of the effect.
const Template& BossEffects::DragonDeath() {
  static const Template t{"DragonDeath", [] {
                            return Effect(
                                "DragonDeath", 1.8f,
                                {
                                    {"Flash", "fx/flash.svg", 1, 0, 4.0f, 0.25f, Color(1, 1, 0.85f, 1), 0, 0, 1.6f, 0.9f,
                                     true},
                                    {"Smoke", "fx/smoke_puff.svg", 16, MinMaxFloat(0.8f, 2.6f), MinMaxFloat(0.8f, 1.5f),
                                     MinMaxFloat(0.8f, 1.3f), Palette({"#e9e4f0", "#cfc6dd", "#ffffff"}), -0.12f, 0.8f,
                                     1.7f, 0.95f, false, 50, 1.2f},
                                    {"Stars", "fx/star.svg", 14, MinMaxFloat(3, 7), MinMaxFloat(0.25f, 0.45f),
                                     MinMaxFloat(0.6f, 1.1f), Palette({"#ffd23f", "#fff6c8", "#7ed36b", "#ff9a2e"}), 0.7f,
                                     0.5f, 0.6f, 1, false, 300, 1.8f, 0, 2},
                                    {"Scales", "fx/confetti_2.svg", 18, MinMaxFloat(2.5f, 6), MinMaxFloat(0.14f, 0.24f),
                                     MinMaxFloat(0.8f, 1.3f), Palette({"#7ed36b", "#5fb84f", "#ffd23f"}), 1.1f, 0.6f, 1,
                                     1, false, 400, 0.8f, 0.05f, 1},
                                });
                          }};
  return t;
}

const Template& BossEffects::RocketBlast() {
  static const Template t{"OrbitalRocketBlast", [] {
                            return Effect(
                                "OrbitalRocketBlast", 1.3f,
                                {
                                    {"Flash", "fx/flash.svg", 1, 0, 3.0f, 0.16f, Color(1, 0.95f, 0.8f, 1), 0, 0, 1.4f,
                                     0.95f, true},
                                    {"Fire", "items/magic/flame.svg", 14, MinMaxFloat(1.5f, 4.5f),
                                     MinMaxFloat(0.35f, 0.7f), MinMaxFloat(0.3f, 0.55f), Color::white(), -0.3f, 0.3f,
                                     1.4f, 1, false, 80, 2.5f, 0, 2},
                                    {"Smoke", "fx/smoke_puff.svg", 10, MinMaxFloat(0.6f, 2.0f), MinMaxFloat(0.6f, 1.1f),
                                     MinMaxFloat(0.7f, 1.1f), Palette({"#8e8799", "#6e6779", "#b7b0c2"}), -0.15f, 0.4f,
                                     1.8f, 0.85f, false, 40, 1.2f},
                                    {"Debris", "fx/debris_1.svg", 8, MinMaxFloat(3, 6.5f), MinMaxFloat(0.14f, 0.26f),
                                     MinMaxFloat(0.6f, 0.9f), Color::white(), 1.4f, 0.2f, 1, 1, false, 500, 0, 0, 1},
                                });
                          }};
  return t;
}

// Here the flash and the ring have the highest orders, 75 and 74, and so cover the sparks, fire
// and smoke; in the other effects the flash sits at the base order. The flash grows from 14 to
// 25.2 in 0.35 seconds.
const Template& BossEffects::StrikeBlast() {
  static const Template t{"OrbitalStrikeBlast", [] {
                            return Effect(
                                "OrbitalStrikeBlast", 2.4f,
                                {
                                    {"Flash", "fx/flash.svg", 1, 0, 14.0f, 0.35f, Color(0.85f, 1, 1, 1), 0, 0, 1.8f, 1,
                                     true, 0, 0, 0, 5},
                                    {"Ring", "fx/effects/ring.svg", 1, 0, 2.0f, 0.55f, Color(0.6f, 0.97f, 1, 1), 0, 0, 6,
                                     0.9f, true, 0, 0, 0, 4},
                                    {"Fire", "items/magic/flame.svg", 40, MinMaxFloat(3, 9), MinMaxFloat(0.6f, 1.2f),
                                     MinMaxFloat(0.5f, 0.9f), Color::white(), -0.4f, 1.2f, 1.5f, 1, false, 90, 2, 0, 2},
                                    {"Smoke", "fx/smoke_puff.svg", 26, MinMaxFloat(1, 4.5f), MinMaxFloat(1, 1.9f),
                                     MinMaxFloat(1.1f, 1.9f), Palette({"#8e8799", "#6e6779", "#b7b0c2", "#d9f7ff"}),
                                     -0.15f, 1.5f, 1.8f, 0.85f, false, 40, 1, 0.05f, 1},
                                    {"Sparks", "fx/spark.svg", 40, MinMaxFloat(6, 14), MinMaxFloat(0.18f, 0.35f),
                                     MinMaxFloat(0.5f, 1.0f), Palette({"#d9f7ff", "#7ff4ff", "#ffffff"}), 1.2f, 0.8f, 0.3f,
                                     1, true, 0, 1.5f, 0, 3},
                                });
                          }};
  return t;
}

}  // namespace Thumperoo
