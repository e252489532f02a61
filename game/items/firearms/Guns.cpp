/*
 * Moves, aims and fires hand guns from touches, and carries their shots through flight and impact.
 * AK47 turns a drag into movement and aim and leaves the shooting to its ShootableBehavior; Musket
 * adds a delayed reload sound to the same steps. BerettaBullet is reused: OnEnable wipes the last
 * flight, so Fire has to come after it, and a hit sends the bullet back through Despawn.
 * Projectile is used once and destroys itself after a hit or a time limit.
 */
#include "game/items/firearms/Guns.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/frame/Installers.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// The rotation that turns the up axis toward `dir` in the plane.
Quaternion UpToward(Vector2 dir) {
  // A direction of almost no length has no angle, so it gives no turn. Otherwise 90 degrees come
  // off because atan2 measures from the right axis: for (1, 0) it gives 0, and the result of -90
  // swings up onto right.
  if (dir.sqrMagnitude() < 1e-8f) return Quaternion::identity();
  return Quaternion::Euler(0, 0, std::atan2(dir.y, dir.x) * Mathf::Rad2Deg - 90.0f);
}
}  // namespace

// ---- AK47

void AK47::Awake() {
  shootableBehavior = GetComponent<ShootableBehavior>();
  cam = Camera::Main();
}

// Without this a drag's tween could go on moving the gun after it is switched off.
void AK47::OnDisable() { _move.Kill(); }

void AK47::UpdateShooting(const Touch& t) {
  if (!gameObject()->ActiveInHierarchy()) return;
  ShootableBehavior* s = shootableBehavior.Get();
  if (!s) return;
  if (t.phase == TouchPhase::Ended) {
    s->StopShoot();
    return;
  }
  if (t.phase == TouchPhase::Moved && cam) {
    Vector3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    p.z = 0;
    Vector3 here = transform()->Position();
    Vector3 d = p - here;
    d.z = 0;
    // Drags within moveOffset leave the gun in place, so small finger jitter does not restart the
    // tween. A longer one replaces the running tween with a new 0.3 second move from wherever the
    // gun is now.
    if (d.magnitude() > moveOffset) {
      _move.Kill();
      _move = Tweens::Move(transform(), p, 0.3f).WithEase(Ease::Linear);
    }
    // The gun turns the way it is dragged, moved or not.
    if (d.sqrMagnitude() > 1e-8f) s->Aim(d.normalized(), 0.25f);
  }
  if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) s->StartShoot(BulletsPerSalvo());
}

void AK47::Aim(Vector3 direction, float duration) {
  if (ShootableBehavior* s = shootableBehavior.Get()) s->Aim(direction, duration);
}

void AK47::StopShoot() {
  if (ShootableBehavior* s = shootableBehavior.Get()) s->StopShoot();
}

// ---- Musket

void Musket::Inject(Container& c) { audioManager = c.TryResolve<SimpleAudioManager>(); }

void Musket::Awake() {
  AK47::Awake();
  ThumperooInstaller::Inject(this);
}

void Musket::UpdateShooting(const Touch& t) {
  // Subscribes on the first touch, before the base class can start a shot. The flag keeps it to
  // one listener, since a second would play the reload sound twice per shot.
  if (!_subscribed) {
    if (ShootableBehavior* s = shootableBehavior.Get()) {
      _subscribed = true;
      Ref<Musket> self = this;
      s->OnFinishShooting.AddListener([self] {
        if (Musket* m = self.Get())
          if (m->IsActiveAndEnabled()) m->StartCoroutine(m->ReloadLater());
      });
    }
  }
  AK47::UpdateShooting(t);
}

Routine Musket::ReloadLater() {
  // The manager and the clip are checked after the wait, so they are tested as they stand when the
  // sound is due.
  co_await Waits::Seconds(0.5f);
  if (audioManager && audioReload) audioManager->PlayerAudio(audioReload, 0.35f);
}

// ---- BerettaBullet

void BerettaBullet::Awake() {
  Stuff::Awake();
  rgbody = GetComponent<Rigidbody2D>();
  // Bullets share a layer that rays ignore; a fan leaves the muzzle overlapping, so
  // they must not meet one another (each would stop the others at once).
  const int layer = gameObject()->Layer();
  Physics2D::IgnoreLayerCollision(layer, layer);
}

void BerettaBullet::OnEnable() {
  Stuff::OnEnable();
  _returned = false;
  if (TrailRenderer* tr = trail.Get()) {
    tr->Clear();
    tr->emitting = true;
  }
  // Fire adds an impulse to whatever speed the body has, so leftover motion would bend the next
  // shot.
  if (Rigidbody2D* b = rgbody.Get()) {
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
  }
}

// Expects a direction in the plane and ignores its length. One of almost no length launches
// nothing.
void BerettaBullet::Fire(Vector3 dir) {
  Vector2 d{dir.x, dir.y};
  if (d.sqrMagnitude() < 1e-8f) return;
  d = d.normalized();
  float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
  transform()->SetEulerAngles({0, 0, angle});
  if (Rigidbody2D* b = rgbody.Get()) {
    b->SetRotation(angle);
    b->AddForce(d * bulletSpeed, ForceMode2D::Impulse);
  }
}

// A fast hit on the character wounds and bleeds; a slower one does neither but can still spawn the
// impact effect. With no contact point neither effect appears, and a bullet that has not wounded
// flies on.
void BerettaBullet::OnCollisionEnter2D(const Collision2D& collision) {
  if (_returned) return;
  GameObject* other = collision.gameObject();
  if (!other) return;
  Vector2 rel = collision.relativeVelocity;
  bool hasPoint = collision.ContactCount() > 0;
  Vector3 at = hasPoint ? Vector3{collision.contacts[0].point.x, collision.contacts[0].point.y, 0} : Vector3{};
  bool wounded = false;
  bool impacted = false;
  if (other->CompareTag("Player")) {
    if (TrailRenderer* tr = trail.Get()) tr->emitting = false;
    if (rel.magnitude() > velocity) {
      if (auto* part = other->GetComponent<BodyPart>()) {
        part->GetDamage(damage, DamageType::ByGun);
        wounded = true;
      }
      if (hasPoint && bloodFX) Pool::Spawn(bloodFX, at, UpToward(rel));
    }
  }
  if (impact && !other->CompareTag("Portal")) {
    if (TrailRenderer* tr = trail.Get()) tr->emitting = false;
    if (hasPoint) {
      Pool::Spawn(impact, at, UpToward(rel));
      impacted = true;
    }
  }
  // The flag is set before the bullet is returned, so another contact cannot wound again or return
  // it twice.
  if (wounded || impacted) {
    _returned = true;
    Despawn(gameObject());
  }
}

// ---- Projectile

void Projectile::DestroyAfterEffect(GameObject* g) {
  // The effect lives for the duration of the particle system on its root or, failing that, on its
  // first child. With neither, the delay is zero.
  ParticleSystem* ps = g->GetComponent<ParticleSystem>();
  if (!ps && g->transform()->ChildCount() > 0)
    ps = g->transform()->GetChild(0)->gameObject()->GetComponent<ParticleSystem>();
  Object::Destroy(g, ps ? ps->main.duration : 0.0f);
}

void Projectile::Start() {
  rb = GetComponent<Rigidbody2D>();
  if (flash && flash.GetFactory()) {
    if (GameObject* f = flash.GetFactory()()) {
      f->transform()->SetPosition(transform()->Position());
      f->transform()->SetRotation(transform()->Rotation());
      f->SetActive(true);
      DestroyAfterEffect(f);
    }
  }
  // A shot that hits nothing is removed after five seconds.
  Object::Destroy(gameObject(), 5.0f);
}

// Setting the velocity on every physics step holds the speed constant against gravity and knocks.
void Projectile::FixedUpdate() {
  if (speed == 0) return;
  if (Rigidbody2D* b = rb.Get()) {
    Vector3 fwd = transform()->Right();
    b->SetVelocity(Vector2{fwd.x, fwd.y} * speed);
  }
}

void Projectile::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject();
  if (!other || other->CompareTag("Portal") || gameObject()->IsDestroyPending()) return;
  // Zero speed makes FixedUpdate leave the body alone, so it does not push the stopped projectile
  // on again.
  speed = 0;
  if (Rigidbody2D* b = rb.Get()) {
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
    b->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  }
  if (hit && collision.ContactCount() > 0) {
    const ContactPoint2D& c = collision.contacts[0];
    // Lifts the effect off the surface along the normal: contact (2, 1), normal (0, 1) and
    // hitOffset 0.1 give (2, 1.1).
    Vector3 at{c.point.x + c.normal.x * hitOffset, c.point.y + c.normal.y * hitOffset, 0};
    if (GameObject* h = hit.GetFactory()()) {
      h->transform()->SetPosition(at);
      Quaternion rot = UpToward(c.normal);
      // UseFirePointRotation wins over rotationOffset, and its half turn about y faces the effect
      // back along the flight. The normal decides only when all three offsets are zero.
      if (UseFirePointRotation)
        rot = transform()->Rotation() * Quaternion::Euler(0, 180, 0);
      else if (rotationOffset.x != 0 || rotationOffset.y != 0 || rotationOffset.z != 0)
        rot = Quaternion::Euler(rotationOffset);
      else
        // Facing along the normal, away from the surface.
        rot = Quaternion::LookRotation2D(c.normal);
      h->transform()->SetRotation(rot);
      h->SetActive(true);
      DestroyAfterEffect(h);
    }
  }
  // Detached objects must leave the parent before it is destroyed, or they would go with it.
  for (auto& d : Detached)
    if (GameObject* g = d.Get()) g->transform()->SetParent(nullptr);
  Object::Destroy(gameObject());
  // No minimum speed applies here, unlike for BerettaBullet.
  if (other->CompareTag("Player"))
    if (auto* part = other->GetComponent<BodyPart>()) part->GetDamage(damage, damageType);
}

}  // namespace Thumperoo
