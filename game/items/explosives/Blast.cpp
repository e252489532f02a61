/*
 * Turns an item's "blast" tuning into an explosion that can be seen, heard and felt.
 * BlastTuning::Of reads the row, ApplyTo copies the physical side and the sounds into an
 * ExplodableBehavior along with an effect template, and BlastTemplate makes such a template from
 * the size, column and shake. The effect is a stack of one-shot particle layers under one object,
 * scaled by size. Its BlastEffect does the rest each time it is enabled: it counts the blast,
 * plays the shared small explosion and shakes the camera.
 */
#include "game/items/explosives/Blast.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/audio/CameraShaker.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/frame/Installers.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/Lifetime.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// The counter is made once and never freed, so the reset callback, registered in the same step,
// has a valid target for as long as the program runs.
int& Blasts() {
  static int* count = [] {
    auto* c = new int(0);
    Application::AddResetCallback([c] { *c = 0; });
    return c;
  }();
  return *count;
}

// In front of the explosives and the character, behind the shared effects' sparks.
constexpr int kOrder = 58;

// One material is shared by all additive layers of all blasts; a change to it would show in each
// of them.
std::shared_ptr<Material> Additive() {
  static auto m = [] {
    auto mat = Material::Create("blast additive");
    mat->blend = BlendMode::Additive;
    return mat;
  }();
  return m;
}

// One layer of the fireball: a burst of `count` particles as the effect wakes.
struct Layer {
  const char* name;
  // Null stands for the ring picture, which lies in another folder than the rest.
  const char* sprite;
  // Added to kOrder: smoke at 58 lies at the back, then the glow at 59, the fireball at 62 and the
  // ring at 64 in front.
  int order;
  // The burst draws a number between these; a count of 1 stays 1 at any size.
  int minCount, maxCount;
  float life0, life1;
  float speed0, speed1;  // units per second at size 1
  float size0, size1;    // units at size 1
  // Negative values let the puffs drift upward.
  float gravity;
  // Zero leaves the speed limit switched off.
  float drag;
  bool additive;
  // Both curves run over a particle's life, from 0 at birth to 1 at its end; sizes multiplies the
  // starting size.
  ColorGradient colours;
  LinearCurve sizes;
};

const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = {
      // The heat of it: a soft glow that swells and fades at once.
      {"Glow", "circle_soft.svg", 1, 1, 1, 0.35f, 0.35f, 0, 0, 3.2f, 3.2f, 0, 0, true,
       ColorGradient{{0.0f, Color::FromHex("#ffe9a8")}, {0.4f, Color::FromHex("#ff9a3c").WithAlpha(0.7f)},
                     {1.0f, Color::FromHex("#ff6a2a").WithAlpha(0)}},
       LinearCurve{{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 1.1f}}},
      // The fireball: puffs thrown out hot, cooling to soot as they slow.
      {"Fireball", "smoke_puff.svg", 4, 14, 18, 0.55f, 0.85f, 1.8f, 4.0f, 0.8f, 1.25f, -0.05f, 4, false,
       ColorGradient{{0.0f, Color::FromHex("#fff3b0")},
                     {0.18f, Color::FromHex("#ffc23d")},
                     {0.45f, Color::FromHex("#ff6a2a")},
                     {0.75f, Color(0.5f, 0.2f, 0.16f, 0.85f)},
                     {1.0f, Color(0.22f, 0.18f, 0.22f, 0)}},
       LinearCurve{{0.0f, 0.45f}, {0.35f, 1.1f}, {1.0f, 1.3f}}},
      // The smoke left hanging where it was.
      {"Smoke", "smoke_puff.svg", 0, 7, 9, 1.1f, 1.7f, 0.4f, 1.3f, 0.9f, 1.4f, -0.12f, 1.4f, false,
       ColorGradient{{0.0f, Color(0.3f, 0.28f, 0.33f, 0)},
                     {0.15f, Color(0.33f, 0.3f, 0.36f, 0.9f)},
                     {0.6f, Color(0.4f, 0.38f, 0.43f, 0.7f)},
                     {1.0f, Color(0.45f, 0.43f, 0.48f, 0)}},
       LinearCurve{{0.0f, 0.6f}, {1.0f, 1.5f}}},
      // The shock ring racing out.
      {"Shock Ring", nullptr, 6, 1, 1, 0.3f, 0.3f, 0, 0, 3.4f, 3.4f, 0, 0, true,
       ColorGradient{{0.0f, Color::FromHex("#fff2c8")}, {1.0f, Color::FromHex("#ffd27a").WithAlpha(0)}},
       LinearCurve{{0.0f, 0.15f}, {1.0f, 1.0f}}},
  };
  return layers;
}

// Scales one layer to the blast. Particle size and the radius they start in grow in step with
// size, while speed and number follow its square root. At size 4 the fireball's puffs are 3.2 to 5
// units wide, fly at 3.6 to 8 units a second, and number 28 to 36 instead of 14 to 18.
ParticleSystem* Build(const Layer& l, Transform* parent, float size) {
  auto* g = GameObject::Create(l.name, parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load(l.sprite ? std::string("art/fx/") + l.sprite : "art/fx/effects/ring.svg");
  ps->main.duration = 0.5f;
  ps->main.loop = false;
  ps->main.playOnAwake = true;
  ps->main.startLifetime = MinMaxFloat(l.life0, l.life1);
  // Bigger blasts throw farther, but not in proportion: a fireball twice as wide would
  // otherwise leave the room before it cools.
  const float reach = std::sqrt(size);
  ps->main.startSpeed = MinMaxFloat(l.speed0 * reach, l.speed1 * reach);
  ps->main.startSize = MinMaxFloat(l.size0 * size, l.size1 * size);
  ps->main.startRotation = MinMaxFloat(0, 360);
  ps->main.gravityModifier = l.gravity;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = 0;
  // Rounded to a whole factor, so the numbers first double at size 2.25 (root 1.5). Below size
  // 0.25 the root rounds to 0, and the floor of 1 keeps the layer from vanishing.
  const int scale = std::max(1, static_cast<int>(std::round(reach)));
  // The glow and the ring are single pictures; more copies on the same spot would only add up to a
  // brighter one.
  ps->emission.bursts = {ParticleBurst(0, l.minCount == 1 ? 1 : l.minCount * scale, l.maxCount == 1 ? 1 : l.maxCount * scale)};
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 0.2f * size;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = l.colours;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = l.sizes;
  if (l.drag > 0) {
    ps->limitVelocityOverLifetime.enabled = true;
    ps->limitVelocityOverLifetime.drag = l.drag;
  }
  // Layers that stand still, the glow and the ring, do not turn either.
  if (l.speed1 > 0) {
    ps->rotationOverLifetime.enabled = true;
    ps->rotationOverLifetime.angularVelocity = MinMaxFloat(-90, 90);
  }
  if (l.additive) ps->sharedMaterial = Additive();
  ps->SetSortingLayerName("Foreground");
  ps->sortingOrder = kOrder + l.order;
  return ps;
}

// A column of smoke rising from the blast for a few seconds: the cloud of a big bomb.
void BuildColumn(Transform* parent, float size) {
  // Unlike the layers this one streams: 40 puffs a second for 1.2 s, some 48 in all. The last of
  // them can live until 3.4 s (1.2 + 2.2), which fits in the 4.5 s that BlastTemplate allows an
  // effect with a column.
  auto* g = GameObject::Create("Column", parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/smoke_puff.svg");
  ps->main.duration = 1.2f;
  ps->main.loop = false;
  ps->main.playOnAwake = true;
  ps->main.startLifetime = MinMaxFloat(1.6f, 2.2f);
  ps->main.startSpeed = MinMaxFloat(2.5f, 4.0f);
  // Size widens the puffs and the foot of the column but leaves their speed alone, so a bigger
  // blast gets a thicker column that rises no faster.
  ps->main.startSize = MinMaxFloat(0.5f * size, 0.75f * size);
  ps->main.startRotation = MinMaxFloat(0, 360);
  ps->main.gravityModifier = -0.05f;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = 40;
  ps->shape.shapeType = ParticleSystemShapeType::Cone;
  ps->shape.angle = 8;
  ps->shape.rotation = 90;
  ps->shape.radius = 0.15f * size;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color::FromHex("#ffd27a")},
                                              {0.2f, Color::FromHex("#ff8a3c")},
                                              {0.5f, Color(0.45f, 0.32f, 0.32f, 0.9f)},
                                              {1.0f, Color(0.5f, 0.46f, 0.5f, 0)}};
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve{{0.0f, 0.6f}, {1.0f, 1.8f}};
  ps->limitVelocityOverLifetime.enabled = true;
  ps->limitVelocityOverLifetime.drag = 0.8f;
  ps->SetSortingLayerName("Foreground");
  ps->sortingOrder = kOrder - 1;
}

}  // namespace

// Reads the nested block through a temporary row, so the same typed readers serve it. Each number
// and switch falls back to the value already in t, so a block that names only "radius" changes
// only the radius. A row without the block gets the defaults silently; a block of the wrong type
// gets them with a warning.
BlastTuning BlastTuning::Of(const ItemRow& row) {
  BlastTuning t;
  if (!row.Has("blast")) return t;
  if (!row.tuning["blast"].is_object()) {
    Debug::LogWarning("item ", row.id, ": tuning \"blast\" is not an object; the blast keeps its defaults");
    return t;
  }
  ItemRow blast;
  blast.id = row.id;
  blast.tuning = row.tuning["blast"];
  t.radius = blast.Float("radius", t.radius);
  t.explosionForce = blast.Float("force", t.explosionForce);
  t.damage = blast.Int("damage", t.damage);
  t.spreading = blast.Bool("spreading", t.spreading);
  t.sounds = blast.Sounds("explode");
  // The floor keeps a zero or negative size away from the square root and the particle sizes in
  // Build.
  t.size = std::max(0.1f, blast.Float("size", t.size));
  // Kept between 0 and 1: a row asking for 1.7 gets 1.
  t.shake = std::clamp(blast.Float("shake", t.shake), 0.0f, 1.0f);
  t.column = blast.Bool("column", t.column);
  return t;
}

// Size, shake and column are not copied here; they reach the blast only through fx, which has to
// be built from the same tuning.
void BlastTuning::ApplyTo(ExplodableBehavior& e, const Template& fx) const {
  e.radius = radius;
  e.explosionForce = explosionForce;
  e.damage = damage;
  e.spreading = spreading;
  // Emptied first, so applying a tuning again replaces the sounds instead of doubling them.
  e.audioExplode.clear();
  for (const std::string& s : sounds) e.audioExplode.push_back(AudioClip::Load(s));
  e.explosionFX = fx;
}

// Blasts begun since the last reset, not those still on screen: nothing lowers the count when an
// effect ends.
int BlastEffect::Count() { return Blasts(); }

void BlastEffect::Inject(Container& c) { effects = c.TryResolve<ParticleEffectManager>(); }

void BlastEffect::Awake() { ThumperooInstaller::Inject(this); }

// Done on enabling and not in Awake, so an effect that is switched on again counts and shakes
// again. The object must already be in place, since the small explosion plays at its position.
void BlastEffect::OnEnable() {
  ++Blasts();
  if (ParticleEffectManager* fx = effects.Get()) fx->PlayMiniExplosionEffect(transform()->Position());
  // The bigger shake wins while an earlier one still settles.
  if (CameraShaker* shaker = CameraShaker::Instance())
    shaker->DoCameraShake(std::max(shaker->currentShakeAmount, shake));
}

// The factory keeps its own copies of the name and the tuning, so it can run long after the
// caller's are gone. Without a column the longest-lived smoke lasts 1.7 s, inside the 2 s given to
// the effect.
Template BlastTemplate(const std::string& name, const BlastTuning& tuning) {
  return Template{name, [name, tuning] {
                    auto* g = GameObject::Create(name);
                    for (const Layer& l : Layers()) Build(l, g->transform(), tuning.size);
                    if (tuning.column) BuildColumn(g->transform(), tuning.size);
                    g->AddComponent<BlastEffect>()->shake = tuning.shake;
                    // Until the last of the smoke has gone.
                    g->AddComponent<AutoDespawn>()->t = tuning.column ? 4.5f : 2.0f;
                    return g;
                  }};
}

}  // namespace Thumperoo
