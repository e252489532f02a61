/*
 * Assembles the voodoo doll, its needles and the kill panel from code and offers each as a
 * template with a factory. The builders read sizes, damage, positions and sounds from the item's
 * table row and use a default where the row has none. BuildDoll hangs the head and both arms on
 * the body's handle through BuildRegion, then fills in the doll component's references. The
 * panel's clips reach its nodes by path, so the names given in BuildKillPanel and the paths in
 * PanelClip have to change together.
 */
#include "game/items/magic/VodooTemplates.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Ui.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/magic/UIVodooDoll.h"
#include "game/items/magic/VodooDoll.h"
#include "game/items/magic/VodooDollRegions.h"
#include "game/items/magic/VodooNeedle.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr const char* kArt = "art/items/magic/";
// On the "Default" layer, under the character (60 and up).
constexpr int kThread = 38, kArm = 39, kBody = 40, kHead = 41, kMark = 42, kNeedle = 46, kIdle = 36;
constexpr int kTalisman = 105;  // on the torso (100), under the hands and the head

const ItemRow& Row() {
  // If the item is not in the table, this empty row is used, so the builders can read it without a
  // null test and end up with their defaults.
  static const ItemRow none;
  const ItemRow* row = ItemTable::Build().Find(VodooTemplates::kItemId);
  return row ? *row : none;
}

std::string Art(const std::string& file) { return std::string(kArt) + file; }

Vector2 Vec(const ItemRow& row, const char* key, Vector2 fallback) {
  const auto& t = row.tuning;
  // A missing key is normal and falls back quietly; a key of the wrong shape is logged first.
  // Entries after the second are ignored, so [1, 2, 3] gives {1, 2}.
  if (!t.contains(key)) return fallback;
  const auto& v = t[key];
  if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) {
    Debug::LogError("item ", row.id, ": \"", key, "\" is not a point [x, y]; the default is used");
    return fallback;
  }
  return {v[0].get<float>(), v[1].get<float>()};
}

std::shared_ptr<AudioClip> Sound(const ItemRow& row, const char* key, const char* fallback) {
  std::string path = row.Sound(key);
  // A path from the row is used as it stands, while the fallback is relative to the sounds folder:
  // "magic/voodoo_drag.ogg" loads "sounds/magic/voodoo_drag.ogg".
  return AudioClip::Load(path.empty() ? std::string("sounds/") + fallback : path);
}

GameObject* Child(const std::string& name, Transform* parent, Vector2 at = {}, float z = 0) {
  auto* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition({at.x, at.y, z});
  return g;
}

// The art at `scale` times its size, on its manifest pivot.
SpriteRenderer* Look(GameObject* g, const std::string& path, int order, float scale,
                     const std::shared_ptr<Material>& material = nullptr) {
  // The last argument is pixels per world unit. At scale 1.3 it is about 76.9, so 100 px of art
  // cover 1.3 units, the same ratio that BuildDoll uses to place points read from the art.
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(path, ItemArt::Of(path).pivot, 100 / scale));
  sr->sortingOrder = order;
  // The pieces hold the same material object, so a value set on it through the doll shows on all
  // of them at once.
  if (material) sr->sharedMaterial = material;
  return sr;
}

Vector2 Mirror(Vector2 v) { return {-v.x, v.y}; }

// A region of the doll: its listener on `region`, its handle (the picture, the trigger
// and the stab marks) under it, a thread from the region's place to the handle.
struct Region {
  GameObject* region;
  GameObject* handle;
  VodooDollMask* mask;
};

std::vector<Vector2> Mirrored(std::vector<Vector2> marks) {
  for (auto& m : marks) m = Mirror(m);
  return marks;
}

Region BuildRegion(const std::string& name, Transform* parent, Vector2 at, VodooPart part, float z,
                   const std::vector<Vector2>& rightMarks, const std::vector<Vector2>& leftMarks, float scale,
                   const std::shared_ptr<Material>& material) {
  Region r{};
  r.region = Child(name, parent, at);
  // Only the handle gets the z offset and only the handle is pulled. The region object keeps its
  // place on the parent, which gives the thread its fixed end.
  r.handle = Child("Handle", r.region->transform(), {}, z);
  // VodooNeedle's ray test looks for this layer alone. Without it a dragged needle would not stop
  // at the doll's edge.
  r.handle->SetLayer(LayerMask::NameToLayer("VodooDoll"));
  r.mask = r.handle->AddComponent<VodooDollMask>();
  r.mask->part = part;
  // A needle from the right leans with its head up to the right (30 degrees), one from
  // the left the other way: each enters along its own slant.
  const Vector2 entryRight{0.25f, 0.43f};
  for (int side = 0; side < 2; ++side) {
    auto& marks = side == 0 ? r.mask->marks_Right : r.mask->marks_Left;
    const auto& at = side == 0 ? rightMarks : leftMarks;
    for (size_t i = 0; i < at.size(); ++i) {
      Vector2 p = at[i];
      auto* mark = Child(std::string(side == 0 ? "Mark R" : "Mark L") + std::to_string(i + 1), r.handle->transform(), p);
      Look(mark, Art("voodoo_mark.svg"), kMark, scale, material);
      // MarkPosition takes the mark's first child as the entry point, so nothing may be added to
      // the mark before this one. The entry lies about 0.5 units out, and atan(0.25 / 0.43) is
      // about 30 degrees from upright, matching the default needle tilt.
      Child("Entry", mark->transform(), side == 0 ? entryRight : Mirror(entryRight));
      mark->SetActive(false);
      marks.emplace_back(mark->transform());
    }
  }
  // The listener goes on the region and not on the handle, because FollowLine draws point 0 at the
  // listener's own transform. On the handle both ends of the thread would coincide.
  auto* listener = r.region->AddComponent<VodooDollDragListener>();
  listener->vodooPart = part;
  listener->target = r.handle->transform();
  auto* thread = Child("Thread", r.region->transform());
  auto* line = thread->AddComponent<LineRenderer>();
  line->startWidth = line->endWidth = 0.07f;
  line->startColor = line->endColor = Color::FromHex("#7a5634");
  line->sortingOrder = kThread;
  line->SetPositionCount(2);
  listener->lineRenderer = line;
  return r;
}

ParticleSystem* Motes(Transform* parent) {
  auto* g = Child("Idle Motes", parent, {0, 0.3f});
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/circle_soft.svg");
  ps->sortingOrder = kIdle;
  ps->sharedMaterial = Material::Create("VoodooMotes");
  ps->sharedMaterial->blend = BlendMode::Additive;
  ps->main.loop = true;
  ps->main.playOnAwake = true;
  ps->main.duration = 1;
  ps->main.startLifetime = MinMaxFloat(1.2f, 2.0f);
  ps->main.startSpeed = MinMaxFloat(0.15f, 0.4f);
  ps->main.startSize = MinMaxFloat(0.12f, 0.28f);
  ps->main.startColor = MinMaxColor::OneOf({Color::FromHex("#b77bff"), Color::FromHex("#ff7ad2"), Color::FromHex("#8f6bff")});
  ps->main.gravityModifier = -0.05f;
  // In world space, motes already in the air stay where they are when the doll is moved.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 50;
  // At 12 a second and a life of at most 2 s about 24 motes are alive at once, well under the cap
  // of 50.
  ps->emission.rateOverTime = 12;
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 1.3f;
  ps->colorOverLifetime.enabled = true;
  // Each mote fades in over the first 30% of its life and out over the rest, so none pops in or
  // out.
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color(1, 1, 1, 0)}, {0.3f, Color(1, 1, 1, 0.8f)}, {1.0f, Color(1, 1, 1, 0)}};
  // The object is left inactive, so playOnAwake takes effect only once it is switched on.
  g->SetActive(false);
  return ps;
}

ParticleSystem* DeathPuff(Transform* parent) {
  auto* g = Child("Death Puff", parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/smoke_puff.svg");
  ps->sortingOrder = 150;
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  ps->main.duration = 0.4f;
  ps->main.startLifetime = MinMaxFloat(0.7f, 1.2f);
  ps->main.startSpeed = MinMaxFloat(0.6f, 1.8f);
  ps->main.startSize = MinMaxFloat(0.6f, 1.1f);
  ps->main.startColor = MinMaxColor::OneOf({Color::FromHex("#5b3f8f"), Color::FromHex("#8a64d6"), Color::FromHex("#3b2c55")});
  ps->main.gravityModifier = -0.15f;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 40;
  // Nothing is emitted over time: the whole puff is the single burst of 14 to 18 at time 0, and it
  // waits to be played since playOnAwake is off.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(0, 14, 18)};
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 0.7f;
  ps->limitVelocityOverLifetime.enabled = true;
  ps->limitVelocityOverLifetime.drag = 2;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve{{0.0f, 0.5f}, {0.4f, 1.0f}, {1.0f, 1.4f}};
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color(1, 1, 1, 0.9f)}, {0.6f, Color(1, 1, 1, 0.55f)}, {1.0f, Color(1, 1, 1, 0)}};
  return ps;
}

GameObject* BuildDoll() {
  const ItemRow& row = Row();
  // This one factor sets the doll's picture sizes, its colliders and the conversion from art
  // pixels. The talisman does not follow it and is drawn at scale 1.
  const float k = row.Float("scale", 1.3f);
  auto* g = GameObject::Create("VodooDoll");
  auto* doll = g->AddComponent<VodooDoll>();
  doll->maxNeedle = row.Int("maxNeedle", 10);
  doll->damagePercent = row.Int("damagePercent", 10);
  doll->damage = row.Int("damage", 60);
  doll->critDamage = row.Int("critDamage", 3000);
  const Vector2 hold = Vec(row, "hold", {0, 3.8f});
  doll->plonkoPosition = {hold.x, hold.y, 0};
  doll->targetPointHead = Vec(row, "headHold", {0, 5.25f});
  doll->targetAfterPlonkoDead = Vec(row, "deadHold", {0, 2.4f});
  doll->material = Material::Create("VoodooDoll");
  doll->material->SetColor("_EdgeColor", Color::FromHex("#c77dff"));
  doll->talismanMaterial = Material::Create("VoodooTalisman");
  doll->talismanMaterial->SetColor("_EdgeColor", Color::FromHex("#ff6b6b"));
  doll->talismanMaterial->SetFloat("_fade", 0);

  const std::string bodyArt = Art("voodoo_body.svg"), headArt = Art("voodoo_head.svg"), armArt = Art("voodoo_hand.svg");
  const ArtInfo& body = ItemArt::Of(bodyArt);
  const float unit = k / 100;  // art px to world units
  // The body, and on it the head and the arms: pulling the body pulls the whole doll.
  const std::vector<Vector2> bodyMarks{{0.35f, 0.4f}, {0.45f, 0}, {0.25f, -0.45f}, {0.1f, 0.15f}};
  // The left-hand marks are the right-hand ones with x negated: {0.35, 0.4} becomes {-0.35, 0.4}.
  // The body therefore takes four needles from each side.
  Region torso = BuildRegion("Body", g->transform(), {}, VodooPart::Body, 0, bodyMarks, Mirrored(bodyMarks), k,
                             doll->material);
  // The sorting orders put the head over the body, the body over the arms and the threads behind
  // them all, so the shoulder ends of the arms are covered.
  Look(torso.handle, bodyArt, kBody, k, doll->material);
  auto* bodyBox = torso.handle->AddComponent<BoxCollider2D>();
  // The box was sized for a scale of 1.3, and dividing by that keeps the fit at others: 1.35 by
  // 1.45 at 1.3, twice that at 2.6.
  bodyBox->SetSize({1.35f * k / 1.3f, 1.45f * k / 1.3f});
  // As a trigger it reports the needle's tip to OnTriggerEnter2D without pushing the needle away.
  bodyBox->SetIsTrigger(true);

  // Points from the art are in pixels. At scale 1.3 a pixel is 0.013 units, so the default neck is
  // 0.74 up, and the head's region, 44 px higher, sits at about 1.31.
  const Vector2 neck = body.Point("neck", {0, 57}) * unit;
  const std::vector<Vector2> headMarks{{0.3f, 0.35f}, {0.5f, 0.05f}, {0.25f, -0.3f}};
  // The head hangs on the torso's handle, not on its region, so that it goes along when the body
  // is pulled. Its z of -0.02, against -0.01 for the arms and 0 for the body, keeps the
  // overlapping pieces at different depths.
  Region head = BuildRegion("Head", torso.handle->transform(), neck + Vector2{0, 44 * unit}, VodooPart::Head, -0.02f,
                            headMarks, Mirrored(headMarks), k, doll->material);
  Look(head.handle, headArt, kHead, k, doll->material);
  auto* headCircle = head.handle->AddComponent<CircleCollider2D>();
  headCircle->SetRadius(0.56f * k);
  headCircle->SetIsTrigger(true);

  // The doll's own left hand is on the right of the screen, as it faces the room.
  const float armTilt = 25;
  const Vector2 mitt = ItemArt::Of(armArt).Point("mitt", {42, 0}) * unit;
  for (int side = 0; side < 2; ++side) {
    const bool screenRight = side == 0;
    const float sx = screenRight ? 1.0f : -1.0f;
    const Vector2 shoulder = body.Point(screenRight ? "shoulder_right" : "shoulder_left", {sx * 38, 35}) * unit;
    // The mitt, where the arm (drawn pointing out from the shoulder) ends once tilted down.
    const float r = armTilt * Mathf::Deg2Rad;
    // The handle itself is not turned, only the picture under it, so the collider and the marks
    // need the mitt's position after the tilt. With the default 42 px at scale 1.3 the arm is
    // 0.546 long, and 25 degrees down puts the mitt at x = 0.49 (negative on the left) and y =
    // -0.23.
    const Vector2 hand{sx * mitt.x * std::cos(r), -mitt.x * std::sin(r)};
    Region arm = BuildRegion(screenRight ? "LeftHand" : "RightHand", torso.handle->transform(), shoulder,
                             screenRight ? VodooPart::LeftHand : VodooPart::RightHand, -0.01f,
                             {hand + Vector2{0.1f, 0.1f}, hand + Vector2{-0.06f, 0.16f}},
                             {hand + Vector2{-0.1f, 0.1f}, hand + Vector2{0.06f, 0.16f}}, k, doll->material);
    auto* look = Child("Arm", arm.handle->transform());
    // A negative angle turns clockwise, so the arm on the right of the screen gets -25 and the one
    // on the left +25; both then point down and outward.
    look->transform()->SetLocalEulerAngles({0, 0, -sx * armTilt});
    SpriteRenderer* sr = Look(look, armArt, kArm, k, doll->material);
    // The art is drawn for the right of the screen and mirrored for the left.
    sr->flipX = !screenRight;
    auto* c = arm.handle->AddComponent<CircleCollider2D>();
    c->SetRadius(0.3f * k);
    c->SetOffset(hand);
    c->SetIsTrigger(true);
  }

  auto* talisman = Child("Talisman", g->transform(), {0, 2.6f});
  const std::string talismanArt = Art("talisman.svg");
  Look(talisman, talismanArt, kTalisman, 1.0f, doll->talismanMaterial);
  doll->talisman = talisman->transform();
  // The start point is a sibling of the talisman and not its child, so it stays put while the
  // talisman moves and can be returned to.
  doll->talismanStartPos = Child("Talisman Start", g->transform(), {0, 2.6f})->transform();
  // The drag listeners shift this by the same steps as the handle being pulled, which passes the
  // finger's movement on to the doll.
  doll->dragTarget = Child("Drag Target", g->transform())->transform();
  doll->spawnNeedlePosition = Child("Needle Spot", g->transform(), Vec(row, "needleAt", {2.3f, -0.1f}), -0.5f)->transform();
  doll->needlePrefab = VodooTemplates::Needle();
  doll->idleParticle = Motes(g->transform());
  doll->deadEffect = DeathPuff(g->transform());

  doll->dragPlonkoClip = Sound(row, "drag", "magic/voodoo_drag.ogg");
  doll->dollAppearClip = Sound(row, "appear", "magic/voodoo_appear.ogg");
  doll->plonkoFlyClip = Sound(row, "fly", "magic/voodoo_fly.ogg");
  doll->dollDisappearClip = Sound(row, "disappear", "magic/voodoo_disappear.ogg");
  doll->dollFuluClip = Sound(row, "talisman", "magic/voodoo_talisman.ogg");
  for (const std::string& s : row.Sounds("needle")) doll->dollNeedleClips.push_back(AudioClip::Load(s));
  // The three stock clips are used only when the row lists no needle sounds. A row with a single
  // sound gets just that one, not a mix.
  if (doll->dollNeedleClips.empty())
    for (int i = 1; i <= 3; ++i)
      doll->dollNeedleClips.push_back(AudioClip::Load("sounds/magic/voodoo_needle_0" + std::to_string(i) + ".ogg"));
  return g;
}

GameObject* BuildNeedle() {
  const ItemRow& row = Row();
  const float k = row.Float("needleScale", 1.3f);
  auto* g = GameObject::Create("VodooNeedle");
  // Its own body (weightless, touching nothing), so its tip's trigger meets the doll's.
  auto* rb = g->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetAngularDrag(0);
  auto* grab = g->AddComponent<BoxCollider2D>();
  // Wider than the steel, so a finger finds it.
  grab->SetSize({0.6f, 1.55f * k / 1.3f});
  // The needle's origin is at its point and the shaft runs up from there. At scale 1.3 the box
  // covers y from 0.225 to 1.775, so the finger holds the shaft and not the tip.
  grab->SetOffset({0, 1.0f * k / 1.3f});
  grab->SetIsTrigger(true);
  auto* needle = g->AddComponent<VodooNeedle>();
  auto* look = Child("Look", g->transform());
  const std::string art = Art("voodoo_needle.svg");
  needle->renderer = Look(look, art, kNeedle, k);
  // OnEnable picks one of these at random and replaces the look set above, so the plain art also
  // has to be in the list to be drawn.
  needle->sprite = {art, Art("voodoo_needle_blue.svg"), Art("voodoo_needle_gold.svg")};
  auto* tip = Child("Tip", g->transform(), {0, 0.04f});
  auto* tipCircle = tip->AddComponent<CircleCollider2D>();
  // The circle is kept small so that the region chosen is the one under the point, not one the
  // shaft passes over.
  tipCircle->SetRadius(0.08f);
  tipCircle->SetIsTrigger(true);
  needle->target = tip->AddComponent<VodooNeedleDetectTarget>();
  // isLeft starts out false and DetectLeftRightSide turns the needle only when the side changes.
  // The starting rotation must therefore be the right-hand lean, -angle, or a needle that stays on
  // the right would never get it.
  needle->angle = row.Float("needleTilt", 30);
  // Handed out on the right of the doll: leaning in from the right.
  g->transform()->SetLocalEulerAngles({0, 0, -needle->angle});
  return g;
}

// ---- the kill panel

RectTransform* Node(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 pos, Vector2 size) {
  auto* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

Image* Picture(RectTransform* rt, const std::string& sprite, Color c = Color::white()) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->sprite = sprite;
  img->color = c;
  // Pictures let taps through, so they reach the dim on the root.
  img->raycastTarget = false;
  return img;
}

using Keys = std::vector<std::pair<float, float>>;

// One face of the panel: the screen pops in, the organ beats, the needle is driven home
// with a flash, the organ jolts, and the panel closes.
std::shared_ptr<AnimationClip> PanelClip(const std::string& name, const std::string& organ, Vector2 into) {
  // kHit is the moment shared by the needle's arrival, the flash, the burst, the jolt and the crit
  // sound. It has to stay later than the fixed keys before it, the last at 1.28, and early enough
  // for the burst, which ends 0.55 s after it, to finish before the closing starts at 2.45.
  constexpr float kEnd = 2.8f, kHit = 1.35f;
  auto clip = AnimationClip::Create(name, kEnd);
  // The empty path is the clip's own object, here the root with the dim: it darkens to 0.8 and
  // clears again by the end.
  clip->SetAlpha("", AnimationCurve::Points(Keys{{0, 0}, {0.25f, 0.8f}, {2.45f, 0.8f}, {kEnd, 0}}), "uiColor");
  auto pop = AnimationCurve::Points(Keys{{0, 0.2f}, {0.18f, 1.08f}, {0.3f, 1}, {2.45f, 1}, {2.75f, 0}});
  clip->SetScale("Screen", pop, pop);
  // Two soft beats peak at 0.6 and 1.0 s. The hit then swells the organ to 1.14, squeezes it to
  // 0.93 and lets it settle at 1.8 s.
  Keys beat{{0, 1}, {0.5f, 1}, {0.6f, 1.07f}, {0.72f, 1}, {0.9f, 1}, {1.0f, 1.07f}, {1.12f, 1}, {kHit, 1},
            {kHit + 0.08f, 1.14f}, {kHit + 0.25f, 0.93f}, {kHit + 0.45f, 1}};
  clip->SetScale("Screen/" + organ, AnimationCurve::Points(beat), AnimationCurve::Points(beat));
  clip->SetRotation("Screen/" + organ,
                    AnimationCurve::Points(Keys{{0, 0}, {kHit, 0}, {kHit + 0.06f, -6}, {kHit + 0.14f, 5}, {kHit + 0.24f, -3},
                                                {kHit + 0.36f, 0}}));
  // The needle starts up and to the right of its goal. For the heart, with into at {20, -40}, it
  // waits at {350, 380} until 0.85 s, reaches {42, -12} at 1.28 s and covers the last 36 px or so
  // in 0.07 s.
  const Vector2 from = into + Vector2{330, 420};
  clip->SetPosition("Screen/Needle",
                    AnimationCurve::Points(Keys{{0, from.x}, {0.85f, from.x}, {1.28f, into.x + 22}, {kHit, into.x}}),
                    AnimationCurve::Points(Keys{{0, from.y}, {0.85f, from.y}, {1.28f, into.y + 28}, {kHit, into.y}}));
  // The fade-in straddles the start of the movement at 0.85 s, so the waiting needle is not seen
  // hanging there.
  clip->SetAlpha("Screen/Needle", AnimationCurve::Points(Keys{{0, 0}, {0.8f, 0}, {0.9f, 1}}), "uiColor");
  clip->SetAlpha("Screen/Flash", AnimationCurve::Points(Keys{{0, 0}, {kHit, 0}, {kHit + 0.02f, 0.85f}, {kHit + 0.3f, 0}}),
                 "uiColor");
  clip->SetAlpha("Screen/Burst", AnimationCurve::Points(Keys{{0, 0}, {kHit, 0}, {kHit + 0.02f, 1}, {kHit + 0.55f, 0}}),
                 "uiColor");
  // The burst grows over the same 0.55 s in which its alpha falls to 0, so it vanishes at its
  // largest.
  auto burst = AnimationCurve::Points(Keys{{0, 0.4f}, {kHit, 0.4f}, {kHit + 0.55f, 1.5f}});
  clip->SetScale("Screen/Burst", burst, burst);
  clip->AddEvent(0.35f, "OnPlayHeartSound");
  clip->AddEvent(kHit, "OnPlayCritSound");
  // By this time the dim is clear and the screen has shrunk to nothing, so whatever ends the
  // attack here causes no visible cut.
  clip->AddEvent(kEnd, "OnEndAttackEvent");
  return clip;
}

const std::shared_ptr<AnimatorController>& PanelController() {
  // The controller and its clips are built on the first call and shared by every panel made later.
  static std::shared_ptr<AnimatorController> c;
  if (c) return c;
  c = AnimatorController::Create();
  // The same constant names the trigger, the state and the clip, and the transitions below find
  // them by it.
  c->AddTrigger(UIVodooDoll::HEART).AddTrigger(UIVodooDoll::BRAIN);
  auto idle = AnimationClip::Create("Idle", 1, true);
  c->AddState("Idle", idle);
  // The needle goes into the heart's left ventricle, and into the top of the brain.
  c->AddState(UIVodooDoll::HEART, PanelClip(UIVodooDoll::HEART, "Heart", {20, -40}));
  c->AddState(UIVodooDoll::BRAIN, PanelClip(UIVodooDoll::BRAIN, "Brain", {40, 40}));
  // Starting from any state, the trigger works whether the panel is idle or still in another clip.
  c->AddAnyStateTransition(UIVodooDoll::HEART).If(UIVodooDoll::HEART);
  c->AddAnyStateTransition(UIVodooDoll::BRAIN).If(UIVodooDoll::BRAIN);
  return c;
}

GameObject* BuildKillPanel() {
  const ItemRow& row = Row();
  // The root has no parent yet. Anchors from 0 to 1 with no extra size make it fill the canvas
  // that KillPanelOn puts it under.
  auto* root = Node(nullptr, "UIVodooDoll", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  // The dim takes every tap while the panel is up.
  auto* dim = root->gameObject()->AddComponent<Image>();
  dim->color = Color(0.05f, 0.02f, 0.1f, 0);
  dim->raycastTarget = true;
  auto* screen = Node(root->transform(), "Screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {640, 640});
  auto* heart = Node(screen->transform(), "Heart", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  Picture(heart, Art("xray_heart.svg"));
  auto* brain = Node(screen->transform(), "Brain", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  Picture(brain, Art("xray_brain.svg"));
  // The pivot is about 5 px above the lower end of the 388 px picture, so the position curve
  // places the needle's point and the rotation turns around it.
  auto* needle = Node(screen->transform(), "Needle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.013f}, {}, {62, 388});
  // The needle, the flash and the burst start at alpha 0, so they stay unseen until a clip raises
  // them.
  Picture(needle, Art("voodoo_needle.svg"), Color(1, 1, 1, 0));
  needle->transform()->SetLocalEulerAngles({0, 0, -35});
  // With stretched anchors the size is a difference from the parent: -40 makes the flash 600 by
  // 600 inside the 640 screen, 20 px in on each side.
  auto* flash = Node(screen->transform(), "Flash", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-40, -40});
  Picture(flash, "", Color(1, 0.95f, 1, 0));
  auto* burst = Node(screen->transform(), "Burst", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {320, 320});
  Picture(burst, "art/fx/ops/burst_star_pink.svg", Color(1, 1, 1, 0));

  auto* panel = root->gameObject()->AddComponent<UIVodooDoll>();
  auto* animator = root->gameObject()->AddComponent<Animator>();
  animator->SetController(PanelController());
  panel->animator = animator;
  panel->heartContent = heart->gameObject();
  panel->brainContent = brain->gameObject();
  panel->dollXrayClip = Sound(row, "xray", "magic/voodoo_xray.ogg");
  panel->dollCritClip = Sound(row, "crit", "magic/voodoo_crit.ogg");
  panel->plonkoHurt = Sound(row, "cry", "voice/hurt_melee/yeow.ogg");
  return root->gameObject();
}

}  // namespace

const Template& VodooTemplates::Doll() {
  // The template is made on the first call and kept, so the returned reference stays valid. It
  // holds only the way to build a doll.
  static const Template t{"VodooDoll", [] { return BuildDoll(); }};
  return t;
}

const Template& VodooTemplates::Needle() {
  static const Template t{"VodooNeedle", [] { return BuildNeedle(); }};
  return t;
}

ItemPanel* VodooTemplates::KillPanelOn(Transform* canvas) {
  // The factory is called directly, so each call makes a new panel, and the caller gets null if it
  // carries no ItemPanel. An object that turned out unusable is destroyed first, so it is not left
  // in the scene.
  GameObject* g = KillPanel().GetFactory()();
  auto* panel = g ? g->GetComponent<ItemPanel>() : nullptr;
  if (!panel) {
    if (g) Object::Destroy(g);
    return nullptr;
  }
  // The world position is not kept, so the anchors lay the panel out afresh against the canvas.
  g->transform()->SetParent(canvas, false);
  return panel;
}

const Template& VodooTemplates::KillPanel() {
  static const Template t{"UIVodooDoll", [] { return BuildKillPanel(); }};
  return t;
}

}  // namespace Thumperoo
