/*
 * Carries out the work of reusable item parts: turning a weapon and firing salvos, passing orders
 * on to a group of weapons, dragging an item by a joint, and counting wear. Awake injects the
 * services and takes the main camera; each is tested before use, so a part still runs without
 * them. Weapons act when their owner calls Aim, StartShoot and StopShoot, and a coroutine then
 * paces the shots. The holdable part polls touches by itself in Update and reports through events.
 */
#include "game/items/framework/StuffBehavior.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/frame/Installers.h"
#include "game/items/framework/Stuff.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

void StuffBehavior::Inject(Container& c) {
  touchManager = c.TryResolve<TouchManager>();
  audioManager = c.TryResolve<SimpleAudioManager>();
}

void StuffBehavior::Awake() {
  ThumperooInstaller::Inject(this);
  cam = Camera::Main();
}

// ---- ShootableBehavior

namespace {
// fmod keeps the sign of its input, so a negative remainder is shifted up: -90 becomes 270 and 725
// becomes 5.
float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
}  // namespace

void ShootableBehavior::Aim(Vector3 direction, float duration) {
  float target = std::atan2(direction.y, direction.x) * Mathf::Rad2Deg;
  float current = transform()->EulerAngles().z;
  // atan2 gives -180 to 180, so both angles are wrapped before comparing. A target of -90 and a
  // current angle of 268 become 270 and 268, 2 degrees apart, which the default offset of 3 leaves
  // alone.
  if (std::fabs(Wrap360(target) - Wrap360(current)) <= rotateOffset) return;
  if (duration > 0)
    Tweens::RotateZ(transform(), target, duration).WithEase(Ease::Linear);
  else
    transform()->SetEulerAngles({0, 0, target});
  // Never upside down when aiming left.
  Vector3 s = transform()->LocalScale();
  // Taking the absolute value first keeps repeated aims from toggling the flip. A direction of
  // exactly zero in x counts as left.
  s.y = std::fabs(s.y) * (direction.x <= 0 ? -1.0f : 1.0f);
  transform()->SetLocalScale(s);
}

void ShootableBehavior::StartShoot(int bulletNum) {
  // A second call while firing is ignored, so a new bullet count takes effect only after
  // StopShoot.
  if (_salvo.IsRunning()) return;
  _salvo = StartCoroutine(Salvo(bulletNum));
}

void ShootableBehavior::StopShoot() {
  if (_salvo.IsRunning()) StopCoroutine(_salvo);
  _salvo = {};
}

// Dropping the handle keeps an old salvo from making StartShoot return early on the next use.
void ShootableBehavior::OnDisable() { _salvo = {}; }

Routine ShootableBehavior::Salvo(int bulletNum) {
  while (true) {
    // The wait comes before the shot, so a rate of 2 fires first after 0.5 s. The floor avoids a
    // division by zero, and the rate is read again each round, so a change applies from the next
    // wait.
    co_await Waits::Seconds(1.0f / std::max(fireRate, 0.001f));
    FireOnce(bulletNum);
  }
}

void ShootableBehavior::FireOnce(int bulletNum) {
  Transform* muzzle = shootPoint ? shootPoint.Get() : transform();
  for (int i = 0; i < bulletNum; ++i) {
    // The first bullet strays up to 7 degrees either way; later ones fan out to the positive side,
    // the third (i = 2) by 7 to 14 degrees.
    float angle = i == 0 ? Random::Range(-7.0f, 7.0f) : Random::Range(3.5f, 7.0f) * static_cast<float>(i);
    Vector3 dir = Quaternion::AngleAxis(angle, Vector3::forward()) * transform()->Right();
    if (bulletPrefab) {
      GameObject* b = Stuff::Spawn(bulletPrefab, muzzle->Position());
      if (b)
        if (auto* bullet = b->GetComponent<IBullet>()) bullet->Fire(dir);
    }
    // Raised for each bullet, even when none was spawned, while the flash and the sound come once
    // per salvo.
    OnFinishShooting.Invoke();
  }
  if (muzzleVfx) muzzleVfx->Play();
  if (audioManager && audioFire) audioManager->PlayerAudio(audioFire, 0.5f);
}

// ---- MultiShootableBehavior

void MultiShootableBehavior::Aim(Vector3 plonkoPosition, float duration) {
  for (auto& r : shootableBehaviours)
    if (ShootableBehavior* s = r.Get()) {
      // Measured from each weapon's own position, so weapons standing apart converge on the same
      // point.
      Vector3 d = plonkoPosition - s->transform()->Position();
      d.z = 0;
      s->Aim(d.normalized(), duration);
    }
}

void MultiShootableBehavior::StartShoot(int) {
  for (auto& r : shootableBehaviours)
    if (ShootableBehavior* s = r.Get()) s->StartShoot(1);
}

void MultiShootableBehavior::StopShoot() {
  for (auto& r : shootableBehaviours)
    if (ShootableBehavior* s = r.Get()) s->StopShoot();
}

// ---- HoldableBehavior

void HoldableBehavior::Awake() {
  StuffBehavior::Awake();
  tJoint = GetComponent<TargetJoint2D>();
  // The joint stays off until a finger takes hold, or it would pull the item towards an unset
  // target.
  if (tJoint) tJoint->SetEnabled(false);
  holders.clear();
  if (holder)
    for (Collider2D* c : holder->gameObject()->GetComponentsInChildren<Collider2D>(true)) holders.push_back(c);
}

bool HoldableBehavior::IsHolder(const Collider2D* c) const {
  return c && std::any_of(holders.begin(), holders.end(), [c](const Ref<Collider2D>& h) { return h.Get() == c; });
}

void HoldableBehavior::Update() {
  if (Input::touchCount <= 0) {
    StopTouch();
    return;
  }
  for (int i = 0; i < Input::touchCount; ++i) {
    const Touch& t = Input::GetTouch(i);
    Vector3 p = cam ? cam->ScreenToWorldPoint({t.position.x, t.position.y, 0}) : Vector3{};
    // Only the finger that holds the item can end the hold by lifting; others are ignored.
    if (t.phase == TouchPhase::Ended && t.fingerId == fingerID) {
      StopTouch();
    } else if (t.phase == TouchPhase::Moved && tJoint && tJoint->IsEnabled() && t.fingerId == fingerID) {
      tJoint->SetTarget({p.x, p.y});
    } else if (t.phase == TouchPhase::Began && !EventSystem::IsPointerOverControl(t.fingerId)) {
      if (!holder) {
        // A tap on empty space calls the item to the finger.
        bool hitsSomething = touchManager && touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0});
        // Without a touch manager nothing counts as hit, so a tap that is not on a control calls
        // the item.
        if (!hitsSomething) BeginTouch(t);
      } else {
        for (Collider2D* c : Physics2D::OverlapPointAll({p.x, p.y}))
          if (IsHolder(c)) {
            BeginTouch(t);
            // The grip may have several overlapping colliders; stopping at the first raises
            // OnBeginHold once per touch.
            break;
          }
      }
    }
  }
}

void HoldableBehavior::BeginTouch(const Touch& touch) {
  // The latest finger takes over, and moves of an earlier one are ignored from then on.
  fingerID = touch.fingerId;
  if (tJoint) {
    tJoint->SetEnabled(true);
    Vector3 p = cam ? cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}) : Vector3{};
    tJoint->SetTarget({p.x, p.y});
  }
  Holding = true;
  OnBeginHold.Invoke();
}

void HoldableBehavior::StopTouch() {
  if (tJoint) tJoint->SetEnabled(false);
  Holding = false;
  OnStopHold.Invoke();
}

// ---- BreakableBehavior

void BreakableBehavior::CauseDamage() {
  // A worn-out prop ignores more damage, so OnBreak comes once per enabling: with durability 3, on
  // the third call. A durability of 0 never breaks.
  if (current <= 0) return;
  if (--current == 0) OnBreak.Invoke();
}

}  // namespace Thumperoo
