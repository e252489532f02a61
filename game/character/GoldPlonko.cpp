#include "game/character/GoldPlonko.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// Spins the sparkle behind the figure while it flies; its switch is the animation's.
class GoldShine : public MonoBehaviour {
 public:
  Ref<Transform> sparkle;

 protected:
  void OnEnable() override {
    if (Transform* s = sparkle.Get()) _spin = Tweens::RotateLocalZ(s, -360, 1.5f).WithRelative().WithEase(Ease::Linear).WithLoops(-1);
  }
  void OnDisable() override { _spin.Kill(); }

 private:
  Tween _spin;
};
}  // namespace

const Template& GoldPlonko::Prefab() {
  static const Template t{"GoldPlonko", [] {
                            auto* g = GameObject::Create("GoldPlonko");
                            auto* body = g->AddComponent<Rigidbody2D>();
                            body->SetGravityScale(1);
                            g->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
                            auto* glow = GameObject::Create("Sparkle");
                            glow->transform()->SetParent(g->transform(), false);
                            auto* gs = glow->AddComponent<SpriteRenderer>();
                            gs->SetSprite("art/character/gold/sparkle.svg");
                            gs->sortingOrder = 139;
                            auto* fig = GameObject::Create("Figure");
                            fig->transform()->SetParent(g->transform(), false);
                            auto* fs = fig->AddComponent<SpriteRenderer>();
                            fs->SetSprite("art/character/gold/figure.svg");
                            fs->sortingOrder = 140;
                            auto* shine = g->AddComponent<GoldShine>();
                            shine->sparkle = glow->transform();
                            auto* gold = g->AddComponent<GoldPlonko>();
                            gold->anim = shine;
                            gold->rb = body;
                            return g;
                          }};
  return t;
}

void GoldPlonko::Awake() {
  if (!rb) rb = GetComponent<Rigidbody2D>();
}

void GoldPlonko::OnEnable() {
  if (Behaviour* a = anim.Get()) a->SetEnabled(true);
  if (Rigidbody2D* b = rb.Get()) b->SetIsKinematic(true);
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
  if (Vector3::Distance(next, goal) <= kReach) Burst();
}

void GoldPlonko::Burst() {
  isMoving = false;
  if (Behaviour* a = anim.Get()) a->SetEnabled(false);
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
