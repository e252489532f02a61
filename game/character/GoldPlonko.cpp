#include "game/character/GoldPlonko.h"

#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

namespace {
constexpr const char* kHalo = "Sparkle";
constexpr const char* kFigure = "Figure";
constexpr int kOrderHalo = 139, kOrderFigure = 140, kOrderStars = 141;
constexpr float kLap = 1.5f;  // one turn of the halo, and the loop of the whole clip
constexpr float kHaloScale = 1.5f;  // its glow reaches just past the figure

// Small stars about the figure, each flashing once a lap at its own moment.
struct Star {
  const char* name;
  Vector2 at;
  float start, peak;  // when it flashes in the lap, and its size
};
constexpr Star kStars[] = {
    {"Star1", {-1.2f, 1.45f}, 0.05f, 1.1f},
    {"Star2", {1.3f, 0.55f}, 0.5f, 0.9f},
    {"Star3", {-1.15f, -0.65f}, 0.9f, 1.0f},
    {"Star4", {1.0f, 1.75f}, 1.15f, 0.75f},
};
constexpr float kFlash = 0.3f;

AnimationCurve Smooth(std::vector<std::pair<float, float>> points) {
  return AnimationCurve::Points(points, CurveInterpolation::Smooth);
}
}  // namespace

const std::shared_ptr<AnimationClip>& GoldPlonko::ShineClip() {
  static const std::shared_ptr<AnimationClip> clip = [] {
    auto c = AnimationClip::Create(kShineClip, kLap, true);
    c->SetActive(kHalo, {{0, true}});
    c->SetRotation(kHalo, AnimationCurve::Linear(0, 0, kLap, -360));
    AnimationCurve breathe = Smooth({{0, kHaloScale},
                                     {kLap / 4, kHaloScale * 1.18f},
                                     {kLap / 2, kHaloScale},
                                     {kLap * 3 / 4, kHaloScale * 1.18f},
                                     {kLap, kHaloScale}});
    c->SetScale(kHalo, breathe, breathe);
    c->SetAlpha(kHalo, Smooth({{0, 0.85f}, {kLap / 2, 1}, {kLap, 0.85f}}));
    // A gentle rock and bob, so it reads as alive on its way in.
    c->SetRotation(kFigure, Smooth({{0, 0}, {kLap / 4, 7}, {kLap * 3 / 4, -7}, {kLap, 0}}));
    c->SetPosition(kFigure, {}, Smooth({{0, 0}, {kLap / 2, 0.08f}, {kLap, 0}}));
    for (const Star& s : kStars) {
      // A flash in alpha, not in scale: a picture drawn at a size that keeps changing
      // borrows its nearest cached raster, which for a star grown from nothing is a blot.
      c->SetActive(s.name, {{0, true}});
      c->SetAlpha(s.name, AnimationCurve::Points(
                              {{0, 0}, {s.start, 0}, {s.start + kFlash / 2, 1}, {s.start + kFlash, 0}, {kLap, 0}}));
      c->SetRotation(s.name, AnimationCurve::Linear(s.start, 0, s.start + kFlash, -90));
    }
    return c;
  }();
  return clip;
}

const std::shared_ptr<AnimationClip>& GoldPlonko::RestClip() {
  static const std::shared_ptr<AnimationClip> clip = [] {
    // Spent: no glow and no stars, the figure upright on its body.
    auto c = AnimationClip::Create(kRestClip, 0, false);
    c->SetActive(kHalo, {{0, false}});
    c->SetRotation(kFigure, AnimationCurve::Constant(0, 0, 0));
    c->SetPosition(kFigure, {}, AnimationCurve::Constant(0, 0, 0));
    for (const Star& s : kStars) c->SetActive(s.name, {{0, false}});
    return c;
  }();
  return clip;
}

const Template& GoldPlonko::Prefab() {
  static const Template t{"GoldPlonko", [] {
                            auto* g = GameObject::Create("GoldPlonko");
                            auto* body = g->AddComponent<Rigidbody2D>();
                            body->SetGravityScale(1);
                            g->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
                            auto sprite = [g](const char* name, const char* path, int order, Vector2 at) {
                              auto* child = GameObject::Create(name);
                              child->transform()->SetParent(g->transform(), false);
                              child->transform()->SetLocalPosition({at.x, at.y, 0});
                              auto* sr = child->AddComponent<SpriteRenderer>();
                              sr->SetSprite(path);
                              sr->sortingOrder = order;
                              return child;
                            };
                            sprite(kHalo, "art/character/gold/halo.svg", kOrderHalo, {});
                            sprite(kFigure, "art/character/gold/figure.svg", kOrderFigure, {});
                            for (const Star& s : kStars) {
                              GameObject* star = sprite(s.name, "art/character/gold/twinkle.svg", kOrderStars, s.at);
                              star->transform()->SetLocalScale({s.peak, s.peak, 1});
                              star->GetComponent<SpriteRenderer>()->color.a = 0;  // unseen until it flashes
                            }
                            auto* player = g->AddComponent<ClipPlayer>();
                            player->AddClip(ShineClip());
                            player->AddClip(RestClip());
                            player->playAutomatically = kShineClip;
                            auto* gold = g->AddComponent<GoldPlonko>();
                            gold->anim = player;
                            gold->rb = body;
                            return g;
                          }};
  return t;
}

void GoldPlonko::Awake() {
  if (!rb) rb = GetComponent<Rigidbody2D>();
  if (!anim) anim = GetComponent<ClipPlayer>();
}

void GoldPlonko::OnEnable() {
  // Switched back on, the player starts the flight clip over by itself.
  if (ClipPlayer* a = anim.Get()) a->SetEnabled(true);
  if (Rigidbody2D* b = rb.Get()) {
    b->SetIsKinematic(true);
    // Put away while it still rolled after its last burst: a kinematic body keeps its
    // velocity, and would drift and spin on its own all the way in.
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
  }
  isMoving = true;
}

void GoldPlonko::Update() {
  PlonkoController* p = plonko.Get();
  if (!isMoving || !p) return;
  BodyPart* head = p->Head();
  if (!head) return;
  Vector3 at = transform()->Position(), goal = head->transform()->Position();
  goal.z = at.z;
  Vector3 to = goal - at;
  float step = kSpeed * Time::deltaTime;
  Vector3 next = to.magnitude() <= step ? goal : at + to.normalized() * step;
  transform()->SetPosition(next);
  // Its solid body shoves the head ahead of it, so it may never come within kReach of
  // the centre: touching the head counts as reaching it.
  const Collider2D* own = GetComponent<Collider2D>();
  const Collider2D* target = head->GetComponent<Collider2D>();
  if (Vector3::Distance(next, goal) <= kReach || (own && target && own->IsTouching(target))) Burst();
}

void GoldPlonko::Burst() {
  isMoving = false;
  if (ClipPlayer* a = anim.Get()) {
    a->Play(kRestClip);
    a->Evaluate(0);
    a->SetEnabled(false);
  }
  if (Rigidbody2D* b = rb.Get()) b->SetIsKinematic(false);
  Vector3 at = transform()->Position();
  std::vector<Collider2D*> found = Physics2D::OverlapCircleAll({at.x, at.y}, kBlastRadius, Physics2D::AllLayers);
  std::vector<Ref<Collider2D>> inRange(found.begin(), found.end());
  for (auto& ref : inRange) {
    Collider2D* c = ref.Get();
    Rigidbody2D* body = c ? c->AttachedRigidbody() : nullptr;
    if (!body || body == rb.Get() || body->BodyType() != RigidbodyType2D::Dynamic) continue;
    Vector3 p = c->transform()->Position();
    body->AddForce(Vector2{p.x - at.x, p.y - at.y}.normalized() * kBlastForce);
    if (body->gameObject()->CompareTag("Player"))
      if (auto* part = body->GetComponent<BodyPart>()) part->GetDamage(kBlastDamage, DamageType::ByExplosion);
  }
}

}  // namespace Thumperoo
