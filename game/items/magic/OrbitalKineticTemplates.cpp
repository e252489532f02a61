/*
 * Builds the object trees for the platform, its rockets and the strike out of art, numbers from an
 * item row and the view at build time. Each public template pairs a name with a function that
 * makes the tree; building a platform also makes the rocket and strike templates and hands them to
 * its component. The animator controller is built once and shared. It finds nodes by path and
 * calls methods by name, so the node names, clip paths, event names and registrations here have to
 * agree.
 */
#include "game/items/magic/OrbitalKineticTemplates.h"

#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/character/PlonkoBuilder.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/magic/BossEffects.h"
#include "game/items/magic/OrbitalKinetic.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// Art is measured in pixels; dividing by this gives world units, so 95 pixels become 0.95.
constexpr float kPpu = OrbitalKineticTemplates::kPixelsPerUnit;
// Higher numbers draw on top. The crack at 24 covers the rocket at 22, hiding where its pieces
// enter the floor, and the rocket passes in front of the platform at 20.
constexpr int kOrderCrack = 18, kOrderPlatform = 20, kOrderRocket = 22, kOrderRocketCrack = 24;
constexpr int kOrderStrike = 90;  // the strike's light covers everything in the room

constexpr const char* kPlatformArt = "art/items/magic/orbital_platform.svg";

std::string Art(const char* name) { return std::string("art/items/magic/") + name + ".svg"; }

AnimationCurve Smooth(std::vector<std::pair<float, float>> points) {
  return AnimationCurve::Points(points, CurveInterpolation::Smooth);
}

// Made on the first call and shared by every glow here, so changing it for one changes them all.
std::shared_ptr<Material> Additive() {
  static auto m = [] {
    auto mat = Material::Create("orbital additive");
    mat->blend = BlendMode::Additive;
    return mat;
  }();
  return m;
}

// The position is local to the parent. The name matters for nodes that the clips animate, as they
// are found by their path of names.
GameObject* Node(const std::string& name, Transform* parent, Vector3 at = {}) {
  auto* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(at);
  return g;
}

// The pivot comes from the art's own data, so pieces drawn around a common origin line up without
// offsets.
SpriteRenderer* Picture(GameObject* g, const std::string& art, int order, const char* layer = "Default") {
  const ArtInfo& info = ItemArt::Of(art);
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(art, info.pivot, kPpu));
  sr->SetSortingLayerName(layer);
  sr->sortingOrder = order;
  return sr;
}

// Binds the event names used in the shoot clip to the platform's methods. The flag makes later
// builds skip it, so each name is registered once.
void RegisterEvents() {
  static bool done = false;
  if (done) return;
  done = true;
  AnimationEvents::Register<OrbitalKinetic>("OnShotRocketEvent", &OrbitalKinetic::OnShotRocketEvent);
  AnimationEvents::Register<OrbitalKinetic>("OnLaserDetectPlonkoStart", &OrbitalKinetic::OnLaserDetectPlonkoStart);
  AnimationEvents::Register<OrbitalKinetic>("OnLaserDetectPlonkoMiddle", &OrbitalKinetic::OnLaserDetectPlonkoMiddle);
  AnimationEvents::Register<OrbitalKinetic>("OnLaserDetectPlonkoEnd", &OrbitalKinetic::OnLaserDetectPlonkoEnd);
}

// The view the room is laid out in when the template is built.
struct View {
  float top = 5, floorTop = -3.15f, halfWidth = 8.9f;
};
View CurrentView() {
  View v;
  Camera* cam = Camera::Main();
  if (!cam) return v;
  const float size = cam->orthographicSize;
  const float y = cam->transform()->Position().y, x = cam->transform()->Position().x;
  // The casts keep the fraction, as 1920 / 1080 in whole numbers would be 1. A height of zero
  // falls back to 16:9 instead of dividing by it.
  const float aspect = Screen::height > 0 ? static_cast<float>(Screen::width) / static_cast<float>(Screen::height) : 16.0f / 9;
  v.top = y + size;
  // The floor is measured up from the bottom edge of the view, by a rise that depends on the
  // camera's size.
  v.floorTop = y - size + PlonkoBuilder::FloorRise(size);
  v.halfWidth = size * aspect;
  (void)x;
  return v;
}

std::vector<std::shared_ptr<AudioClip>> Clips(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const std::string& p : paths) out.push_back(AudioClip::Load(p));
  return out;
}

// The rocket's exhaust: flames streaming up from its tail as it falls nose first.
ParticleSystem* Exhaust(GameObject* g) {
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.loop = true;
  ps->main.playOnAwake = true;
  ps->main.startLifetime = MinMaxFloat(0.12f, 0.22f);
  ps->main.startSpeed = MinMaxFloat(1.5f, 3);
  ps->main.startSize = MinMaxFloat(0.25f, 0.4f);
  // Particles live in world space, so the falling rocket leaves them behind as a trail instead of
  // carrying them along.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // At 70 a second and lives of 0.12 to 0.22 s, roughly 8 to 15 flames are alive at once.
  ps->emission.rateOverTime = 70;
  ps->shape.shapeType = ParticleSystemShapeType::Cone;
  ps->shape.angle = 10;
  ps->shape.radius = 0.06f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color(1, 1, 0.9f, 1)}, {1.0f, Color(1, 0.5f, 0.2f, 0)}};
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve::Linear(1, 0.4f);
  ps->particleSprite = Sprite::Load("art/items/magic/flame.svg");
  ps->SetSortingLayerName("Default");
  ps->sortingOrder = kOrderRocket - 1;
  return ps;
}

GameObject* BuildRocket(const ItemRow& row) {
  auto* g = GameObject::Create("OrbitalRocket");
  auto* rocket = g->AddComponent<OSRocket>();
  rocket->kineticType = OrbitalKineticType::Rocket;
  Transform* t = g->transform();
  // Tail, band and nose: once it is stuck, the pieces below the floor are put away.
  for (const char* piece : {"orbital_rocket_tail", "orbital_rocket_band", "orbital_rocket_nose"}) {
    // All three pieces sit at the rocket's origin and take their places from their pivots. The
    // loop's order is the order of rocketParts, tail first.
    auto* p = Node(piece, t);
    Picture(p, Art(piece), kOrderRocket);
    rocket->rocketParts.emplace_back(p);
  }
  // Where the floor meets it: below the tail when it went deep, below the band when not.
  const ArtInfo& band = ItemArt::Of(Art("orbital_rocket_band"));
  // The band's top edge is where the tail ends, so the band's art alone gives the heights of both
  // cracks.
  const float tailBottom = band.Point("top").y / kPpu, bandBottom = band.Point("bottom").y / kPpu;
  auto* crack0 = Node("Crack0", t, {0, tailBottom, 0});
  Picture(crack0, Art("orbital_crack"), kOrderRocketCrack);
  auto* crack1 = Node("Crack1", t, {0, bandBottom, 0});
  Picture(crack1, Art("orbital_crack"), kOrderRocketCrack);
  // A negative x scale mirrors the same art, and the slight stretch makes the second crack look
  // different from the first.
  crack1->transform()->SetLocalScale({-1.15f, 1.1f, 1});
  rocket->cracks = {crack0, crack1};
  auto* exhaust = Node("Exhaust", t, {0, 0.62f, 0});
  Exhaust(exhaust);
  rocket->effect1 = exhaust;
  auto* glow = Node("Glow", t, {0, 0.55f, 0});
  auto* glowSprite = glow->AddComponent<SpriteRenderer>(Sprite::Load("art/fx/circle_soft.svg"));
  glowSprite->sharedMaterial = Additive();
  glowSprite->color = Color(1, 0.6f, 0.25f, 0.7f);
  glowSprite->SetSortingLayerName("Default");
  glowSprite->sortingOrder = kOrderRocket - 2;
  glow->transform()->SetLocalScale({0.7f, 0.9f, 1});
  rocket->effect2 = glow;
  rocket->explosionFX = BossEffects::RocketBlast();
  rocket->explodeSFX = Clips(row.Sounds("rocketBlast"));
  (void)kOrderCrack;
  return g;
}

GameObject* BuildStrike(const ItemRow& row) {
  auto* g = GameObject::Create("OrbitalStrike");
  auto* strike = g->AddComponent<OSRocket>();
  strike->kineticType = OrbitalKineticType::OribitalKinetic;
  Transform* t = g->transform();
  auto* beam = Node("Beam", t);
  auto* beamSprite = Picture(beam, Art("strike_beam"), kOrderStrike, "Foreground");
  beamSprite->color = Color(1, 1, 1, 0.92f);
  strike->beam = beam->transform();
  // The height of one beam picture in units: art 128 pixels tall would give 1.28, the field's
  // default.
  strike->beamTileHeight = ItemArt::Of(Art("strike_beam")).size.y / kPpu;
  strike->effect1 = beam;
  auto* head = Node("Head", t);
  auto* glow = head->AddComponent<SpriteRenderer>(Sprite::Load("art/fx/circle_soft.svg"));
  glow->sharedMaterial = Additive();
  glow->color = Color(0.55f, 0.97f, 1, 1);
  glow->SetSortingLayerName("Foreground");
  glow->sortingOrder = kOrderStrike + 1;
  head->transform()->SetLocalScale({3.2f, 3.2f, 1});
  auto* core = Node("Core", t);
  auto* coreSprite = Picture(core, Art("strike_core"), kOrderStrike + 2, "Foreground");
  (void)coreSprite;
  strike->effect2 = head;
  // The strike has a single piece and no cracks, so code shared with the rocket has to cope with
  // an empty crack list.
  strike->rocketParts = {core};
  strike->explosionFX = BossEffects::StrikeBlast();
  strike->explodeSFX = Clips(row.Sounds("strikeBlast"));
  return g;
}

// The view is read once here, so heights and edges are fixed for this platform; a later change of
// camera or screen size does not move them.
GameObject* BuildPlatform(const ItemRow& row) {
  RegisterEvents();
  const View view = CurrentView();
  auto* g = GameObject::Create("OrbitalKinetic");
  auto* ok = g->AddComponent<OrbitalKinetic>();
  Transform* root = g->transform();

  const ArtInfo& info = ItemArt::Of(kPlatformArt);
  const float platformY = view.top - row.Float("belowTop", OrbitalKineticTemplates::kBelowTop);
  // The root stays at the origin and this child carries the height. With the default view that is
  // 5 - 1.05 = 3.95.
  auto* platform = Node("Platform", root, {0, platformY, 0});
  auto* grab = platform->AddComponent<BoxCollider2D>();
  grab->SetSize({info.size.x / kPpu * 0.95f, info.size.y / kPpu * 0.85f});
  grab->SetIsTrigger(true);
  platform->AddComponent<OrbitalKineticDragable>();
  // The picture is a child of its own, so the clips can bob and kick it without overwriting the
  // dragged position or shifting the launch and laser points.
  auto* art = Node("Art", platform->transform());
  Picture(art, kPlatformArt, kOrderPlatform);
  const Vector3 launch = info.PointInUnits("launch", kPpu);
  const Vector3 laser = info.PointInUnits("laser", kPpu);
  auto* flash = Node("Flash", art->transform(), launch);
  auto* flashSprite = flash->AddComponent<SpriteRenderer>(Sprite::Load("art/fx/flash.svg"));
  flashSprite->sharedMaterial = Additive();
  flashSprite->color = Color(1, 0.85f, 0.6f, 1);
  flashSprite->sortingOrder = kOrderPlatform + 1;
  flash->transform()->SetLocalScale({0.9f, 0.9f, 1});
  flash->SetActive(false);

  auto* start = Node("RocketStart", platform->transform(), launch);
  // The floor's height as seen from the platform: -3.15 - 3.95 = -7.1 by default. The rocket's end
  // is then at -7.1 + 0.95 = -6.15, which is -2.2 in the room. As children of the platform, the
  // end points follow it sideways.
  const float floorLocal = view.floorTop - platformY;
  auto* end = Node("RocketEnd", platform->transform(),
                   {0, floorLocal + row.Float("rocketEndOverFloor", OrbitalKineticTemplates::kRocketEndOverFloor), 0});
  auto* okStart = Node("StrikeStart", platform->transform(), launch);
  auto* okEnd = Node("StrikeEnd", platform->transform(), {0, floorLocal, 0});

  auto* group = Node("LaserGroup", platform->transform(), laser);
  auto* beam = Node("Beam", group->transform());
  SpriteRenderer* beamSprite = Picture(beam, Art("orbital_laser"), 0);
  auto* mark = Node("Mark", group->transform());
  SpriteRenderer* markSprite = Picture(mark, Art("target_mark"), 0);
  mark->transform()->SetLocalScale({1.3f, 1.3f, 1});
  group->SetActive(false);

  // The screen's edges, for rockets whose start has been dragged out of sight.
  const float edge = view.halfWidth - row.Float("edgeInset", 0.9f);
  // Both edge points hang from the root, not the platform, so dragging leaves them in place. By
  // default they stand at 8.9 - 0.9 = 8 units either side of the centre.
  auto* minPoint = Node("Min", root, {-edge, platformY, 0});
  auto* maxPoint = Node("Max", root, {edge, platformY, 0});

  auto* animator = g->AddComponent<Animator>();
  animator->SetController(OrbitalKineticTemplates::PlatformController());

  ok->anim = animator;
  ok->laser1 = beamSprite;
  ok->laser2 = markSprite;
  ok->laserGroup = group;
  ok->rocketPrefab = OrbitalKineticTemplates::Rocket(row);
  ok->okPrefab = OrbitalKineticTemplates::Strike(row);
  ok->rocketStartPoint = start->transform();
  ok->rocketEndPoint = end->transform();
  ok->okStartPoint = okStart->transform();
  ok->okEndPoint = okEnd->transform();
  ok->min = minPoint->transform();
  ok->max = maxPoint->transform();
  ok->platform = platform->transform();
  // For each of these numbers the field's own default is passed as the fallback for the row's
  // value.
  ok->maxRocketShoot = row.Int("maxRocketShoot", ok->maxRocketShoot);
  ok->rocketDamage = row.Int("rocketDamage", ok->rocketDamage);
  ok->osDamage = row.Int("osDamage", ok->osDamage);
  ok->chargeTime = row.Float("chargeTime", ok->chargeTime);
  ok->aim = AudioClip::Load(row.Sound("aim"));
  ok->fire = AudioClip::Load(row.Sound("fire"));
  ok->orbit_Explosion = AudioClip::Load(row.Sound("charge"));
  return g;
}

}  // namespace

// The row is captured by value, so the template can still build after the caller's row is gone.
Template OrbitalKineticTemplates::Platform(const ItemRow& row) {
  return Template{row.String("template", "OrbitalKinetic"), [row] { return BuildPlatform(row); }};
}

Template OrbitalKineticTemplates::Rocket(const ItemRow& row) {
  return Template{"OrbitalRocket", [row] { return BuildRocket(row); }};
}

Template OrbitalKineticTemplates::Strike(const ItemRow& row) {
  return Template{"OrbitalStrike", [row] { return BuildStrike(row); }};
}

const std::shared_ptr<AnimatorController>& OrbitalKineticTemplates::PlatformController() {
  static const std::shared_ptr<AnimatorController> ctrl = [] {
    // Paths run from the object with the animator, through the names given in BuildPlatform;
    // renaming a node there means changing it here too.
    const std::string art = "Platform/Art", mark = "Platform/LaserGroup/Mark", beam = "Platform/LaserGroup/Beam",
                      flash = "Platform/Art/Flash";
    // The first and last keys of each idle curve are equal, so the 2.4 s loop repeats without a
    // jump.
    auto idle = AnimationClip::Create("Idle", 2.4f, true);
    idle->SetPosition(art, {}, Smooth({{0, 0}, {1.2f, 0.07f}, {2.4f, 0}}));
    idle->SetRotation(art, Smooth({{0, 0}, {0.6f, 1.2f}, {1.8f, -1.2f}, {2.4f, 0}}));
    idle->SetActive(flash, {{0, false}});

    // The shot: the mark drops onto the character and locks on, the beam lights, the
    // rocket leaves with a kick of the platform.
    auto shoot = AnimationClip::Create(OrbitalKinetic::kShoot, 1.4f, false);
    // The mark shrinks from 2.2 to 1.2 in 0.35 s, pulses twice and settles at 1.3, the scale it
    // was built with.
    AnimationCurve lock = Smooth({{0, 2.2f}, {0.35f, 1.2f}, {0.55f, 1.45f}, {0.75f, 1.2f}, {0.95f, 1.4f}, {1.05f, 1.3f}});
    shoot->SetScale(mark, lock, lock);
    shoot->SetRotation(mark, AnimationCurve::Linear(0, 90, 0.35f, 0));
    // The beam flickers before it holds: on at 0.45 s, off at 0.55 s, on again from 0.62 s.
    shoot->SetActive(beam, {{0, false}, {0.45f, true}, {0.55f, false}, {0.62f, true}});
    shoot->SetPosition(art, {}, Smooth({{0, 0}, {1.05f, 0}, {1.12f, 0.16f}, {1.4f, 0}}));
    // Holds the picture level through the shot, in place of the idle sway.
    shoot->SetRotation(art, Smooth({{0, 0}, {1.4f, 0}}));
    // The flash lights at 1.05 s, together with the launch event and the start of the kick, and
    // lasts 0.15 s.
    shoot->SetActive(flash, {{0, false}, {1.05f, true}, {1.2f, false}});
    shoot->AddEvent(0, "OnLaserDetectPlonkoStart");
    shoot->AddEvent(0.45f, "OnLaserDetectPlonkoMiddle");
    // Aiming ends 0.05 s before the rocket leaves, so keep this event ahead of the launch when
    // changing the timing.
    shoot->AddEvent(1.0f, "OnLaserDetectPlonkoEnd");
    shoot->AddEvent(1.05f, "OnShotRocketEvent");

    auto c = AnimatorController::Create();
    c->AddTrigger(OrbitalKinetic::kShoot);
    c->AddState("Idle", idle);
    c->AddState(OrbitalKinetic::kShoot, shoot);
    // The shot is entered from Idle alone and left when its clip has played through, so a trigger
    // during a shot does not restart it.
    c->AddTransition("Idle", OrbitalKinetic::kShoot).If(OrbitalKinetic::kShoot);
    c->AddTransition(OrbitalKinetic::kShoot, "Idle").ExitTime(1);
    return c;
  }();
  return ctrl;
}

}  // namespace Thumperoo
