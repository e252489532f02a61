/*
 * Builds the sweet and its smoke puff, and reads the sweet's limit and throwing force from its
 * item row. Each template is a local static made on the first call, with a builder that puts the
 * object together. The sweet's builder copies the smoke template, limit and force into the Candy
 * component, so a sweet keeps the values it was built with.
 */
#include "game/items/explosives/CandyTemplates.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/explosives/Candy.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/framework/Lifetime.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// The art is drawn at this many pixels a unit: a wrapped sweet is about two thirds of a
// unit long, half the head's width, so it reads as a sweet from across the room.
constexpr float kPixelsPerUnit = 100;
// The look's place within the Foreground layer; its trail lies one below, at 57, and the smoke two
// above, at 60.
constexpr int kOrder = 58;

struct Look {
  const char* art;
  Color trail;
};
// Each entry becomes one child look of every sweet, so a new sweet needs only its art and trail
// colour here.
const Look kLooks[] = {{"candy_1.svg", Color(1, 0.56f, 0.82f, 0.8f)},
                       {"candy_2.svg", Color(0.44f, 0.7f, 1, 0.8f)},
                       {"candy_3.svg", Color(1, 0.36f, 0.42f, 0.8f)},
                       {"candy_4.svg", Color(1, 0.82f, 0.25f, 0.8f)}};

// Numbers run from 1 behind a fixed 0: the stem "sounds/char/eat_" with a count of 4 gives
// eat_01.ogg to eat_04.ogg. The fixed 0 keeps the names at two digits only up to a count of 9.
std::vector<std::shared_ptr<AudioClip>> Clips(const char* stem, int count) {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (int i = 1; i <= count; ++i) out.push_back(AudioClip::Load(std::string(stem) + "0" + std::to_string(i) + ".ogg"));
  return out;
}

// The sprite and its trail sit on a child object, so the look can shrink or be swapped without
// touching the body and colliders on the root.
GameObject* BuildLook(const Look& look, Transform* parent) {
  auto* g = GameObject::Create(look.art, parent);
  auto* sr = g->AddComponent<SpriteRenderer>(
      Sprite::Load(std::string("art/fx/ops/") + look.art, {0.5f, 0.5f}, kPixelsPerUnit));
  sr->SetSortingLayerName("Foreground");
  sr->sortingOrder = kOrder;
  auto* trail = g->AddComponent<TrailRenderer>();
  trail->time = 0.18f;
  trail->minVertexDistance = 0.05f;
  trail->startWidth = 0.14f;
  trail->endWidth = 0;
  trail->startColor = look.trail;
  trail->endColor = look.trail.WithAlpha(0);
  trail->SetSortingLayerName("Foreground");
  trail->sortingOrder = kOrder - 1;
  // Hidden until Candy::ShowLook picks one of them.
  g->SetActive(false);
  return g;
}

GameObject* BuildCandy() {
  auto* g = GameObject::Create("Candy");
  g->tag = "Candy";
  auto* body = g->AddComponent<Rigidbody2D>();
  body->SetMass(CandyTemplates::kMass);
  body->SetAngularDrag(0.5f);
  auto* solid = g->AddComponent<CircleCollider2D>();
  solid->SetRadius(CandyTemplates::kRadius);
  // The trigger reaches 0.06 units beyond the solid circle. It stays on while LookDown has the
  // solid one off, so the head is still noticed as the sweet falls through.
  auto* trigger = g->AddComponent<CircleCollider2D>();
  trigger->SetRadius(CandyTemplates::kTriggerRadius);
  trigger->SetIsTrigger(true);
  // The finger's pull: firm enough to follow a quick drag, soft enough to swing.
  auto* drag = g->AddComponent<TargetJoint2D>();
  drag->SetMaxForce(40);
  drag->SetFrequency(6);
  drag->SetDampingRatio(0.8f);
  // Switched on it would pull the sweet towards its target; only a drag enables it.
  drag->SetEnabled(false);

  auto* candy = g->AddComponent<Candy>();
  for (const Look& look : kLooks) candy->balls.push_back(BuildLook(look, g->transform()));
  candy->fxSmoke = CandyTemplates::Smoke();
  candy->poolLimit = CandyTemplates::HardLimit();
  candy->forceScale = CandyTemplates::Force();
  // LookDown's ray meets only these two layers, so the character's parts must be on one of them to
  // be found.
  candy->_plonkoMask = LayerMask::GetMask({"Player", "NoSelfCollision"});
  candy->_rayLength = 4;
  candy->_circleCollider = solid;
  candy->_trigger = trigger;
  candy->rgbody = body;
  candy->joint = drag;
  candy->audioThrow = AudioClip::Load("sounds/hazard/candy_throw.ogg");
  candy->audioCollide = AudioClip::Load("sounds/hazard/candy_bounce.ogg");
  candy->eatAudios = Clips("sounds/char/eat_", 4);
  candy->getFatAudios = Clips("sounds/char/belly_grow_", 3);
  candy->explodeAudios = Clips("sounds/char/belly_burst_", 2);
  return g;
}

}  // namespace

// The builder calls back into this function to name its own template, so it must not run while t
// is still being initialised.
const Template& CandyTemplates::Candy() {
  static const Template t{"Candy", [] {
                            // The limit belongs to the template: set again after a reset
                            // forgets the pools, before the first sweet is handed out.
                            Pool::SetLimit(CandyTemplates::Candy(), HardLimit());
                            return BuildCandy();
                          }};
  return t;
}

const Template& CandyTemplates::Smoke() {
  static const Template t{"CandySmoke", [] {
                            auto* g = GameObject::Create("CandySmoke");
                            auto* ps = g->AddComponent<ParticleSystem>();
                            ps->particleSprite = Sprite::Load("art/fx/smoke_puff.svg");
                            ps->main.duration = 0.5f;
                            ps->main.loop = false;
                            ps->main.playOnAwake = true;
                            ps->main.startLifetime = MinMaxFloat(0.35f, 0.55f);
                            ps->main.startSpeed = MinMaxFloat(0.3f, 0.9f);
                            ps->main.startSize = MinMaxFloat(0.25f, 0.45f);
                            ps->main.startColor = MinMaxColor(Color(1, 1, 1, 0.9f), Color(0.85f, 0.85f, 0.9f, 0.9f));
                            // Negative gravity lets the puffs drift upwards.
                            ps->main.gravityModifier = -0.1f;
                            ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
                            ps->emission.rateOverTime = 0;
                            // All six puffs come at time 0; with a steady rate of zero nothing
                            // follows them.
                            ps->emission.bursts = {ParticleBurst(0, 6)};
                            ps->shape.shapeType = ParticleSystemShapeType::Circle;
                            ps->shape.radius = 0.12f;
                            ps->colorOverLifetime.enabled = true;
                            ps->colorOverLifetime.color = ColorGradient::Fade(Color::white(), 1, 0);
                            ps->sizeOverLifetime.enabled = true;
                            ps->sizeOverLifetime.size = LinearCurve::Linear(0.6f, 1.3f);
                            ps->SetSortingLayerName("Foreground");
                            ps->sortingOrder = kOrder + 2;
                            // Longer than the longest puff life of 0.55 seconds, so the smoke has
                            // faded before the object leaves.
                            g->AddComponent<AutoDespawn>()->t = 0.8f;
                            return g;
                          }};
  return t;
}

namespace {
// A table without the candy's row yields an empty row, so the limit and force fall back to their
// defaults. The empty row is static because it is returned by reference.
const ItemRow& Row() {
  static const ItemRow none;
  const ItemRow* row = ItemTable::Build().Find(CandyTemplates::kItemId);
  return row ? *row : none;
}
}  // namespace

int32_t CandyTemplates::HardLimit() { return Row().Int("limit", 24); }

// At the default of 10, a swipe of 2 units pushes with a force of 20.
float CandyTemplates::Force() { return Row().Float("force", 10); }

}  // namespace Thumperoo
