/*
 * Turns a press and release of the pointer into an object thrown at the character or placed in the
 * room, and runs a thrown object's life until it is despawned. The handlers note a press on free
 * space and act on the release, spawning the template their item row names; the throwing one then
 * hands the swipe to Throw. From there trigger contacts and a timer take over: the object sticks,
 * may be knocked loose by a later one, and goes when its time is up. Throw and OnEnable restore
 * the shared timer and hit flags for the next use.
 */
#include "game/items/framework/Throwable.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// A rotation whose up axis points along `d`.
Quaternion UpAlong(Vector2 d) { return Quaternion::Euler(0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90.0f); }
Vector2 Flat(Vector3 v) { return {v.x, v.y}; }
}  // namespace

void ThrowableObj::Awake() {
  Stuff::Awake();
  // OnTriggerEnter2D compares this tag to recognise another object of the same kind; while it is
  // empty, nothing gets knocked loose.
  objectTag = gameObject()->tag;
  if (!rb) rb = GetComponent<Rigidbody2D>();
}

void ThrowableObj::OnEnable() {
  Stuff::OnEnable();
  timer = 0;
  // A bounce may have left lifeTimeAfterBounce here in the last use, so the full time is put back.
  currentLifeTime = lifeTime;
  numOfHitObject = 0;
  hasHit = hasHitPlayer = false;
}

void ThrowableObj::OnDisable() {
  _flyBack.Kill();
  Stuff::OnDisable();
}

void ThrowableObj::StopTrail() {
  if (TrailRenderer* t = trail.Get()) {
    t->emitting = false;
    t->Clear();
  }
}

// Leaves the timer, the trail and the collider's trigger setting alone; Throw and OnTriggerEnter2D
// set the collider themselves before calling this.
void ThrowableObj::ResetState() {
  hasHitPlayer = false;
  hasHit = false;
  if (Rigidbody2D* b = rb.Get()) {
    b->SetIsKinematic(false);
    b->SetVelocity({0, 0});
  }
  transform()->SetParent(nullptr);
}

void ThrowableObj::Throw(Vector2 startPoint, Vector2 endPoint, Transform* aimAt) {
  if (AudioSource* s = clangSource.Get())
    if (audioManager) s->volume = audioManager->baseVolume;
  numOfHitObject = 0;
  timer = 0;
  currentLifeTime = lifeTime;
  // Sticking turned this collider into a trigger; a new throw needs it solid again.
  if (Collider2D* c = collisionCol.Get()) c->SetIsTrigger(false);
  ResetState();
  if (TrailRenderer* t = trail.Get()) {
    t->Clear();
    t->emitting = true;
  }
  target = aimAt;
  Vector2 dir = endPoint - startPoint;
  // A tap has no usable direction, so it is taken towards the torso, or towards endPoint when
  // there is no torso, with a random offset of up to 0.2 units.
  if (dir.magnitude() < kTapLength) {
    Vector2 aim = aimAt ? Flat(aimAt->Position()) : endPoint;
    dir = aim + Random::insideUnitCircle() * kTapScatter - startPoint;
  }
  // Normalizing keeps the swipe's length out of the push: with force 10, swipes of (3, 4) and
  // (0.3, 0.4) both give (6, 8).
  Vector2 d = dir.normalized() * force;
  throwDir = {d.x, d.y, 0};
  transform()->SetRotation(UpAlong(d));
  // Has to follow ResetState, which frees the body from being kinematic and zeroes its velocity.
  if (Rigidbody2D* b = rb.Get()) b->AddForce(d);
  if (audioManager && throwSFX) audioManager->PlayerAudio(throwSFX, 0.7f);
}

void ThrowableObj::Update() {
  // The timer keeps running while the object is stuck, so it also vanishes from the character when
  // its time is up.
  if (timer < currentLifeTime) timer += Time::deltaTime;
  if (timer >= currentLifeTime) Despawn(gameObject());
}

void ThrowableObj::OnTriggerEnter2D(Collider2D& other) {
  hasHit = true;
  GameObject* o = other.gameObject();
  Vector3 otherPos = o->transform()->Position();
  if (o->CompareTag("Player") && !hasHitPlayer) {
    if (auto* part = o->GetComponent<BodyPart>()) part->GetDamage(damage, DamageType::ByGun);
    Quaternion facing = UpAlong(Flat(otherPos - transform()->Position()));
    if (bloodFX) Pool::Spawn(bloodFX, otherPos, facing);
    if (sparkFX) Pool::Spawn(sparkFX, transform()->Position(), facing);
    hasHitPlayer = true;
    // Kinematic and parented to what it hit, the object follows that part instead of being driven
    // by physics.
    if (Rigidbody2D* b = rb.Get()) {
      b->SetVelocity({0, 0});
      b->SetIsKinematic(true);
    }
    transform()->SetParent(o->transform());
    if (Collider2D* c = collisionCol.Get()) c->SetIsTrigger(true);
    StopTrail();
    if (audioManager && hitSFX) audioManager->PlayerAudio(hitSFX, 0.4f);
    return;
  }
  if (objectTag.empty() || !o->CompareTag(objectTag)) return;
  auto* stuck = o->GetComponentInParent<ThrowableObj>();
  // Both objects may receive this contact. The smaller timer marks the later throw: with 0.2
  // against 1.5 seconds the newcomer goes on, while in the stuck one's own call the test fails.
  if (!stuck || stuck == this || !stuck->hasHitPlayer || !(timer < stuck->timer)) return;
  // One throw knocks loose one object at most; the count starts again at the next Throw or
  // OnEnable.
  if (++numOfHitObject != 1) return;
  if (AudioSource* s = clangSource.Get()) {
    if (clangSFX) s->clip = clangSFX;
    s->Play();
  }
  // The newcomer gets a fresh span after its bounce. This must come after the comparison above,
  // which needs the old value.
  timer = 0;
  currentLifeTime = lifeTimeAfterBounce;
  stuck->StopTrail();
  if (Collider2D* c = stuck->collisionCol.Get()) c->SetIsTrigger(false);
  // Also clears hasHitPlayer, so the loosened object can hit the character again. The kick is
  // added afterwards because this zeroes the velocity.
  stuck->ResetState();
  Vector2 v = rb ? rb->Velocity().normalized() : Vector2{};
  // Half the throwing force, mirrored on this object's up axis. With force 10, a flight direction
  // of (0.6, -0.8) and up at (0, 1), the kick is (3, 4).
  Vector2 kick = Vector2::Reflect(v, Flat(transform()->Up())) * (force * 0.5f);
  if (Rigidbody2D* b = stuck->rb.Get()) b->AddForce(kick);
}

void ThrowableObj::Recycle(Vector3 pos) {
  _flyBack.Kill();
  // The object may be gone when the flight ends, so the callback goes through a Ref and gives up
  // if it is empty.
  Ref<ThrowableObj> self = this;
  _flyBack = Tweens::Move(transform(), pos, kRecycleDuration).OnComplete([self] {
    ThrowableObj* s = self.Get();
    if (!s) return;
    s->transform()->SetParent(nullptr);
    if (Rigidbody2D* b = s->rb.Get()) b->SetBodyType(RigidbodyType2D::Static);
    Despawn(s->gameObject());
  });
}

// ---- Handlers

namespace {
Vector3 PointerWorld(const Camera* cam) {
  Vector3 w = cam ? cam->ScreenToWorldPoint(Input::mousePosition) : Vector3{};
  w.z = 0;
  return w;
}
}  // namespace

void ThrowableObjHandler::Update() {
  if (!touchManager) return;
  if (Input::GetMouseButtonDown(0)) {
    if (!touchManager->IsPointerIntersect(cam.Get(), Input::mousePosition) && !touchManager->IsPointerOverControl()) {
      rootTouch = PointerWorld(cam.Get());
      touching = true;
    }
  }
  if (Input::GetMouseButtonUp(0) && touching) {
    // Cleared before the early returns, so a swipe cancelled over the interface leaves no press
    // behind.
    touching = false;
    if (touchManager->IsPointerIntersect(cam.Get(), Input::mousePosition)) return;
    Vector3 release = PointerWorld(cam.Get());
    // The object appears most of the way along the swipe: from (0, 0) to (5, 0) it spawns at (4,
    // 0).
    Vector3 at = rootTouch + (release - rootTouch) * kSpawnAlong;
    at.z = 0;
    GameObject* g = Stuff::Spawn(throwablePrefab, at);
    if (!g) return;
    Transform* torso = nullptr;
    if (PlonkoController* p = plonko.Get())
      if (BodyPart* b = p->Body()) torso = b->transform();
    // Throw gets the pressed and released points, not the spawn point, so that it can tell a tap
    // from a swipe by the full length.
    if (auto* t = g->GetComponent<IThrowable>()) t->Throw(Flat(rootTouch), Flat(release), torso);
  }
}

void ThrowableObjHandler::SetUp(ThrowableObjHandler& h, const ItemRow& row) {
  h.throwablePrefab = ItemRegistry::Instance().TemplateOf(row, "template");
}

void PlaceableObjHandler::SetUp(PlaceableObjHandler& h, const ItemRow& row) {
  h.throwablePrefab = ItemRegistry::Instance().TemplateOf(row, "template");
  for (const std::string& clip : row.Sounds("place")) h.audioPlace.push_back(AudioClip::Load(clip));
}

// Items without a handler class of their own use these, with the template their row names.
namespace {
void RegisterGeneric(ItemRegistry& r) {
  r.Handler<ThrowableObjHandler>("ThrowableObjHandler", &ThrowableObjHandler::SetUp);
  r.Handler<PlaceableObjHandler>("PlaceableObjHandler", &PlaceableObjHandler::SetUp);
}
// Constructing this static object is what hands RegisterGeneric to the item framework.
const ItemFamily kGeneric("framework", &RegisterGeneric);
}  // namespace

void ThrowableObjHandler::Deactivate() {
  // A press begun before the item was put away must not throw on a release after it is chosen
  // again.
  touching = false;
  StuffHandler::Deactivate();
}

void PlaceableObjHandler::Update() {
  if (!touchManager) return;
  if (Input::GetMouseButtonDown(0))
    if (!touchManager->IsPointerIntersect(cam.Get(), Input::mousePosition) && !touchManager->IsPointerOverControl())
      touching = true;
  if (Input::GetMouseButtonUp(0) && touching) {
    touching = false;
    if (touchManager->IsPointerIntersect(cam.Get(), Input::mousePosition)) return;
    GameObject* g = Stuff::Spawn(throwablePrefab, PointerWorld(cam.Get()));
    if (!g) return;
    // The placed object learns which handler it came from; the throwing handler does not do this.
    if (auto* s = g->GetComponent<Stuff>()) s->Handler = this;
    if (audioManager && !audioPlace.empty())
      audioManager->PlayerAudio(audioPlace[Random::Range(0, static_cast<int>(audioPlace.size()))]);
  }
}

void PlaceableObjHandler::Deactivate() {
  touching = false;
  StuffHandler::Deactivate();
}

}  // namespace Thumperoo
