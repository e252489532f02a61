/*
 * Assembles each effect in code as a small tree of particle systems. Root makes the system whose
 * single particle opens the effect and gives it an EffectBurst; Child adds a system below that
 * root and records in the burst how many particles to emit and when. Both start from the defaults
 * in System, which the look helpers and the builders then overwrite, so among settings of the same
 * property the later one wins. The builders emit nothing themselves: they return an inactive root,
 * and a play later wakes it and fires the recorded shots.
 */
#include "game/audio/ParticleEffects.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "game/audio/ParticleEffectManager.h"

namespace Thumperoo::Effects {

using namespace Engine;

namespace {

// Effects draw in front of the character and the items.
constexpr const char* kLayer = "Foreground";
// Base for the order passed to System, so effects can number their layers from 0: the shock ring's
// 7 becomes 67 and the smoke's 0 becomes 60.
constexpr int kOrder = 60;

Color Hex(const char* h) { return Color::FromHex(h); }

// Built once, on the first call, and kept for the whole run, so the returned reference stays
// valid.
const std::vector<Color>& PartyColours() {
  static const std::vector<Color> c = {Hex("#ff4d6d"), Hex("#ffd23f"), Hex("#4fa3ff"), Hex("#5fd068"),
                                       Hex("#b76dff"), Hex("#ff9f1c"), Hex("#3fe0d0")};
  return c;
}

// One material shared by every system that asks for it. Changing it through one effect would
// change the others too; a system that needs its own settings needs its own material.
std::shared_ptr<Material> Additive() {
  static auto m = [] {
    auto mat = Material::Create("fx additive");
    mat->blend = BlendMode::Additive;
    return mat;
  }();
  return m;
}

// A system that only emits when told to, in world space so overlapping plays at
// different places keep their particles where they were born.
ParticleSystem* System(Transform* parent, const std::string& name, const char* sprite, int order) {
  auto* g = GameObject::Create(name, parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  ps->main.duration = 1;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // Leaves room for plays that overlap. The pine needles emit up to 48 at a time, so eight plays
  // within one lifetime need at most 384.
  ps->main.maxParticles = 400;
  ps->emission.rateOverTime = 0;
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 0.05f;
  ps->shape.radiusThickness = 1;
  // A null sprite name skips the load, for systems that get their sprite from Ring afterwards.
  if (sprite) ps->particleSprite = Sprite::Load(std::string("art/fx/") + sprite);
  ps->SetSortingLayerName(kLayer);
  // The order is relative to the effect, and a higher one is drawn in front of a lower one on the
  // same layer.
  ps->sortingOrder = kOrder + order;
  return ps;
}

// The effect's root: its system is the single particle each play emits.
ParticleSystem* Root(Transform* parent, const char* name, const char* sprite, int order, const char* sound,
                     float soundVolume) {
  auto* ps = System(parent, name, sprite, order);
  // The burst has to exist before the first Child call, which looks it up on the root and uses it
  // without a null check.
  auto* burst = ps->gameObject()->AddComponent<EffectBurst>();
  burst->sound = AudioClip::Load(std::string("sounds/fx/") + sound + ".ogg");
  burst->soundVolume = soundVolume;
  // Asleep until the first play.
  ps->gameObject()->SetActive(false);
  return ps;
}

// Adds a system under the root and registers it as a shot. The counts and the delay live only in
// the burst, not in the system, so a system made without this call would stay silent. The returned
// pointer is for styling the system after it is registered.
ParticleSystem* Child(ParticleSystem* root, const char* name, const char* sprite, int order, int minCount, int maxCount,
                      float delay = 0) {
  // The root is already inactive here, so the child sleeps with it and wakes when the root is
  // activated.
  auto* ps = System(root->transform(), name, sprite, order);
  root->GetComponent<EffectBurst>()->shots.push_back({ps, minCount, maxCount, delay});
  return ps;
}

// Turns each particle at a rate between lo and hi; a range across zero makes some turn one way and
// some the other. It also replaces the start rotation with a random angle of the full circle, so a
// narrower one must be set after this call or without it.
void Spin(ParticleSystem* ps, float lo, float hi) {
  ps->rotationOverLifetime.enabled = true;
  ps->rotationOverLifetime.angularVelocity = MinMaxFloat(lo, hi);
  ps->main.startRotation = MinMaxFloat(0, 360);
}

// Uses only the drag of the velocity limit module, which has to be enabled for the drag to count.
// Higher values make a fast burst slow down sooner.
void Drag(ParticleSystem* ps, float drag) {
  ps->limitVelocityOverLifetime.enabled = true;
  ps->limitVelocityOverLifetime.drag = drag;
}

// The gradient runs over each particle's life and tints on top of its start colour, which is why
// many gradients here are white and change only in alpha.
void Colours(ParticleSystem* ps, ColorGradient g) {
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = std::move(g);
}

// The curve scales the start size over the particle's life, so its values are factors and not
// sizes.
void Sizes(ParticleSystem* ps, LinearCurve c) {
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = std::move(c);
}

// Fully there for most of the life, then gone.
ColorGradient LateFade(float from = 0.7f) {
  // The gradient holds full white up to `from`, a fraction of the lifetime, then runs to clear.
  // With 0.75, a piece that lives 2 seconds is solid for 1.5 and fades in the last 0.5. `from`
  // should stay between 0 and 1 so that the keys keep their order.
  return ColorGradient{{0.0f, Color::white()}, {from, Color::white()}, {1.0f, Color(1, 1, 1, 0)}};
}

// A quick bright pop: grows a little and fades out.
void Flash(ParticleSystem* ps, float size, float life, Color tint) {
  // With no speed and no radius the particle stays exactly where the effect is played. Both
  // replace what System set, so a builder that wants movement has to set it after this call.
  ps->main.startLifetime = life;
  ps->main.startSpeed = 0;
  ps->main.startSize = size;
  ps->main.startColor = tint;
  ps->shape.radius = 0;
  // For a size of 1.3 this starts at about 0.72, reaches 1.3 at 30 percent of the life and ends
  // near 1.5.
  Sizes(ps, LinearCurve{{0.0f, 0.55f}, {0.3f, 1.0f}, {1.0f, 1.15f}});
  Colours(ps, ColorGradient{{0.0f, Color::white()}, {0.35f, Color(1, 1, 1, 0.85f)}, {1.0f, Color(1, 1, 1, 0)}});
}

// A shock ring that races outwards and thins away.
void Ring(ParticleSystem* ps, float size, float life, Color tint) {
  // Sets the sprite itself, so callers can create the system with a null sprite.
  ps->particleSprite = Sprite::Load("art/fx/effects/ring.svg");
  ps->main.startLifetime = life;
  ps->main.startSpeed = 0;
  ps->main.startSize = size;
  ps->main.startColor = tint;
  ps->shape.radius = 0;
  // Most of the growth falls in the first half: a size of 2.6 goes from 0.52 to 2.21 by mid life,
  // then only to 2.6, while the alpha falls evenly.
  Sizes(ps, LinearCurve{{0.0f, 0.2f}, {0.5f, 0.85f}, {1.0f, 1.0f}});
  Colours(ps, ColorGradient{{0.0f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(1, 1, 1, 0)}});
}

}  // namespace

ParticleSystem* BuildConfetti(Transform* parent) {
  // A party popper: a white pop, then paper pieces shot up in a fan that flutter down.
  auto* root = Root(parent, "Confetti", "circle_soft.svg", 6, "confetti", 0.8f);
  Flash(root, 1.3f, 0.22f, Color(1, 0.97f, 0.85f, 0.9f));
  root->sharedMaterial = Additive();

  struct Piece {
    const char* sprite;
    // False leaves the sprite in its own colours; true lets each particle take one of the party
    // colours.
    bool tinted;
    int count;
  };
  // Each count is the minimum and the shot's maximum is 3 higher, so one play throws 42 to 54
  // pieces in all.
  const Piece pieces[] = {{"confetti_1.svg", true, 16},
                          {"confetti_2.svg", true, 12},
                          {"confetti_3.svg", false, 7},
                          {"confetti_4.svg", false, 7}};
  int k = 0;
  for (const Piece& p : pieces) {
    // The temporary string lives until the end of this statement, long enough for Child to pass
    // the name on. Keeping the pointer from c_str() beyond it would leave it dangling.
    auto* ps = Child(root, ("Paper " + std::to_string(++k)).c_str(), p.sprite, 2, p.count, p.count + 3);
    ps->main.startLifetime = MinMaxFloat(1.6f, 2.6f);
    ps->main.startSpeed = MinMaxFloat(6.5f, 11.0f);
    ps->main.startSize = MinMaxFloat(0.2f, 0.32f);
    if (p.tinted) ps->main.startColor = MinMaxColor::OneOf(PartyColours());
    // Gravity below full strength together with strong drag gives the flutter: the drag eats the
    // launch speed quickly, and the pieces then sink slowly. Raising one without the other changes
    // how high and how long they fly.
    ps->main.gravityModifier = 0.55f;
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    ps->shape.angle = 38;
    ps->shape.radius = 0.12f;
    Drag(ps, 2.4f);
    Spin(ps, -540, 540);
    Colours(ps, LateFade(0.75f));
  }
  // Glints among the paper.
  auto* glint = Child(root, "Glints", "spark.svg", 3, 8, 12);
  glint->main.startLifetime = MinMaxFloat(0.5f, 0.9f);
  glint->main.startSpeed = MinMaxFloat(4.0f, 8.0f);
  glint->main.startSize = MinMaxFloat(0.12f, 0.22f);
  glint->shape.shapeType = ParticleSystemShapeType::Cone;
  glint->shape.angle = 35;
  glint->shape.radius = 0.1f;
  glint->sharedMaterial = Additive();
  Drag(glint, 3);
  // Glints shrink as well as fade, and their fade begins at 40 percent of the life, so they are
  // gone well before the paper.
  Sizes(glint, LinearCurve{{0.0f, 1.0f}, {1.0f, 0.2f}});
  Colours(glint, LateFade(0.4f));
  return root;
}

ParticleSystem* BuildMiniExplosion(Transform* parent) {
  // A small bang: a hot flash and shock ring, a fireball of puffs that cools to smoke,
  // sparks and a few chunks flung out.
  auto* root = Root(parent, "Mini Explosion", "flash.svg", 8, "mini_explosion", 0.9f);
  // White leaves the sprite's own colours unchanged, unlike the tinted flashes of other effects.
  Flash(root, 1.7f, 0.2f, Color::white());
  // After Flash this adds a random angle and a slow turn, so repeated bangs do not show the same
  // flash shape.
  Spin(root, -60, 60);

  // One particle exactly: equal counts skip the random draw in the burst.
  auto* ring = Child(root, "Shock Ring", nullptr, 7, 1, 1);
  Ring(ring, 2.6f, 0.3f, Hex("#ffe2a0"));
  ring->sharedMaterial = Additive();

  // Order 3 puts the glow behind the fireball at 4 and in front of the smoke at 0.
  auto* glow = Child(root, "Heat Glow", "circle_soft.svg", 3, 1, 1);
  Flash(glow, 2.4f, 0.35f, Hex("#ff9a3c"));
  glow->sharedMaterial = Additive();

  // Cartoon fire clouds: white-hot, then orange, red and sooty as they cool.
  auto* fire = Child(root, "Fireball", "smoke_puff.svg", 4, 9, 12);
  fire->main.startLifetime = MinMaxFloat(0.35f, 0.55f);
  fire->main.startSpeed = MinMaxFloat(1.2f, 3.0f);
  fire->main.startSize = MinMaxFloat(0.55f, 0.85f);
  fire->shape.radius = 0.2f;
  Drag(fire, 4.5f);
  Spin(fire, -120, 120);
  Sizes(fire, LinearCurve{{0.0f, 0.5f}, {0.35f, 1.1f}, {1.0f, 1.25f}});
  // The colours come from this gradient alone, since no start colour is set. A puff that lives 0.5
  // seconds turns red-orange at 0.25 and is dark from 0.4, fading to nothing at the end.
  Colours(fire, ColorGradient{{0.0f, Hex("#fff3b0")},
                              {0.2f, Hex("#ffc23d")},
                              {0.5f, Hex("#ff6a2a")},
                              {0.8f, Color(0.55f, 0.2f, 0.16f, 0.8f)},
                              {1.0f, Color(0.25f, 0.2f, 0.25f, 0)}});

  // Fired 0.06 seconds after the flash and drawn behind the rest, so the smoke shows as the
  // fireball clears.
  auto* smoke = Child(root, "Smoke", "smoke_puff.svg", 0, 5, 7, 0.06f);
  smoke->main.startLifetime = MinMaxFloat(0.8f, 1.2f);
  smoke->main.startSpeed = MinMaxFloat(0.4f, 1.4f);
  smoke->main.startSize = MinMaxFloat(0.7f, 1.1f);
  smoke->main.startColor = MinMaxColor(Hex("#403b4a"), Hex("#5e5869"));
  // Negative gravity makes the smoke rise.
  smoke->main.gravityModifier = -0.08f;
  smoke->shape.radius = 0.3f;
  Drag(smoke, 1.5f);
  Spin(smoke, -40, 40);
  Sizes(smoke, LinearCurve{{0.0f, 0.6f}, {1.0f, 1.35f}});
  // Starts clear so the large dark puffs do not pop into view; a puff that lives 1 second reaches
  // near full strength after 0.15.
  Colours(smoke, ColorGradient{{0.0f, Color(1, 1, 1, 0)},
                               {0.15f, Color(1, 1, 1, 0.95f)},
                               {0.6f, Color(1, 1, 1, 0.8f)},
                               {1.0f, Color(1, 1, 1, 0)}});

  auto* sparks = Child(root, "Sparks", "spark.svg", 6, 12, 18);
  sparks->main.startLifetime = MinMaxFloat(0.3f, 0.6f);
  sparks->main.startSpeed = MinMaxFloat(5.0f, 9.0f);
  sparks->main.startSize = MinMaxFloat(0.1f, 0.2f);
  // Little lifetime and near full gravity: the sparks streak out and only begin to bend down
  // before they vanish.
  sparks->main.gravityModifier = 0.9f;
  sparks->sharedMaterial = Additive();
  Drag(sparks, 2);
  Sizes(sparks, LinearCurve{{0.0f, 1.0f}, {1.0f, 0.3f}});

  auto* debris = Child(root, "Debris", "debris_1.svg", 5, 4, 6);
  debris->main.startLifetime = MinMaxFloat(0.7f, 1.0f);
  debris->main.startSpeed = MinMaxFloat(4.0f, 7.0f);
  debris->main.startSize = MinMaxFloat(0.14f, 0.24f);
  debris->main.startColor = MinMaxColor(Hex("#c8c0b8"), Color::white());
  // The strongest pull in this effect and no drag, so the chunks fall in a plain arc and read as
  // heavier than sparks and smoke.
  debris->main.gravityModifier = 1.6f;
  debris->shape.shapeType = ParticleSystemShapeType::Cone;
  debris->shape.angle = 70;
  debris->shape.radius = 0.15f;
  Spin(debris, -720, 720);
  Colours(debris, LateFade(0.7f));
  return root;
}

ParticleSystem* BuildDisableSmoke(Transform* parent) {
  // A toy vanishing: a ring of soft white clouds bursts out, hangs and drifts up, with a
  // few twinkles where it stood.
  auto* root = Root(parent, "Disable Smoke", "smoke_puff.svg", 2, "disable_smoke", 0.8f);
  // Styled by hand instead of with Flash, because this root is a cloud that lingers for 0.8
  // seconds and not a short pop.
  root->main.startLifetime = 0.8f;
  root->main.startSpeed = 0;
  root->main.startSize = 1.3f;
  root->main.startColor = Hex("#f4f0ff");
  root->shape.radius = 0;
  Sizes(root, LinearCurve{{0.0f, 0.5f}, {0.25f, 1.05f}, {1.0f, 1.2f}});
  Colours(root, ColorGradient{{0.0f, Color::white()}, {0.5f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(1, 1, 1, 0)}});

  auto* ringPuffs = Child(root, "Cloud Ring", "smoke_puff.svg", 1, 10, 12);
  ringPuffs->main.startLifetime = MinMaxFloat(0.8f, 1.2f);
  ringPuffs->main.startSpeed = MinMaxFloat(2.4f, 3.4f);
  ringPuffs->main.startSize = MinMaxFloat(0.55f, 0.8f);
  ringPuffs->main.startColor = MinMaxColor(Hex("#e6e2f2"), Color::white());
  ringPuffs->main.gravityModifier = -0.12f;
  ringPuffs->shape.radius = 0.2f;
  // Zero thickness, where System sets 1, starts the puffs on the rim of the circle instead of
  // across it, which keeps the burst shaped like a ring.
  ringPuffs->shape.radiusThickness = 0;
  Drag(ringPuffs, 3.5f);
  Spin(ringPuffs, -70, 70);
  Sizes(ringPuffs, LinearCurve{{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 1.25f}});
  Colours(ringPuffs, ColorGradient{{0.0f, Color::white()}, {0.6f, Color(1, 1, 1, 0.85f)}, {1.0f, Color(1, 1, 1, 0)}});

  // The delay of 0.12 seconds lets the clouds open first. Those live at least 0.8 seconds, so the
  // twinkles appear among them.
  auto* specks = Child(root, "Twinkles", "spark.svg", 4, 6, 8, 0.12f);
  specks->main.startLifetime = MinMaxFloat(0.4f, 0.7f);
  specks->main.startSpeed = MinMaxFloat(0.3f, 1.2f);
  specks->main.startSize = MinMaxFloat(0.14f, 0.24f);
  specks->main.startColor = Color::white();
  specks->shape.radius = 0.6f;
  specks->sharedMaterial = Additive();
  // The size ends at zero, so no fade of the colour is needed.
  Sizes(specks, LinearCurve{{0.0f, 0.2f}, {0.3f, 1.0f}, {1.0f, 0.0f}});
  return root;
}

ParticleSystem* BuildPineNeedles(Transform* parent) {
  // A shaken pine tree: needles burst out spinning and rain down, with a puff of green
  // dust and a couple of twig bits.
  auto* root = Root(parent, "Pine Needles", "circle_soft.svg", 0, "pine_needles", 0.8f);
  // Reused as the green dust: the low alpha and the normal material keep it a faint haze, and
  // order 0 places it behind the needles, twigs and frost.
  Flash(root, 1.6f, 0.35f, Color(0.45f, 0.85f, 0.45f, 0.45f));

  auto* needles = Child(root, "Needles", "pine_needle.svg", 2, 40, 48);
  needles->main.startLifetime = MinMaxFloat(1.1f, 1.8f);
  needles->main.startSpeed = MinMaxFloat(2.5f, 6.0f);
  needles->main.startSize = MinMaxFloat(0.38f, 0.55f);
  // Each needle picks one of these tints; white keeps the sprite's own colour.
  needles->main.startColor = MinMaxColor::OneOf({Color::white(), Hex("#d9f5c9"), Hex("#b8e0a8"), Hex("#9fd48e")});
  needles->main.gravityModifier = 0.7f;
  needles->shape.radius = 0.3f;
  Drag(needles, 1.8f);
  Spin(needles, -420, 420);
  Colours(needles, LateFade(0.7f));

  auto* twigs = Child(root, "Twigs", "debris_2.svg", 1, 3, 4);
  twigs->main.startLifetime = MinMaxFloat(0.9f, 1.3f);
  twigs->main.startSpeed = MinMaxFloat(2.5f, 4.5f);
  twigs->main.startSize = MinMaxFloat(0.26f, 0.36f);
  twigs->main.startColor = Hex("#b07a4a");
  // Nearly twice the needles' gravity and no drag, so the twigs drop out of the cloud of needles
  // first.
  twigs->main.gravityModifier = 1.3f;
  twigs->shape.shapeType = ParticleSystemShapeType::Cone;
  twigs->shape.angle = 60;
  twigs->shape.radius = 0.2f;
  Spin(twigs, -360, 360);
  Colours(twigs, LateFade(0.75f));

  auto* snow = Child(root, "Frost", "circle_soft.svg", 3, 8, 12);
  snow->main.startLifetime = MinMaxFloat(0.8f, 1.4f);
  snow->main.startSpeed = MinMaxFloat(0.8f, 2.2f);
  snow->main.startSize = MinMaxFloat(0.08f, 0.16f);
  // Barely pulled down, so the flecks float while the needles fall past them.
  snow->main.gravityModifier = 0.15f;
  snow->shape.radius = 0.4f;
  Drag(snow, 1.5f);
  Colours(snow, LateFade(0.5f));
  return root;
}

ParticleSystem* BuildMagicPoof(Transform* parent) {
  // A spell going off: a violet flash, a swirl of pink and purple clouds, gold stars
  // thrown out spinning and sparkles that linger.
  auto* root = Root(parent, "Magic Poof", "circle_soft.svg", 7, "magic_poof", 0.8f);
  Flash(root, 2.2f, 0.3f, Hex("#d49bff"));
  // Flash leaves the material alone, so additive drawing has to be chosen here.
  root->sharedMaterial = Additive();

  auto* clouds = Child(root, "Clouds", "smoke_puff.svg", 1, 10, 12);
  clouds->main.startLifetime = MinMaxFloat(0.7f, 1.1f);
  clouds->main.startSpeed = MinMaxFloat(1.8f, 3.0f);
  clouds->main.startSize = MinMaxFloat(0.7f, 1.0f);
  clouds->main.startColor = MinMaxColor::OneOf({Hex("#c58cff"), Hex("#ff8ad8"), Hex("#a77bff"), Hex("#e6b8ff")});
  // A slight lift; with the drag below, the clouds stop spreading and then drift upwards.
  clouds->main.gravityModifier = -0.1f;
  clouds->shape.radius = 0.2f;
  clouds->shape.radiusThickness = 0;
  Drag(clouds, 3);
  Spin(clouds, -90, 90);
  Sizes(clouds, LinearCurve{{0.0f, 0.4f}, {0.3f, 1.0f}, {1.0f, 1.2f}});
  Colours(clouds, ColorGradient{{0.0f, Color::white()}, {0.55f, Color(1, 1, 1, 0.85f)}, {1.0f, Color(1, 1, 1, 0)}});

  auto* stars = Child(root, "Stars", "star.svg", 4, 9, 12);
  stars->main.startLifetime = MinMaxFloat(0.7f, 1.1f);
  stars->main.startSpeed = MinMaxFloat(3.0f, 5.5f);
  stars->main.startSize = MinMaxFloat(0.22f, 0.38f);
  stars->main.startColor = MinMaxColor::OneOf({Color::white(), Hex("#fff0a0"), Hex("#ffd0f0")});
  stars->main.gravityModifier = 0.25f;
  Drag(stars, 2.5f);
  Spin(stars, -300, 300);
  Sizes(stars, LinearCurve{{0.0f, 0.6f}, {0.2f, 1.0f}, {1.0f, 0.3f}});
  Colours(stars, LateFade(0.6f));

  // Follows the flash by 0.05 seconds, over a wide area and at low speed, so the sparkles hang in
  // the air after the stars have flown off.
  auto* sparkles = Child(root, "Sparkles", "spark.svg", 5, 12, 16, 0.05f);
  sparkles->main.startLifetime = MinMaxFloat(0.5f, 1.0f);
  sparkles->main.startSpeed = MinMaxFloat(0.5f, 2.5f);
  sparkles->main.startSize = MinMaxFloat(0.1f, 0.22f);
  sparkles->main.startColor = MinMaxColor::OneOf({Hex("#ffffff"), Hex("#ffb8f0"), Hex("#c9a0ff")});
  sparkles->main.gravityModifier = -0.05f;
  sparkles->shape.radius = 0.7f;
  sparkles->sharedMaterial = Additive();
  Drag(sparkles, 2);
  Spin(sparkles, -180, 180);
  Sizes(sparkles, LinearCurve{{0.0f, 0.2f}, {0.25f, 1.0f}, {1.0f, 0.0f}});
  return root;
}

ParticleSystem* BuildSmokePuff(Transform* parent) {
  // A grey puff that balloons and rolls upward: a big core cloud with smaller ones
  // tumbling off it and a soft haze behind.
  auto* root = Root(parent, "Smoke Puff", "smoke_puff.svg", 3, "smoke_puff", 0.8f);
  root->main.startLifetime = 1.2f;
  root->main.startSpeed = 0.7f;
  root->main.startSize = 1.5f;
  root->main.startColor = Hex("#a9a6b6");
  // Set directly and not with Spin, which would allow any angle: the core cloud only tilts up to
  // 20 degrees either way and does not turn.
  root->main.startRotation = MinMaxFloat(-20, 20);
  root->main.gravityModifier = -0.1f;
  root->shape.shapeType = ParticleSystemShapeType::Cone;
  // With no angle and no radius the cone has a single direction, so the core cloud moves along its
  // axis. The default circle would send it off in a random direction.
  root->shape.angle = 0;
  root->shape.radius = 0;
  Sizes(root, LinearCurve{{0.0f, 0.35f}, {0.25f, 1.0f}, {1.0f, 1.35f}});
  Colours(root, ColorGradient{{0.0f, Color::white()}, {0.55f, Color(1, 1, 1, 0.95f)}, {1.0f, Color(1, 1, 1, 0)}});

  auto* puffs = Child(root, "Puffs", "smoke_puff.svg", 2, 8, 10);
  puffs->main.startLifetime = MinMaxFloat(0.8f, 1.3f);
  puffs->main.startSpeed = MinMaxFloat(1.2f, 2.6f);
  puffs->main.startSize = MinMaxFloat(0.6f, 0.95f);
  puffs->main.startColor = MinMaxColor(Hex("#7f7b8e"), Hex("#c4c2cf"));
  puffs->main.gravityModifier = -0.2f;
  puffs->shape.radius = 0.3f;
  Drag(puffs, 2.6f);
  Spin(puffs, -60, 60);
  Sizes(puffs, LinearCurve{{0.0f, 0.35f}, {0.3f, 1.0f}, {1.0f, 1.3f}});
  Colours(puffs, ColorGradient{{0.0f, Color::white()}, {0.55f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(1, 1, 1, 0)}});

  // Few but large and faint particles at order 0, so they soften the edge of the puff from behind.
  auto* haze = Child(root, "Haze", "circle_soft.svg", 0, 4, 5);
  haze->main.startLifetime = MinMaxFloat(1.0f, 1.4f);
  haze->main.startSpeed = MinMaxFloat(0.3f, 0.8f);
  haze->main.startSize = MinMaxFloat(1.4f, 1.9f);
  haze->main.startColor = Color(0.7f, 0.68f, 0.76f, 0.45f);
  haze->main.gravityModifier = -0.15f;
  haze->shape.radius = 0.3f;
  Sizes(haze, LinearCurve{{0.0f, 0.5f}, {1.0f, 1.4f}});
  // Fades in over the first quarter of the life, so that the big sprites do not appear abruptly.
  Colours(haze, ColorGradient{{0.0f, Color(1, 1, 1, 0)}, {0.25f, Color::white()}, {1.0f, Color(1, 1, 1, 0)}});
  return root;
}

ParticleSystem* BuildColorfulExplosion(Transform* parent) {
  // A party bomb: a white flash and a rainbow ring, a burst of coloured glows, stars and
  // paper, then a second crackle of sparks.
  auto* root = Root(parent, "Colorful Explosion", "circle_soft.svg", 9, "colorful_explosion", 0.9f);
  Flash(root, 2.8f, 0.25f, Color(1, 1, 1, 0.75f));
  root->sharedMaterial = Additive();

  // Two rings are born at the same point with the same size and life, so they overlap and additive
  // drawing mixes their colours. Each picks on its own, so both can get the same one.
  auto* ring = Child(root, "Ring", nullptr, 8, 2, 2);
  Ring(ring, 3.6f, 0.4f, Color::white());
  // Has to follow Ring, which sets the start colour to the tint passed in.
  ring->main.startColor = MinMaxColor::OneOf({Hex("#ff6fb5"), Hex("#4fa3ff"), Hex("#ffd23f")});
  ring->sharedMaterial = Additive();

  auto* glows = Child(root, "Glows", "circle_soft.svg", 5, 18, 24);
  glows->main.startLifetime = MinMaxFloat(0.5f, 0.9f);
  glows->main.startSpeed = MinMaxFloat(4.0f, 8.0f);
  glows->main.startSize = MinMaxFloat(0.35f, 0.6f);
  glows->main.startColor = MinMaxColor::OneOf(PartyColours());
  glows->sharedMaterial = Additive();
  Drag(glows, 3.5f);
  // The glows shrink to 30 percent while they fade, so the additive burst loses brightness quickly
  // and uncovers the stars and paper.
  Sizes(glows, LinearCurve{{0.0f, 1.0f}, {1.0f, 0.3f}});
  Colours(glows, LateFade(0.5f));

  auto* stars = Child(root, "Stars", "star.svg", 6, 8, 10);
  stars->main.startLifetime = MinMaxFloat(0.8f, 1.2f);
  stars->main.startSpeed = MinMaxFloat(4.5f, 7.5f);
  stars->main.startSize = MinMaxFloat(0.25f, 0.4f);
  stars->main.startColor = MinMaxColor::OneOf({Color::white(), Hex("#ffb0d8"), Hex("#b0e0ff"), Hex("#c8ffb0")});
  stars->main.gravityModifier = 0.5f;
  Drag(stars, 2.2f);
  Spin(stars, -400, 400);
  Colours(stars, LateFade(0.65f));

  auto* paper = Child(root, "Paper", "confetti_1.svg", 4, 16, 20);
  paper->main.startLifetime = MinMaxFloat(1.2f, 1.9f);
  paper->main.startSpeed = MinMaxFloat(4.0f, 8.0f);
  paper->main.startSize = MinMaxFloat(0.18f, 0.28f);
  paper->main.startColor = MinMaxColor::OneOf(PartyColours());
  // The paper lives longest here, up to 1.9 seconds, and is what remains falling after the lights
  // are gone.
  paper->main.gravityModifier = 0.5f;
  paper->shape.radius = 0.2f;
  Drag(paper, 2.2f);
  Spin(paper, -600, 600);
  Colours(paper, LateFade(0.75f));

  // The second bang: fired 0.14 seconds late, within the 0.25 seconds of the flash, and scattered
  // over a radius of 1.3 so that it crackles across the area already filled.
  auto* crackle = Child(root, "Crackle", "spark.svg", 7, 14, 18, 0.14f);
  crackle->main.startLifetime = MinMaxFloat(0.3f, 0.55f);
  crackle->main.startSpeed = MinMaxFloat(0.5f, 2.0f);
  crackle->main.startSize = MinMaxFloat(0.14f, 0.26f);
  crackle->main.startColor = MinMaxColor::OneOf({Color::white(), Hex("#fff3a0"), Hex("#ffc4e2")});
  crackle->shape.radius = 1.3f;
  crackle->sharedMaterial = Additive();
  Sizes(crackle, LinearCurve{{0.0f, 0.2f}, {0.2f, 1.0f}, {1.0f, 0.0f}});
  return root;
}

}  // namespace Thumperoo::Effects
