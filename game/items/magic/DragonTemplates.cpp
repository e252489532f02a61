#include "game/items/magic/DragonTemplates.h"

#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/magic/BossEffects.h"
#include "game/items/magic/Dragon.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr float kPpu = DragonTemplates::kPixelsPerUnit;
// Behind the character (60 and up), in front of the room.
constexpr int kOrderChase = 28, kOrderWingFar = 30, kOrderWingNear = 32, kOrderBody = 34;
constexpr int kOrderFire = 64;  // the breath licks over the character, on the foreground

constexpr const char* kBodyArt = "art/items/magic/dragon.svg";
constexpr const char* kJawArt = "art/items/magic/dragon_mouth_open.svg";
constexpr const char* kWingArt = "art/items/magic/dragon_wing.svg";

// Child paths the clips write, from the root.
const std::string kBody = DragonTemplates::kBody;
const std::string kArt = DragonTemplates::kArt;
const std::string kSprite = kArt + "/Sprite";
const std::string kWingNear = kArt + "/WingNear";
const std::string kWingFar = kArt + "/WingFar";
const std::string kWingNearPicture = kWingNear + "/Picture";
const std::string kWingFarPicture = kWingFar + "/Picture";

std::shared_ptr<Material> Additive() {
  static auto m = [] {
    auto mat = Material::Create("dragon flash");
    mat->blend = BlendMode::Additive;
    return mat;
  }();
  return m;
}

AnimationCurve Smooth(std::vector<std::pair<float, float>> points) {
  return AnimationCurve::Points(points, CurveInterpolation::Smooth);
}
AnimationCurve Lin(std::vector<std::pair<float, float>> points) { return AnimationCurve::Points(points); }

// The body's path in an attack: (time, forward, up, tilt) keys.
struct Key {
  float t, x, y, tilt;
};
void BodyPath(AnimationClip& c, const std::vector<Key>& keys) {
  std::vector<std::pair<float, float>> x, y, r;
  for (const Key& k : keys) {
    x.push_back({k.t, k.x});
    y.push_back({k.t, k.y});
    r.push_back({k.t, k.tilt});
  }
  c.SetPosition(kBody, Smooth(x), Smooth(y));
  c.SetRotation(kBody, Smooth(r));
}

// Wing beats from `up` (raised, degrees) to `down` and back: the near wing leads, the
// far one follows a little behind; both foreshorten on the down stroke.
void Wings(AnimationClip& c, float lap, float up, float down) {
  c.SetRotation(kWingNear, Smooth({{0, up}, {lap * 0.45f, down}, {lap, up}}));
  c.SetScale(kWingNear, {}, Smooth({{0, 1}, {lap * 0.45f, 0.72f}, {lap, 1}}));
  c.SetRotation(kWingFar, Smooth({{0, up + 6}, {lap * 0.55f, down + 6}, {lap, up + 6}}));
  c.SetScale(kWingFar, {}, Smooth({{0, 0.86f}, {lap * 0.55f, 0.62f}, {lap, 0.86f}}));
}

void RegisterEvents() {
  static bool done = false;
  if (done) return;
  done = true;
  AnimationEvents::Register<Dragon>("OnStartChangeStateEvent", &Dragon::OnStartChangeStateEvent);
  AnimationEvents::Register<Dragon>("OnEndChangeStateEvent", &Dragon::OnEndChangeStateEvent);
  AnimationEvents::Register<Dragon>("PlayChaseEffectEvent", &Dragon::PlayChaseEffectEvent);
  AnimationEvents::Register<Dragon>("OnTakeDamageBySkill1", &Dragon::OnTakeDamageBySkill1);
  AnimationEvents::Register<Dragon>("OnPlaySoundBeforeAttack", &Dragon::OnPlaySoundBeforeAttack);
  AnimationEvents::Register<Dragon>("OnEndAttack1Event", &Dragon::OnEndAttack1Event);
  AnimationEvents::Register<Dragon>("OnEndAttack2Event", &Dragon::OnEndAttack2Event);
  AnimationEvents::Register<Dragon>("OnEndAttack3Event", &Dragon::OnEndAttack3Event);
  AnimationEvents::Register<Dragon>("OnChangeStateAttack3Event", &Dragon::OnChangeStateAttack3Event);
  AnimationEvents::Register<DragonEventListener>("EndAttackOfDragon", &DragonEventListener::EndAttackOfDragon);
}

GameObject* Node(const char* name, Transform* parent, Vector3 at = {}) {
  auto* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(at);
  return g;
}

SpriteRenderer* Picture(GameObject* g, const std::string& art, int order, const char* layer = "Default") {
  const ArtInfo& info = ItemArt::Of(art);
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(art, info.pivot, kPpu));
  sr->SetSortingLayerName(layer);
  sr->sortingOrder = order;
  return sr;
}

ParticleSystem* Breath(GameObject* g) {
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->main.loop = true;
  ps->main.playOnAwake = false;
  ps->main.duration = 1;
  ps->main.startLifetime = MinMaxFloat(0.45f, 0.7f);
  ps->main.startSpeed = MinMaxFloat(5, 7.5f);
  ps->main.startSize = MinMaxFloat(0.45f, 0.8f);
  ps->main.startRotation = MinMaxFloat(-20, 20);
  ps->main.gravityModifier = -0.25f;  // flames rise as they go
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 200;
  ps->emission.rateOverTime = 75;
  ps->shape.shapeType = ParticleSystemShapeType::Cone;
  ps->shape.angle = 16;
  ps->shape.radius = 0.12f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color(1, 1, 0.85f, 1)},
                                              {0.35f, Color(1, 0.85f, 0.55f, 1)},
                                              {0.75f, Color(1, 0.55f, 0.3f, 0.8f)},
                                              {1.0f, Color(0.6f, 0.3f, 0.25f, 0)}};
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve::Linear(0.6f, 2.3f);
  ps->rotationOverLifetime.enabled = true;
  ps->rotationOverLifetime.angularVelocity = MinMaxFloat(-90, 90);
  // The flames splash on the character; only the head is burnt by them.
  ps->collision.enabled = true;
  ps->collision.collidesWith = LayerMask::GetMask({"Player", "NoSelfCollision"});
  ps->collision.bounce = 0.15f;
  ps->collision.dampen = 0.5f;
  ps->collision.lifetimeLoss = 0.35f;
  ps->collision.radiusScale = 0.5f;
  ps->particleSprite = Sprite::Load("art/items/magic/flame.svg");
  ps->SetSortingLayerName("Foreground");
  ps->sortingOrder = kOrderFire;
  return ps;
}

GameObject* BuildDragon(const ItemRow& row) {
  RegisterEvents();
  auto* g = GameObject::Create("Dragon");
  auto* dragon = g->AddComponent<Dragon>();
  Transform* root = g->transform();

  const ArtInfo& info = ItemArt::Of(kBodyArt);
  auto* effect = Node("Effect", root);
  // The art faces right; mirrored here, so the visual root's half turn (the first post's
  // look) faces right and no turn faces left.
  auto* facing = Node("Facing", effect->transform());
  facing->transform()->SetLocalScale({-1, 1, 1});
  const float postGap = row.Float("postGap", 9.2f);
  auto* target = Node("Target", facing->transform(), {postGap, 0, 0});
  auto* body = Node("Body", facing->transform());
  auto* art = Node("Art", body->transform());

  // The wings sweep back from the shoulders (the art's wing points forward: mirrored).
  auto* wingFar = Node("WingFar", art->transform(), info.PointInUnits("wing_shoulder", kPpu) + Vector3{0.28f, 0.08f, 0});
  auto* farPicture = Node("Picture", wingFar->transform());
  farPicture->transform()->SetLocalScale({-1, 1, 1});
  SpriteRenderer* far = Picture(farPicture, kWingArt, kOrderWingFar);
  far->color = Color(0.72f, 0.66f, 0.78f, 1);  // the wing beyond, in the body's shade
  auto* sprite = Node("Sprite", art->transform());
  SpriteRenderer* bodySprite = Picture(sprite, kBodyArt, kOrderBody);
  auto* wingNear = Node("WingNear", art->transform(), info.PointInUnits("wing_shoulder", kPpu));
  auto* nearPicture = Node("Picture", wingNear->transform());
  nearPicture->transform()->SetLocalScale({-1, 1, 1});
  SpriteRenderer* nearWing = Picture(nearPicture, kWingArt, kOrderWingNear);

  // Streaks behind it while it charges.
  auto* chase = Node("Chase", body->transform(), {-1.9f, 0.1f, 0});
  Picture(chase, "art/items/magic/dragon_dash.svg", kOrderChase);
  chase->SetActive(false);

  const Vector3 mouthAt = info.PointInUnits("mouth", kPpu);
  auto* mouth = Node("Mouth", body->transform(), mouthAt);
  // The hit box at the snout; the tap target over the whole creature.
  auto* power = Node("Power", body->transform(), mouthAt + Vector3{-0.35f, -0.2f, 0});
  auto* powerCollider = power->AddComponent<CircleCollider2D>();
  powerCollider->SetRadius(0.55f);
  powerCollider->SetIsTrigger(true);
  auto* dragonPower = power->AddComponent<DragonPower>();
  auto* hit = Node("Hit", body->transform(), {0.1f, 0.35f, 0});
  auto* hitBox = hit->AddComponent<BoxCollider2D>();
  hitBox->SetSize({2.7f, 1.9f});
  hitBox->SetIsTrigger(true);
  auto* heart = Node("Heart", body->transform(), {0.1f, 0.3f, 0});
  // The health bar hangs over the dragon's middle whichever way it faces.
  auto* hpAnchor = Node("HpAnchor", root, {0.5f, -0.6f, 0});

  // The breath follows the jaw but is not turned with the art: it is aimed in the world.
  auto* fire = Node("Fire", root);
  ParticleSystem* flames = Breath(fire);
  auto* glow = Node("Glow", fire->transform());
  auto* glowSprite = glow->AddComponent<SpriteRenderer>(Sprite::Load("art/fx/circle_soft.svg"));
  glowSprite->SetSortingLayerName("Foreground");
  glowSprite->sortingOrder = kOrderFire + 1;
  glowSprite->color = Color(1, 0.7f, 0.3f, 0.9f);
  glowSprite->sharedMaterial = Additive();
  glow->transform()->SetLocalScale({0, 0, 1});
  auto* breathPlayer = fire->AddComponent<ClipPlayer>();
  breathPlayer->AddClip(DragonTemplates::BreathClip());
  fire->AddComponent<DragonEventListener>();

  auto* move = g->AddComponent<Animator>();
  move->SetController(DragonTemplates::MoveController());
  auto* state = g->AddComponent<Animator>();
  state->SetController(DragonTemplates::StateController());
  auto* source = g->AddComponent<AudioSource>();
  source->clip = AudioClip::Load(row.Sound("wings"));
  source->loop = true;
  source->volume = row.Float("wingsVolume", 0.45f);
  source->playOnAwake = true;

  dragon->target = target->transform();
  dragon->effect = effect->transform();
  dragon->model = hpAnchor->transform();
  dragon->Model = heart->transform();
  dragon->animMove = move;
  dragon->animState = state;
  dragon->chaseEffect = chase;
  dragon->dragonPower = dragonPower;
  dragon->audioSource = source;
  dragon->fire = flames;
  dragon->fireClip = breathPlayer;
  dragon->mouth = mouth->transform();
  dragon->flashSprites = {bodySprite, nearWing, far};
  // A hit lights the creature up: a brightening copy over each picture, unseen until then.
  for (SpriteRenderer* base : {bodySprite, nearWing, far}) {
    auto* overlay = Node("Flash", base->transform());
    auto* sr = overlay->AddComponent<SpriteRenderer>(base->sprite);
    sr->sharedMaterial = Additive();
    sr->SetSortingLayerName(base->SortingLayerName());
    sr->sortingOrder = base->sortingOrder + 1;
    sr->color = Color(1, 1, 1, 0);
    dragon->flashOverlays.emplace_back(sr);
  }
  dragon->attack1Effect = BossEffects::Clash();
  dragon->attack2Effect = BossEffects::Ram();
  dragon->deadEffect = BossEffects::DragonDeath();
  for (const std::string& s : row.Sounds("appear")) dragon->appearSFX.push_back(AudioClip::Load(s));
  dragon->fireSFX = AudioClip::Load(row.Sound("fire"));
  dragon->attackSFX = AudioClip::Load(row.Sound("attack"));
  dragon->deathSFX = AudioClip::Load(row.Sound("death"));
  dragon->hp = row.Int("hp", dragon->hp);
  dragon->damageAttack1 = row.Int("damageAttack1", dragon->damageAttack1);
  dragon->damageAttack2 = row.Int("damageAttack2", dragon->damageAttack2);
  dragon->damageAttack3 = row.Int("damageAttack3", dragon->damageAttack3);
  dragon->explosionPowerAttack1 = row.Float("explosionPowerAttack1", dragon->explosionPowerAttack1);
  dragon->explosionPowerAttack2 = row.Float("explosionPowerAttack2", dragon->explosionPowerAttack2);
  dragon->post = {row.Float("postX", dragon->post.x), row.Float("postY", dragon->post.y), 0};
  dragon->keepDistance = row.Float("keepDistance", dragon->keepDistance);
  return g;
}

}  // namespace

Template DragonTemplates::Dragon(const ItemRow& row) {
  return Template{row.String("template", "Dragon"), [row] { return BuildDragon(row); }};
}

const std::shared_ptr<AnimationClip>& DragonTemplates::BreathClip() {
  static const std::shared_ptr<AnimationClip> clip = [] {
    auto c = AnimationClip::Create("Breath", 2.5f, false);
    // The glow in the jaw swells with the breath and dies with it.
    AnimationCurve size = Smooth({{0, 0}, {0.15f, 2.1f}, {0.3f, 1.6f}, {0.6f, 1.9f}, {0.9f, 1.5f}, {1.2f, 2.0f},
                                  {1.5f, 1.6f}, {1.8f, 1.85f}, {2.0f, 1.4f}, {2.25f, 0}, {2.5f, 0}});
    c->SetScale("Glow", size, size);
    c->AddEvent(2.5f, "EndAttackOfDragon");
    return c;
  }();
  return clip;
}

const std::shared_ptr<AnimatorController>& DragonTemplates::MoveController() {
  static const std::shared_ptr<AnimatorController> ctrl = [] {
    auto idle = AnimationClip::Create("Idle", 1.6f, true);
    BodyPath(*idle, {{0, 0, 0, 0}, {0.8f, 0, 0.16f, 1.5f}, {1.6f, 0, 0, 0}});

    // The charge: it rears, rushes in, meets the sword at the character and is thrown back.
    auto attack1 = AnimationClip::Create(Dragon::kAttack1, 1.6f, false);
    BodyPath(*attack1, {{0, 0, 0, 0},
                        {0.35f, -0.45f, 0.32f, 10},
                        {0.68f, kCharge, 0.08f, -6},
                        {0.75f, kCharge - 0.15f, 0.12f, 0},
                        {1.0f, 1.1f, 0.55f, 16},
                        {1.6f, 0, 0, 0}});
    attack1->AddEvent(0.35f, "OnStartChangeStateEvent");
    attack1->AddEvent(0.35f, "PlayChaseEffectEvent");
    attack1->AddEvent(0.72f, "OnTakeDamageBySkill1");
    attack1->AddEvent(1.0f, "OnEndChangeStateEvent");
    attack1->AddEvent(1.6f, "OnEndAttack1Event");

    // The ram: a longer wind-up, head down into the character, a shove, back to its post.
    auto attack2 = AnimationClip::Create(Dragon::kAttack2, 1.7f, false);
    BodyPath(*attack2, {{0, 0, 0, 0},
                        {0.45f, -0.65f, 0.38f, 12},
                        {0.72f, kRam, -0.25f, -14},
                        {0.95f, kRam + 0.15f, -0.2f, -10},
                        {1.7f, 0, 0, 0}});
    attack2->AddEvent(0.45f, "OnPlaySoundBeforeAttack");
    attack2->AddEvent(0.45f, "OnStartChangeStateEvent");
    attack2->AddEvent(0.45f, "PlayChaseEffectEvent");
    attack2->AddEvent(1.0f, "OnEndChangeStateEvent");
    attack2->AddEvent(1.7f, "OnEndAttack2Event");

    // The breath: it closes in, rears, breathes for two seconds and goes back.
    auto attack3 = AnimationClip::Create(Dragon::kAttack3, 3.0f, false);
    BodyPath(*attack3, {{0, 0, 0, 0},
                        {0.5f, kBreathReach, 0.3f, 8},
                        {1.0f, kBreathReach + 0.05f, 0.25f, 5},
                        {1.5f, kBreathReach - 0.05f, 0.32f, 7},
                        {2.0f, kBreathReach + 0.05f, 0.26f, 5},
                        {2.5f, kBreathReach, 0.3f, 6},
                        {3.0f, 0, 0, 0}});
    attack3->AddEvent(0.5f, "OnChangeStateAttack3Event");
    attack3->AddEvent(3.0f, "OnEndAttack3Event");

    // Spent: it shudders, slumps and sinks while fading.
    // It comes back to its post from the blow that spent it, with about 1.5 s left.
    auto die = AnimationClip::Create(Dragon::kDie, 1.5f, false);
    die->SetPosition(kBody, Lin({{0, 0}, {0.08f, 0.08f}, {0.16f, -0.08f}, {0.24f, 0.06f}, {0.32f, -0.06f}, {0.4f, 0}}),
                     Smooth({{0, 0}, {0.4f, 0.12f}, {1.5f, -1.5f}}));
    die->SetRotation(kBody, Smooth({{0, 0}, {0.4f, 9}, {1.5f, -30}}));
    for (const std::string& part : {kSprite, kWingNearPicture, kWingFarPicture})
      die->SetAlpha(part, Smooth({{0, 1}, {0.9f, 1}, {1.5f, 0.3f}}));

    auto c = AnimatorController::Create();
    c->AddTrigger(Dragon::kAttack1).AddTrigger(Dragon::kAttack2).AddBool(Dragon::kAttack3).AddTrigger(Dragon::kDie);
    c->AddState("Idle", idle);
    c->AddState(Dragon::kAttack1, attack1);
    c->AddState(Dragon::kAttack2, attack2);
    c->AddState(Dragon::kAttack3, attack3);
    c->AddState(Dragon::kDie, die);
    // A death waits for the move under way to come back: it dies at its post.
    c->AddTransition("Idle", Dragon::kDie).If(Dragon::kDie);
    c->AddTransition("Idle", Dragon::kAttack1).If(Dragon::kAttack1);
    c->AddTransition("Idle", Dragon::kAttack2).If(Dragon::kAttack2);
    c->AddTransition("Idle", Dragon::kAttack3).If(Dragon::kAttack3);
    c->AddTransition(Dragon::kAttack1, "Idle").ExitTime(1);
    c->AddTransition(Dragon::kAttack2, "Idle").ExitTime(1);
    c->AddTransition(Dragon::kAttack3, "Idle").ExitTime(1).IfNot(Dragon::kAttack3);
    return c;
  }();
  return ctrl;
}

const std::shared_ptr<AnimatorController>& DragonTemplates::StateController() {
  static const std::shared_ptr<AnimatorController> ctrl = [] {
    // Hovering: slow beats, the jaw shut, a slight rocking breath.
    auto fly = AnimationClip::Create("Fly", 0.9f, true);
    Wings(*fly, 0.9f, -22, 28);
    fly->SetRotation(kArt, Smooth({{0, 0}, {0.45f, 2}, {0.9f, 0}}));
    fly->SetSprite(kSprite, {{0, kBodyArt}});

    // Attacking: a roar with the jaw open, quick hard beats, the head pitched forward.
    auto attack = AnimationClip::Create(Dragon::kAttack, 0.4f, true);
    Wings(*attack, 0.4f, -30, 34);
    attack->SetRotation(kArt, Smooth({{0, -4}, {0.2f, -6}, {0.4f, -4}}));
    attack->SetSprite(kSprite, {{0, kJawArt}});

    // Breathing fire: wings spread wide and trembling, the jaw open, reared up.
    auto blow = AnimationClip::Create(Dragon::kBlowFire, 0.3f, true);
    Wings(*blow, 0.3f, -8, 4);
    blow->SetRotation(kArt, Smooth({{0, 3}, {0.15f, 4.5f}, {0.3f, 3}}));
    blow->SetSprite(kSprite, {{0, kJawArt}});

    auto c = AnimatorController::Create();
    c->AddBool(Dragon::kAttack).AddBool(Dragon::kBlowFire).AddFloat(Dragon::kSpeed, 1.5f);
    c->AddState("Fly", fly).speedParameter = Dragon::kSpeed;
    c->AddState(Dragon::kAttack, attack);
    c->AddState(Dragon::kBlowFire, blow);
    c->AddTransition("Fly", Dragon::kBlowFire).If(Dragon::kBlowFire);
    c->AddTransition("Fly", Dragon::kAttack).If(Dragon::kAttack);
    c->AddTransition(Dragon::kAttack, Dragon::kBlowFire).If(Dragon::kBlowFire);
    c->AddTransition(Dragon::kAttack, "Fly").IfNot(Dragon::kAttack);
    c->AddTransition(Dragon::kBlowFire, "Fly").IfNot(Dragon::kBlowFire);
    return c;
  }();
  return ctrl;
}

}  // namespace Thumperoo
