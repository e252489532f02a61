/*
 * Runs a blast from its trigger to its effect on each collider in range. Saw contact, a saw
 * started later, a spreading neighbour's delay or a direct call all end in Explode, which sets
 * Exploded, lets Detonate send the object back and then walks the area around the saved position.
 * Affect decides what one collider suffers, and the electric variant replaces only that step and
 * its own reset. Exploded allows one blast per use and is cleared in OnEnable.
 */
#include "game/items/framework/ExplodableBehavior.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/services/Device.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/items/framework/Stuff.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// The saw component on the object or its parents.
Component* SawOf(GameObject* g) {
  // Climbs from the struck object to the root, since the collider may sit below the saw. It
  // returns the Component rather than the interface so that callers can hold it in a Ref.
  for (GameObject* o = g; o; o = o->transform()->Parent() ? o->transform()->Parent()->gameObject() : nullptr)
    for (Component* c : o->GetComponents<Component>())
      if (dynamic_cast<IBuzzsaw*>(c)) return c;
  return nullptr;
}
// A handle whose saw is gone yields null, the cast keeps it null, and the saw counts as stopped.
bool Running(const Ref<Component>& saw) {
  auto* s = dynamic_cast<const IBuzzsaw*>(saw.Get());
  return s && s->HasActivate();
}
}  // namespace

void ExplodableBehavior::OnEnable() { Exploded = false; }

void ExplodableBehavior::OnDisable() { touchingBuzzsaws.clear(); }

void ExplodableBehavior::OnCollisionEnter2D(const Collision2D& c) {
  if (!explodeOnTouchBuzzsaw || Exploded) return;
  GameObject* other = c.gameObject();
  if (!other) return;
  // A moving saw sets the bomb off on contact, with no check that it runs; a \"Buzzsaw\" is
  // remembered and must be running.
  if (other->name == "MovingSaw") {
    Explode();
    return;
  }
  if (other->name != "Buzzsaw") return;
  Component* saw = SawOf(other);
  if (!saw) return;
  Ref<Component> ref(saw);
  if (std::find(touchingBuzzsaws.begin(), touchingBuzzsaws.end(), ref) == touchingBuzzsaws.end())
    touchingBuzzsaws.push_back(ref);
  if (Running(ref)) Explode();
}

void ExplodableBehavior::OnCollisionExit2D(const Collision2D& c) {
  Component* saw = c.gameObject() ? SawOf(c.gameObject()) : nullptr;
  if (!saw) return;
  Ref<Component> ref(saw);
  std::erase_if(touchingBuzzsaws, [&ref](const Ref<Component>& s) { return !s || s == ref; });
}

void ExplodableBehavior::FixedUpdate() {
  // A bomb resting on a saw goes off when the saw is switched on.
  if (!explodeOnTouchBuzzsaw || Exploded) return;
  for (const auto& saw : touchingBuzzsaws)
    if (Running(saw)) {
      Explode();
      // Leaving at once is required: Explode clears the list this loop is walking.
      return;
    }
}

void ExplodableBehavior::Explode(float t) {
  if (Exploded) return;
  StartCoroutine(ExplodeAfter(t));
}

Routine ExplodableBehavior::ExplodeAfter(float t) {
  co_await Waits::Seconds(t);
  // Exploded is tested again here, so a wait that outlasts another blast does nothing.
  Explode();
}

Vector3 ExplodableBehavior::Detonate() {
  Vector3 at = transform()->Position();
  Device::Vibrate(50);
  if (audioManager && !audioExplode.empty())
    audioManager->PlayerAudio(audioExplode[Random::Range(0, static_cast<int>(audioExplode.size()))]);
  if (explosionFX) Pool::Spawn(explosionFX, at);
  // The saws this one touched go with it; a list left over would set off the next spawn.
  touchingBuzzsaws.clear();
  Stuff::Despawn(gameObject());
  return at;
}

void ExplodableBehavior::Explode() {
  if (Exploded) return;
  // Set before anything else happens, so a call that comes back here during the blast returns at
  // once.
  Exploded = true;
  BlastWalk(Detonate());
}

void ExplodableBehavior::BlastWalk(Vector3 at) {
  // Colliders are gathered first, so whatever the blast sets off meanwhile cannot
  // change the walk.
  std::vector<Collider2D*> found = Physics2D::OverlapCircleAll({at.x, at.y}, radius, Physics2D::AllLayers);
  // Handles, not raw pointers: a collider destroyed by an earlier step of the walk reads as null
  // and is skipped.
  std::vector<Ref<Collider2D>> inRange(found.begin(), found.end());
  for (auto& ref : inRange) {
    Collider2D* c = ref.Get();
    if (!c || c->gameObject() == gameObject()) continue;
    auto* other = c->gameObject()->GetComponentInParent<ExplodableBehavior>();
    // A spreading explosive is neither pushed nor hurt, only lit. In a row of three, each reaching
    // just the next, the second goes off about 0.25 s after the first and the third about 0.5 s
    // after it.
    if (other && other != this && other->Spreading()) {
      if (!other->Exploded) other->Explode(kSpreadDelay);
      continue;
    }
    Affect(c, at);
  }
}

void ExplodableBehavior::Push(Collider2D* c, Vector3 at) {
  Rigidbody2D* body = c->AttachedRigidbody();
  if (!body || body->BodyType() != RigidbodyType2D::Dynamic) return;
  Vector3 p = c->transform()->Position();
  // Only the direction depends on position, so the force does not fade with distance: an offset of
  // (0.3, 0.4) gives (0.6, 0.8), and at 300 a push of (180, 240).
  Vector2 dir = Vector2{p.x - at.x, p.y - at.y}.normalized();
  body->AddForce(dir * explosionForce);
}

void ExplodableBehavior::DamagePineTree(Collider2D* c, int damage) {
  if (auto* tree = c->gameObject()->GetComponentInParent<IBlastDamageable>(true)) tree->TakeDamage(damage);
}

void ExplodableBehavior::Affect(Collider2D* c, Vector3 at) {
  Rigidbody2D* body = c->AttachedRigidbody();
  if (!body || body->BodyType() != RigidbodyType2D::Dynamic) return;
  Push(c, at);
  // The tag is read from the body's object, which may be a parent of the collider's.
  GameObject* owner = body->gameObject();
  if (owner->CompareTag("Player")) {
    if (auto* part = owner->GetComponent<BodyPart>()) part->GetDamage(damage, damageType);
  } else if (owner->CompareTag("PineTree")) {
    DamagePineTree(c, damage);
  }
}

void ElectricExplodableBehavior::OnEnable() {
  ExplodableBehavior::OnEnable();
  // A delayed blast left from the last use must not go off in this one, now that Exploded is false
  // again.
  StopAllCoroutines();
  hasElectrocute = false;
}

void ElectricExplodableBehavior::Affect(Collider2D* c, Vector3 at) {
  Rigidbody2D* body = c->AttachedRigidbody();
  if (!body || body->BodyType() != RigidbodyType2D::Dynamic) return;
  // Comes before the shock test, so pieces that get no second shock are still pushed.
  Push(c, at);
  GameObject* owner = body->gameObject();
  if (c->gameObject()->CompareTag("Player") || owner->CompareTag("Player")) {
    // One shock for the whole character, however many of its pieces are in range.
    if (hasElectrocute) return;
    PlonkoController* plonko = c->gameObject()->GetComponentInParent<PlonkoController>(true);
    // A piece that is not parented under the controller still reaches it through its own link.
    if (!plonko)
      if (auto* part = owner->GetComponent<BodyPart>()) plonko = part->plonko.Get();
    if (!plonko) return;
    // Set only once a controller is found, so a piece without one does not use up the shock.
    hasElectrocute = true;
    plonko->ElectrocutePlonkoForSeconds(duration, true, damage, damageType, damageInterval, kShakeDuration,
                                        kShakeStrength, kShakeVibrato);
  } else if (owner->CompareTag("PineTree")) {
    DamagePineTree(c, damage);
  }
}

}  // namespace Thumperoo
