// The renderer gallery: six panels (sprites, lines, particles, trails, mask / dissolve /
// light, UI draw list) on a backdrop, animated by one director behaviour.
#include "app/Gallery.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Render.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// Panel centres and size in world units (camera size 5 at 16:9: x -8.9..8.9, y -5..5).
constexpr float kPanelW = 5.7f, kPanelH = 4.2f;
// Columns stand 5.9 apart and rows 4.4, so panels of 5.7 by 4.2 leave a gap of 0.2 both ways. The
// outer edges reach 5.9 + 2.85 = 8.75 across and 2.2 + 2.1 = 4.3 up and down, which leaves a strip
// below the lower row for the world text at y -4.66. GalleryDirector works out its paths from
// these same centres, so a moved panel takes its animation along.
const Vector2 kSprites(-5.9f, 2.2f), kLines(0, 2.2f), kParticles(5.9f, 2.2f);
const Vector2 kTrails(-5.9f, -2.2f), kMasks(0, -2.2f), kUi(5.9f, -2.2f);

// A static inside the function is made on the first call, so AddWidgets works however early it is
// called. Nothing takes entries out again: a builder stays for the life of the program and runs in
// each Build that follows.
std::vector<Gallery::WidgetBuilder>& Builders() {
  static std::vector<Gallery::WidgetBuilder> b;
  return b;
}

// UI widgets for the gallery register here: the toolkit's gallery section adds its
// builder with Gallery::AddWidgets before Build runs.
void RegisterWidgetSections() {
  // The flag outlives the call, so a second Build does not add the toolkit's builder again and get
  // two sets of widgets in one panel.
  static bool done = false;
  if (!done) RegisterToolkitWidgets();
  done = true;
}

// The position is local to the parent. With no parent it is a world position, which is how the
// panels here use it.
GameObject* Make(const char* name, Vector2 at, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetLocalPosition(at);
  return go;
}

// The order only ranks sprites within one layer, and a higher number lies in front. Callers use
// the returned renderer to add the tint, flip, mask or material.
SpriteRenderer* MakeSprite(const char* path, Vector2 at, float scale = 1, int order = 0,
                           const char* layer = "Default") {
  // The picture's path doubles as the object's name.
  GameObject* go = Make(path, at);
  go->transform()->SetLocalScale({scale, scale, 1});
  auto* sr = go->AddComponent<SpriteRenderer>(Sprite::Load(path));
  sr->sortingOrder = order;
  sr->SetSortingLayerName(layer);
  return sr;
}

// Labels go to a layer of their own, while sprites stay in "Default" and panels in "Background",
// so a label needs no sorting order that fits the sprites around it.
TextMesh* Label(const std::string& text, Vector2 at, float size = 0.24f, Color color = Color(1, 1, 1, 0.85f),
                bool bold = false) {
  auto* t = Make("label", at)->AddComponent<TextMesh>();
  t->text = text;
  t->characterSize = size;
  t->color = color;
  t->bold = bold;
  t->SetSortingLayerName("Foreground");
  return t;
}

void Panel(Vector2 centre, const char* title) {
  auto* p = MakeSprite("engine/gallery/panel.svg", centre, 1, 0, "Background");
  // The backdrop shares the "Background" layer, so the panel needs an order within it to lie in
  // front. This replaces the 0 passed just above.
  p->sortingOrder = 10;
  // The title sits 4.2 / 2 - 0.3 = 1.8 above the centre, which is 0.3 below the panel's top edge.
  Label(title, centre + Vector2(0, kPanelH * 0.5f - 0.3f), 0.32f, Color(1, 0.93f, 0.75f, 1), true);
}

Color Hex(const char* h) { return Color::FromHex(h); }

// Order 20 puts particles in front of the sprites and lines of the other panels' default layer. A
// system that belongs between other things lowers it afterwards, as the laser's hit sparks do.
ParticleSystem* Particles(const char* name, Vector2 at) {
  auto* ps = Make(name, at)->AddComponent<ParticleSystem>();
  ps->sortingOrder = 20;
  return ps;
}

// ---- The panels

void BuildSprites() {
  Panel(kSprites, "Sprites");
  // With the panel centred at (-5.9, 2.2) this gives x0 = -8.0 and top = 3.2, so the three crates
  // stand at x -8.0, -7.05 and -6.1 and the label is centred under the middle one.
  float x0 = kSprites.x - 2.1f, top = kSprites.y + 1.0f;
  const float angles[] = {0, 22, 45};
  for (int i = 0; i < 3; ++i) {
    auto* crate = MakeSprite("engine/gallery/crate.svg", {x0 + 0.95f * static_cast<float>(i), top}, 0.75f);
    crate->transform()->SetEulerAngles({0, 0, angles[i]});
  }
  Label("rotated", {x0 + 0.95f, top - 0.62f}, 0.2f);

  float ax = kSprites.x + 1.45f;
  auto* right = MakeSprite("engine/gallery/arrow.svg", {ax, top + 0.25f}, 0.7f);
  auto* left = MakeSprite("engine/gallery/arrow.svg", {ax, top - 0.35f}, 0.7f);
  left->flipX = true;
  // This arrow is turned by its transform and mirrored by its renderer at once, so it shows that
  // the two combine; the pair beside it shows plain and mirrored alone.
  auto* down = MakeSprite("engine/gallery/arrow.svg", {ax + 0.85f, top - 0.05f}, 0.7f);
  down->transform()->SetEulerAngles({0, 0, -90});
  down->flipY = true;
  (void)right;
  Label("flipX / turned", {ax + 0.35f, top - 0.78f}, 0.2f);

  // The last tint is white with alpha 0.45: it leaves the star's own colours and shows
  // transparency alone.
  const Color tints[] = {Hex("#ff5a5f"), Hex("#5fd068"), Hex("#4d96ff"), Color(1, 1, 1, 0.45f)};
  float sy = kSprites.y - 0.55f;
  for (int i = 0; i < 4; ++i) {
    auto* star = MakeSprite("engine/gallery/star.svg", {x0 - 0.05f + 0.75f * static_cast<float>(i), sy}, 0.6f);
    star->color = tints[i];
  }
  Label("tinted, alpha", {x0 + 1.05f, sy - 0.55f}, 0.2f);

  // A fan of cards: the sorting order, not the creation order, decides which is in front.
  const int orders[] = {3, 1, 2, 0};
  const Color cardTints[] = {Hex("#ffd6a5"), Hex("#caffbf"), Hex("#a0c4ff"), Hex("#ffadad")};
  for (int i = 0; i < 4; ++i) {
    float k = static_cast<float>(i);
    // Adding 1 keeps the whole fan above order 0, which the crates and stars use. From left to
    // right the orders are 4, 2, 3, 1, so the card made first is in front of all and the third
    // covers the second.
    auto* card = MakeSprite("engine/gallery/card.svg", {kSprites.x + 1.25f + 0.32f * k, sy - 0.05f}, 0.85f,
                            orders[i] + 1);
    // The angles are 18, 6, -6 and -18 degrees, a fan that opens evenly to both sides.
    card->transform()->SetEulerAngles({0, 0, 18 - 12 * k});
    card->color = cardTints[i];
  }
  Label("sorting order 3,1,2,0", {kSprites.x + 1.75f, sy - 0.75f}, 0.2f);
}

// What the director needs to animate this panel. The Refs are looked up with Get() and tested at
// each use, so an object that has gone is passed over; the emitter is a plain point copied along.
struct Lines {
  Ref<LineRenderer> rope, laserGlow, laserCore;
  Ref<ParticleSystem> hitSparks;
  Vector2 emitter;
};

Lines BuildLines() {
  Panel(kLines, "Lines");
  Lines out;
  float y = kLines.y + 0.95f;
  MakeSprite("engine/gallery/peg.svg", {kLines.x - 2.3f, y}, 0.6f, 5);
  MakeSprite("engine/gallery/peg.svg", {kLines.x + 2.3f, y}, 0.6f, 5);
  // Line objects stay at the origin, so the points below can be given straight in world units.
  auto* rope = Make("rope", {})->AddComponent<LineRenderer>();
  std::vector<Vector3> pts;
  for (int i = 0; i <= 24; ++i) {
    // Maps 0..24 to -1..1. The ends give 1 - t * t = 0 and meet the pegs at y 3.15; the middle, i
    // = 12, gives t = 0 and hangs the full 0.85 lower at 2.3.
    float t = static_cast<float>(i) / 24.0f * 2 - 1;
    pts.emplace_back(kLines.x + 2.3f * t, y - 0.85f * (1 - t * t), 0);
  }
  rope->SetPositions(pts);
  rope->startWidth = rope->endWidth = 0.16f;
  // The picture has to repeat along the rope for the scrolling in Update to show, since that only
  // shifts the texture offset.
  rope->textureMode = LineTextureMode::Tile;
  // The rope gets its own material because Update writes the offset into it; anything else that
  // shared it would scroll too.
  auto ropeMat = Material::Create("rope");
  ropeMat->mainTexture = "engine/gallery/rope.svg";
  ropeMat->SetTextureScale("_MainTex", {3, 1});
  rope->sharedMaterial = ropeMat;
  rope->sortingOrder = 4;
  out.rope = rope;
  Label("textured rope, scrolling", {kLines.x, y - 1.1f}, 0.2f);

  // A laser: a wide additive glow under a thin bright core.
  out.emitter = Vector2(kLines.x - 2.2f, kLines.y - 0.55f);
  // The picture stands 0.25 left of the emitter point and Update starts the beam 0.25 right of it.
  // Moving the emitter point moves both together.
  MakeSprite("engine/gallery/emitter.svg", out.emitter - Vector2(0.25f, 0), 0.7f, 6);
  auto glowMat = Material::Create("laser glow");
  glowMat->blend = BlendMode::Additive;
  glowMat->mainTexture = "engine/gallery/beam.svg";
  // Neither beam line gets points here. The director sets them for both on every Update, because
  // the far end moves.
  auto* glow = Make("laser glow", {})->AddComponent<LineRenderer>();
  glow->startWidth = glow->endWidth = 0.5f;
  glow->startColor = glow->endColor = Color(1, 0.15f, 0.35f, 1);
  glow->sharedMaterial = glowMat;
  glow->sortingOrder = 7;
  auto coreMat = Material::Create("laser core");
  coreMat->blend = BlendMode::Additive;
  auto* core = Make("laser core", {})->AddComponent<LineRenderer>();
  core->startWidth = 0.07f;
  core->endWidth = 0.05f;
  core->startColor = Color(1, 0.9f, 0.95f, 1);
  core->endColor = Color(1, 0.5f, 0.7f, 1);
  core->sharedMaterial = coreMat;
  core->sortingOrder = 8;
  out.laserGlow = glow;
  out.laserCore = core;
  // Made at the origin and moved to the beam's end by Update, each frame.
  auto* sparks = Particles("laser hit", {});
  sparks->main.startLifetime = MinMaxFloat(0.15f, 0.35f);
  sparks->main.startSpeed = MinMaxFloat(1.5f, 3.5f);
  sparks->main.startSize = MinMaxFloat(0.05f, 0.12f);
  sparks->main.startColor = MinMaxColor(Hex("#ffd6e0"), Hex("#ff4d6d"));
  sparks->main.gravityModifier = 0.6f;
  // In world space the sparks already flying keep their own paths while the source sweeps up and
  // down with the beam; in local space they would be dragged along.
  sparks->main.simulationSpace = ParticleSystemSimulationSpace::World;
  sparks->shape.shapeType = ParticleSystemShapeType::Circle;
  sparks->shape.radius = 0.05f;
  sparks->emission.rateOverTime = 70;
  // The sparks hold the very material of the glow, so a change to its blend or picture, and the
  // offset Update writes to it, lands in the material of both.
  sparks->sharedMaterial = glowMat;
  // Lowers the usual 20 to just above the glow (7) and the core (8).
  sparks->sortingOrder = 9;
  out.hitSparks = sparks;

  // A gradient zigzag getting thinner.
  auto* zig = Make("zigzag", {})->AddComponent<LineRenderer>();
  // Nine points from x -2.4 to 2.4 in steps of 0.6. Even points lie low at y 0.53 and odd ones
  // high at 0.97, so the line both starts and ends low.
  std::vector<Vector3> z;
  for (int i = 0; i <= 8; ++i)
    z.emplace_back(kLines.x - 2.4f + 0.6f * static_cast<float>(i), kLines.y - 1.45f + ((i % 2) ? 0.22f : -0.22f), 0);
  zig->SetPositions(z);
  zig->startWidth = 0.22f;
  zig->endWidth = 0.05f;
  zig->colorGradient = ColorGradient{{0, Hex("#4cc9f0")}, {0.5f, Hex("#f72585")}, {1, Hex("#ffd166")}};
  zig->sortingOrder = 4;
  return out;
}

void BuildParticles() {
  Panel(kParticles, "Particles");
  float y = kParticles.y;
  // Blood: spurts up and to the right, falls under gravity.
  auto* blood = Particles("blood", {kParticles.x - 2.2f, y - 0.2f});
  blood->main.startLifetime = MinMaxFloat(0.6f, 1.0f);
  blood->main.startSpeed = MinMaxFloat(2.5f, 4.0f);
  blood->main.startSize = MinMaxFloat(0.08f, 0.2f);
  // Picks among the listed colours, where the two-colour form used for smoke and sparks gives a
  // range between its ends.
  blood->main.startColor = MinMaxColor::OneOf({Hex("#b5171e"), Hex("#8b0000"), Hex("#d62828")});
  blood->main.gravityModifier = 1;
  blood->main.simulationSpace = ParticleSystemSimulationSpace::World;
  blood->shape.angle = 12;
  blood->shape.radius = 0.05f;
  blood->shape.rotation = -35;
  blood->emission.rateOverTime = 45;
  blood->particleSprite = Sprite::Load("engine/gallery/disc.svg");
  blood->sizeOverLifetime.enabled = true;
  // Drops hold nearly full size for 80% of their life and then shrink quickly: one that starts at
  // 0.2 is 0.18 at that point and 0.04 at the end.
  blood->sizeOverLifetime.size = LinearCurve{{0, 1}, {0.8f, 0.9f}, {1, 0.2f}};
  Label("blood", {kParticles.x - 2.0f, y - 1.55f}, 0.2f);

  // Smoke: slow puffs that grow and fade.
  auto* smoke = Particles("smoke", {kParticles.x - 0.6f, y - 1.0f});
  smoke->main.startLifetime = MinMaxFloat(1.8f, 2.6f);
  smoke->main.startSpeed = MinMaxFloat(0.5f, 0.9f);
  smoke->main.startSize = MinMaxFloat(0.35f, 0.6f);
  smoke->main.startRotation = MinMaxFloat(0, 360);
  smoke->main.startColor = MinMaxColor(Color(0.75f, 0.75f, 0.8f, 0.55f), Color(0.45f, 0.45f, 0.5f, 0.55f));
  smoke->shape.angle = 12;
  smoke->shape.radius = 0.15f;
  smoke->emission.rateOverTime = 9;
  smoke->sizeOverLifetime.enabled = true;
  // The curve multiplies the start size, so a puff born at 0.5 grows from 0.3 to 1.1.
  smoke->sizeOverLifetime.size = LinearCurve::Linear(0.6f, 2.2f);
  smoke->colorOverLifetime.enabled = true;
  // White keeps the greys chosen above and only the alpha moves. Fading in over the first 15% of
  // life, 0.3 seconds for a puff that lives 2, stops puffs from popping into view.
  smoke->colorOverLifetime.color = ColorGradient{{0, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  smoke->limitVelocityOverLifetime.enabled = true;
  smoke->limitVelocityOverLifetime.drag = 0.4f;
  // 2.5 seconds is just short of the longest life, 2.6, so the plume is close to its steady size:
  // 9 puffs a second living 2.2 seconds on average make about 20.
  smoke->Simulate(2.5f);  // start with a plume already up
  smoke->Play();
  Label("smoke", {kParticles.x - 0.6f, y - 1.55f}, 0.2f);

  // Confetti: a burst every loop, tumbling paper in five colours.
  auto* confetti = Particles("confetti", {kParticles.x + 0.9f, y + 0.35f});
  // Shorter than the longest life of 1.9, so the last pieces of one burst are still falling when
  // the next one goes off.
  confetti->main.duration = 1.4f;
  confetti->main.startLifetime = MinMaxFloat(1.3f, 1.9f);
  confetti->main.startSpeed = MinMaxFloat(2.0f, 3.6f);
  confetti->main.startSize = MinMaxFloat(0.12f, 0.2f);
  confetti->main.startRotation = MinMaxFloat(0, 360);
  confetti->main.startColor =
      MinMaxColor::OneOf({Hex("#ff595e"), Hex("#ffca3a"), Hex("#8ac926"), Hex("#1982c4"), Hex("#6a4c93")});
  confetti->main.gravityModifier = 0.2f;
  confetti->main.simulationSpace = ParticleSystemSimulationSpace::World;
  confetti->shape.shapeType = ParticleSystemShapeType::Circle;
  confetti->shape.radius = 0.1f;
  // With no steady rate the burst below is the only source: 45 pieces, 0.05 seconds into each
  // loop.
  confetti->emission.rateOverTime = 0;
  confetti->emission.bursts = {ParticleBurst(0.05f, 45)};
  confetti->rotationOverLifetime.enabled = true;
  // The range runs through zero, so pieces tumble either way, at up to one and a half turns a
  // second.
  confetti->rotationOverLifetime.angularVelocity = MinMaxFloat(-540, 540);
  confetti->limitVelocityOverLifetime.enabled = true;
  // Strong drag stops the burst soon after it spreads, and the low gravity then lets the pieces
  // drift down.
  confetti->limitVelocityOverLifetime.drag = 2.6f;
  confetti->colorOverLifetime.enabled = true;
  // Pieces stay opaque for 80% of their life; one that lives 1.5 seconds fades in the last 0.3.
  confetti->colorOverLifetime.color = ColorGradient{{0, Color::white()}, {0.8f, Color::white()}, {1, Color(1, 1, 1, 0)}};
  confetti->particleSprite = Sprite::Load("engine/gallery/square.svg");
  Label("confetti", {kParticles.x + 0.9f, y - 1.55f}, 0.2f);

  // Sparks: additive, fast and short.
  auto* sparks = Particles("sparks", {kParticles.x + 2.25f, y - 0.9f});
  sparks->main.startLifetime = MinMaxFloat(0.3f, 0.6f);
  sparks->main.startSpeed = MinMaxFloat(3.5f, 6.0f);
  sparks->main.startSize = MinMaxFloat(0.06f, 0.12f);
  sparks->main.startColor = MinMaxColor(Hex("#fff3b0"), Hex("#ffb703"));
  sparks->main.gravityModifier = 1.4f;
  sparks->main.simulationSpace = ParticleSystemSimulationSpace::World;
  sparks->shape.angle = 28;
  sparks->shape.radius = 0.05f;
  sparks->emission.rateOverTime = 80;
  sparks->colorOverLifetime.enabled = true;
  sparks->colorOverLifetime.color = ColorGradient{{0, Color::white()}, {0.6f, Hex("#ff7b00")}, {1, Color(1, 0.2f, 0, 0)}};
  // Additive blending adds each spark's light to what is behind it, so sparks that overlap near
  // the source look brighter. The material is separate from the laser's, whose offset is animated.
  auto add = Material::Create("additive");
  add->blend = BlendMode::Additive;
  sparks->sharedMaterial = add;
  Label("sparks", {kParticles.x + 2.2f, y - 1.55f}, 0.2f);
}

// The director moves the three objects by their transforms and the trails follow by themselves.
// Only the bullet's trail is kept as well, because it has to be cleared when the bullet jumps
// back.
struct Trails {
  Ref<Transform> ball, bullet, star;
  Ref<TrailRenderer> bulletTrail;
};

Trails BuildTrails() {
  Panel(kTrails, "Trails");
  Trails out;
  auto* ball = MakeSprite("engine/gallery/ball.svg", kTrails, 0.55f, 12);
  // The trail sits on the same object as the sprite, so moving the ball is all it takes to draw
  // it. Its order, 11, keeps it behind the ball at 12.
  auto* trail = ball->gameObject()->AddComponent<TrailRenderer>();
  trail->time = 1.1f;
  trail->startWidth = 0.36f;
  trail->endWidth = 0.02f;
  trail->colorGradient = ColorGradient{{0, Color(0.6f, 0.95f, 1, 0.9f)}, {0.5f, Color(0.1f, 0.5f, 1, 0.5f)}, {1, Color(0.2f, 0.1f, 0.8f, 0)}};
  trail->minVertexDistance = 0.05f;
  trail->sortingOrder = 11;
  out.ball = ball->transform();

  auto* bullet = MakeSprite("engine/gallery/bullet.svg", {kTrails.x - 2.4f, kTrails.y - 1.4f}, 0.6f, 12);
  auto* bt = bullet->gameObject()->AddComponent<TrailRenderer>();
  // At the bullet's 6 units a second, 0.22 seconds give a streak about 1.3 units long.
  bt->time = 0.22f;
  bt->startWidth = 0.09f;
  bt->endWidth = 0.0f;
  bt->startColor = Color(1, 0.95f, 0.6f, 1);
  bt->endColor = Color(1, 0.5f, 0.1f, 0);
  bt->minVertexDistance = 0.05f;
  bt->sortingOrder = 11;
  out.bullet = bullet->transform();
  out.bulletTrail = bt;

  auto* star = MakeSprite("engine/gallery/star.svg", kTrails, 0.4f, 12);
  star->color = Hex("#ffd166");
  auto* st = star->gameObject()->AddComponent<TrailRenderer>();
  st->time = 0.8f;
  st->startWidth = 0.22f;
  st->endWidth = 0.04f;
  // The last key has alpha 0, so the tail fades out rather than ending in a hard edge.
  st->colorGradient = ColorGradient{{0, Hex("#ff595e")}, {0.25f, Hex("#ffca3a")}, {0.5f, Hex("#8ac926")},
                                    {0.75f, Hex("#1982c4")}, {1, Color(0.42f, 0.3f, 0.58f, 0)}};
  st->sortingOrder = 11;
  out.star = star->transform();
  Label("a trail behind a moving object", {kTrails.x, kTrails.y - 1.8f}, 0.2f);
  return out;
}

// The sky is moved by its transform, while the head is reached through its renderer, because its
// fade is a value in the material.
struct Effects {
  Ref<Transform> sky;
  Ref<SpriteRenderer> head;
  Ref<Light2D> light;
  Ref<TextMesh> lightLabel;
};

Effects BuildMasksAndLight() {
  Panel(kMasks, "Mask, dissolve, light");
  Effects out;
  Vector2 hole(kMasks.x - 1.45f, kMasks.y + 0.05f);
  // The mask is an object of its own and not the sky's parent, so the opening stays put while the
  // sky slides behind it.
  auto* mask = Make("porthole mask", hole)->AddComponent<SpriteMask>();
  mask->sprite = Sprite::Load("engine/gallery/disc.svg");
  // The porthole frame uses the same 0.85, so change both together or the rim no longer fits the
  // opening.
  mask->transform()->SetLocalScale({0.85f, 0.85f, 1});
  // Seen through the porthole only: a sky sliding past.
  auto* sky = MakeSprite("engine/gallery/sky.svg", hole, 0.9f, 12);
  sky->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  out.sky = sky->transform();
  // Drawn everywhere but the porthole: hatching around it.
  auto* hatch = MakeSprite("engine/gallery/hatch.svg", hole, 1.1f, 11);
  hatch->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
  MakeSprite("engine/gallery/porthole.svg", hole, 0.85f, 14);
  Label("inside / outside a mask", {hole.x, kMasks.y - 1.6f}, 0.2f);

  auto* head = MakeSprite("engine/gallery/head.svg", {kMasks.x + 0.75f, kMasks.y + 0.05f}, 0.85f, 12);
  // The edge colour and width are set once; Update then changes only "_fade" in this material. It
  // belongs to the head alone, so nothing else dissolves with it.
  auto dissolve = Material::Create("dissolve");
  dissolve->SetColor("_EdgeColor", Hex("#7cff4f"));
  dissolve->SetFloat("_EdgeWidth", 0.1f);
  head->sharedMaterial = dissolve;
  out.head = head;
  Label("fade dissolve", {kMasks.x + 0.75f, kMasks.y - 1.6f}, 0.2f);

  auto* bulb = MakeSprite("engine/gallery/bulb.svg", {kMasks.x + 2.25f, kMasks.y + 0.35f}, 0.6f, 12);
  // The bulb and its label keep their brightness while the global light dims everything lit, so
  // the reading stays clear.
  bulb->receiveLight = false;
  out.light = Make("global light", {})->AddComponent<Light2D>();
  auto* label = Label("light 1.00", {kMasks.x + 2.25f, kMasks.y - 0.55f}, 0.2f, Color(1, 0.95f, 0.6f, 1));
  label->receiveLight = false;
  out.lightLabel = label;
  return out;
}

// ---- The director: animates everything and fills the UI list each frame.

class GalleryDirector final : public Behaviour {
 public:
  // Build fills these in after the component is added. Until then the Refs are empty, and Update
  // passes over each empty one.
  Lines lines;
  Trails trails;
  Effects effects;
  Ref<TextMesh> spin;
  // How far the bullet has come on this run, in world units. It is summed from frame times, unlike
  // the other motions, which follow from Time::time alone.
  float bulletX = 0;

 protected:
  void Update() override {
    float t = Time::time;
    if (auto* rope = lines.rope.Get()) rope->sharedMaterial->SetTextureOffset("_MainTex", {-t * 0.8f, 0});

    // The laser sweeps up and down across the panel's right side.
    Vector2 hit(kLines.x + 2.3f, kLines.y - 0.55f + 0.45f * std::sin(t * 1.7f));
    Vector3 a(lines.emitter.x + 0.25f, lines.emitter.y, 0), b(hit.x, hit.y, 0);
    // Between 0.7 and 1.0, a little over six times a second. Both lines take the same value, so
    // glow and core pulse as one.
    float flicker = 0.85f + 0.15f * std::sin(t * 40.0f);
    for (auto* l : {lines.laserGlow.Get(), lines.laserCore.Get()}) {
      if (!l) continue;
      l->SetPositions({a, b});
      l->widthMultiplier = flicker;
    }
    if (auto* glow = lines.laserGlow.Get()) glow->sharedMaterial->SetTextureOffset("_MainTex", {-t * 3, 0});
    if (auto* s = lines.hitSparks.Get()) s->transform()->SetPosition(b);

    // The vertical swing runs at twice the rate of the horizontal one, which draws a figure of
    // eight; the 0.6 shifts the phase and makes it lean. It stays in the panel's right part, x
    // -6.0 to -3.6.
    if (auto* ball = trails.ball.Get())
      ball->SetPosition({kTrails.x + 1.1f + 1.2f * std::sin(t * 1.6f), kTrails.y + 0.2f + 1.1f * std::sin(t * 3.2f + 0.6f), 0});
    if (auto* star = trails.star.Get()) {
      // A circle of radius 0.85 around x -7.45, one round in about 2.1 seconds, left of the ball's
      // path.
      star->SetPosition({kTrails.x - 1.55f + 0.85f * std::cos(t * 3.0f), kTrails.y + 0.25f + 0.85f * std::sin(t * 3.0f), 0});
      star->SetEulerAngles({0, 0, t * 200});
    }
    if (auto* bullet = trails.bullet.Get()) {
      bulletX += Time::deltaTime * 6.0f;
      // 4.8 units lead from 2.4 left of the panel's centre to 2.4 right of it, inside its half
      // width of 2.85. A run takes 4.8 / 6 = 0.8 seconds.
      if (bulletX > 4.8f) {
        bulletX = 0;
        if (auto* tr = trails.bulletTrail.Get()) tr->Clear();  // no streak back to the start
      }
      // The ripple depends on the distance and not on the time, so each run follows the same wavy
      // path.
      bullet->SetPosition({kTrails.x - 2.4f + bulletX, kTrails.y - 1.35f + 0.08f * std::sin(bulletX * 5), 0});
    }

    // Swings 0.45 to each side of the hole. The offsets -1.45 and 0.05 repeat those of `hole` in
    // BuildMasksAndLight and must change with them.
    if (auto* sky = effects.sky.Get())
      sky->SetLocalPosition({kMasks.x - 1.45f + 0.45f * std::sin(t * 0.9f), kMasks.y + 0.05f, 0});
    if (auto* head = effects.head.Get()) head->sharedMaterial->SetFloat("_fade", 0.5f + 0.5f * std::cos(t * 1.1f));
    if (auto* light = effects.light.Get()) {
      // Runs from 0.70 to 1.00, so the scene dims but never goes dark.
      light->intensity = 0.85f + 0.15f * std::sin(t * 2.0f);
      if (auto* label = effects.lightLabel.Get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "light %.2f", light->intensity);
        label->text = buf;
      }
    }
    if (auto* s = spin.Get()) s->transform()->SetEulerAngles({0, 0, 8 * std::sin(t * 2)});
  }
};

// The draw-list demo in the UI panel: flat and pictured images, the three fills, a
// clipped scrolling strip, a turned image and text in three alignments.
void DrawUiDemo(const Rect& area) {
  auto& list = UiDrawList::Frame().commands;
  // The layout below is drawn on a sheet of 460 by 300 units. Taking the smaller scale makes it
  // fit both ways: an area of 920 by 450 pixels gives min(1.5, 2) = 1.5, so 690 pixels are used
  // and the rest stays free on the right.
  float k = std::min(area.height / 300.0f, area.width / 460.0f), t = Time::time;
  auto at = [&](float x, float y, float w, float h) { return Rect(area.x + x * k, area.y + y * k, w * k, h * k); };
  // The pointer returned is to the newest command and may go stale once another is added. Finish
  // with it before the next image() or text().
  auto image = [&](Rect r, Color c, const char* sprite = "") {
    UiDrawCommand cmd;
    cmd.rect = r;
    cmd.color = c;
    cmd.sprite = sprite;
    list.push_back(cmd);
    return &list.back();
  };
  auto text = [&](Rect r, const std::string& s, float size, UiTextAlign align, bool bold = false,
                  Color c = Color::white()) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawKind::Text;
    cmd.rect = r;
    cmd.text = s;
    cmd.fontSize = size * k;
    cmd.align = align;
    cmd.bold = bold;
    cmd.color = c;
    list.push_back(cmd);
  };
  // A health bar filling and emptying.
  image(at(30, 62, 250, 30), Color(0, 0, 0, 0.5f));
  // Inset by 4 units on each side, so the dark image before it shows as a frame.
  auto* bar = image(at(34, 66, 242, 22), Color::white(), "engine/gallery/bar.svg");
  bar->fill = UiFillMethod::Horizontal;
  // Swings between 0.1 and 1.0, so the bar never empties fully.
  bar->fillAmount = 0.55f + 0.45f * std::sin(t * 1.3f);
  text(at(30, 94, 250, 22), "horizontal fill", 15, UiTextAlign::Left, false, Color(1, 1, 1, 0.8f));
  // A vertical gauge.
  image(at(300, 50, 26, 110), Color(0, 0, 0, 0.5f));
  auto* gauge = image(at(303, 53, 20, 104), Color::FromHex("#ffd166"));
  gauge->fill = UiFillMethod::Vertical;
  gauge->fillAmount = 0.5f + 0.5f * std::sin(t * 0.9f + 1);
  // A radial timer.
  image(at(345, 50, 100, 100), Color(1, 1, 1, 0.15f), "engine/gallery/ring.svg");
  // The same ring again over the faint one: the faint copy shows the whole round, this one the
  // part that has run.
  auto* radial = image(at(345, 50, 100, 100), Color::white(), "engine/gallery/ring.svg");
  radial->fill = UiFillMethod::Radial360;
  radial->radialOrigin = 2;  // from the top, like a clock
  // fmod keeps the value below 1 and starts the round anew: at t = 2 it is 1.3, which wraps to
  // 0.3. A round takes about 2.9 seconds, and the number shown runs from 0 to 99.
  radial->fillAmount = std::fmod(t * 0.35f + 0.6f, 1.0f);
  // The fill is read while the arguments are built, before text() adds its command, so `radial`
  // still points at the ring.
  text(at(345, 85, 100, 30), std::to_string(static_cast<int>(radial->fillAmount * 100)) + "%", 20, UiTextAlign::Center,
       true);
  // A button with a label, and a turned star.
  image(at(30, 130, 200, 66), Color::white(), "engine/gallery/button.svg");
  text(at(30, 130, 200, 60), "PLAY", 30, UiTextAlign::Center, true, Color::FromHex("#0b3954"));
  auto* star = image(at(250, 140, 56, 56), Color::FromHex("#ffca3a"), "engine/gallery/star.svg");
  star->rotationDegrees = t * 60;
  // A strip of icons scrolling inside a clip rect, as a scroll view shows them.
  Rect clip = at(30, 212, 415, 64);
  image(clip, Color(0, 0, 0, 0.35f));
  const char* icons[] = {"engine/gallery/crate.svg", "engine/gallery/star.svg", "engine/gallery/ball.svg",
                         "engine/gallery/card.svg", "engine/gallery/bulb.svg", "engine/gallery/head.svg"};
  // Six icons at 70 units each make 420. When the scroll wraps there, each icon lands where the
  // one six places on had been, with the same picture, so the jump cannot be seen.
  float scroll = std::fmod(t * 40.0f, 6 * 70.0f);
  // Enough icons to cover the strip at any scroll: even at 420 the last one starts at 40 + 910 -
  // 420 = 530, past the strip's right edge at 445.
  for (int i = 0; i < 14; ++i) {
    auto* icon = image(at(40 + 70.0f * static_cast<float>(i) - scroll, 218, 52, 52), Color::white(), icons[i % 6]);
    // The clip rect goes with each command, so icons half outside the strip are cut there while
    // the texts below are not.
    icon->clipped = true;
    icon->clip = clip;
  }
  // Three texts share one rect, so only the alignment keeps them apart.
  text(at(30, 272, 415, 24), "left", 16, UiTextAlign::Left, false, Color(1, 1, 1, 0.7f));
  text(at(30, 272, 415, 24), "clipped scroll strip", 16, UiTextAlign::Center, false, Color(1, 1, 1, 0.7f));
  text(at(30, 272, 415, 24), "right", 16, UiTextAlign::Right, false, Color(1, 1, 1, 0.7f));
}

void DrawOverlay() {
  auto& list = UiDrawList::Frame().commands;
  // Sizes are given for a window 720 pixels high and scale with it: at 1080, k is 1.5 and the band
  // is 54 pixels high.
  float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height), k = h / 720.0f;
  UiDrawCommand band;
  band.rect = Rect(0, 0, w, 36 * k);
  band.color = Color(0, 0, 0, 0.45f);
  list.push_back(band);
  UiDrawCommand title;
  title.kind = UiDrawKind::Text;
  title.rect = Rect(16 * k, 0, w - 32 * k, 36 * k);
  title.text = "Thumperoo renderer gallery";
  title.fontSize = 22 * k;
  title.bold = true;
  title.align = UiTextAlign::Left;
  title.color = Color::FromHex("#ffe8a3");
  list.push_back(title);
  // This frame is not drawn yet, so the figures are those of the frame before.
  RenderStats s = Graphics::LastFrameStats();
  // The copy takes over the kind and rect of the title, and the hint below copies this one in
  // turn. All three share the band's rect and differ in alignment, so a change to the title's rect
  // moves them all.
  UiDrawCommand stats = title;
  stats.text = "frame " + std::to_string(Time::frameCount);
  if (s.renderers > 0)  // the last frame was drawn (headless runs skip unwatched ones)
    stats.text += "   renderers " + std::to_string(s.renderers) + "   draw calls " + std::to_string(s.drawCalls) +
                  "   triangles " + std::to_string(s.triangles);
  stats.fontSize = 15 * k;
  stats.bold = false;
  stats.align = UiTextAlign::Right;
  stats.color = Color(1, 1, 1, 0.8f);
  list.push_back(stats);
  UiDrawCommand hint = stats;
  hint.text = "F11 fullscreen   F12 screenshot";
  hint.align = UiTextAlign::Center;
  hint.color = Color(1, 1, 1, 0.6f);
  list.push_back(hint);
}

}  // namespace

// Turns the world rect's top-left and bottom-right corners into pixels and flips y, since the
// camera counts it from the bottom. At 1280 by 720 with camera size 5 a unit is 72 pixels: the top
// edge at y -0.1 is 352.8 from the bottom, so 367.2 from the top.
Rect Gallery::Area::ScreenPixels() const {
  Camera* cam = Camera::Main();
  // An empty rect stands for "no place yet"; FollowArea tests for a width of zero.
  if (!cam) return {};
  Vector3 a = cam->WorldToScreenPoint(Vector3(world.xMin(), world.yMax(), 0));
  Vector3 b = cam->WorldToScreenPoint(Vector3(world.xMax(), world.yMin(), 0));
  float h = static_cast<float>(Screen::height);
  return Rect::MinMaxRect(a.x, h - a.y, b.x, h - b.y);
}

// A builder takes effect only if it is here before Build reads the list; one added later waits for
// another Build.
void Gallery::AddWidgets(WidgetBuilder builder) { Builders().push_back(std::move(builder)); }

void Gallery::Build() {
  // Has to come first: the panel's title, the loop over the builders and the demo flag all depend
  // on what is registered.
  RegisterWidgetSections();
  ObjectBuildScope scope;
  // The camera is made before the builders run, because a builder may ask for area.ScreenPixels()
  // at once, which is empty without a main camera.
  auto* camGo = GameObject::Create("Main Camera");
  camGo->tag = "MainCamera";
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color::FromHex("#1d2440");
  auto* backdrop = GameObject::Create("backdrop")->AddComponent<SpriteRenderer>(
      Sprite::Load("engine/gallery/backdrop.svg", {0.5f, 0.5f}, 108));
  backdrop->SetSortingLayerName("Background");

  BuildSprites();
  Lines lines = BuildLines();
  BuildParticles();
  Trails trails = BuildTrails();
  Effects effects = BuildMasksAndLight();

  // The rect runs from its lowest corner, (3.05, -4.3), and not from the centre, hence the half
  // sizes taken off.
  Area area{Rect(kUi.x - kPanelW * 0.5f, kUi.y - kPanelH * 0.5f, kPanelW, kPanelH)};
  Panel(kUi, Builders().empty() ? "UI draw list" : "UI widgets");
  // World text along the floor: lit and sorted like any sprite.
  auto* worldText = Label("World text", {-8.6f, -4.66f}, 0.36f, Color::FromHex("#9bf6ff"), true);
  worldText->anchor = TextAnchor::MiddleLeft;
  auto* more = Label("is a TextMesh: lit by the global light, sorted with the sprites", {-6.3f, -4.66f}, 0.24f);
  more->anchor = TextAnchor::MiddleLeft;
  auto* turned = Label("at any angle", {7.4f, -4.64f}, 0.3f, Color::FromHex("#ffd166"), true);
  // The area is a local passed by reference, so a builder that needs it later has to keep a copy.
  for (auto& b : Builders()) b(area);

  auto* director = GameObject::Create("gallery")->AddComponent<GalleryDirector>();
  director->lines = lines;
  director->trails = trails;
  director->effects = effects;
  director->spin = turned;

  // The UI list is rebuilt every frame after the toolkit's own pass (order -100) and
  // before the renderer draws it (order 100).
  bool demo = Builders().empty();
  // The hook outlives Build, so it holds copies of the area and the flag. Each call of Build adds
  // another hook.
  Application::AddHook(FramePhase::Render, [area, demo] {
    if (demo) {
      // Worked out anew each frame, so the drawing follows a resized window.
      Rect px = area.ScreenPixels();
      // The panel's header row belongs to its label.
      float header = px.height * 0.14f;
      DrawUiDemo(Rect(px.x + px.width * 0.04f, px.y + header, px.width * 0.92f, px.height - header));
    }
    DrawOverlay();
  }, -50);
}

}  // namespace Thumperoo
