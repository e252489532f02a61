/*
 * Flies a plane to a press and out again. BomberHandler polls the pointer every frame: a press on
 * free space goes through AircraftCome, which spawns the plane and tweens it in, and the arrival
 * callback switches on SetDropBomb, after which the plane's own Update follows the pointer. Once
 * the press is over and the fly-in has ended, AircraftGo switches bombing off and tweens the plane
 * out to be despawned. The flying flag admits one flight at a time. AirFighter fires on its own
 * timer, whatever the flight is doing.
 */
#include "game/items/explosives/AirStrike.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/frame/Installers.h"
#include "game/input/TouchManager.h"
#include "game/items/explosives/Explosive.h"

namespace Thumperoo {

using namespace Engine;

namespace {
Vector3 PointerWorld() {
  Camera* cam = Camera::Main();
  Vector3 w = cam ? cam->ScreenToWorldPoint(Input::mousePosition) : Vector3{};
  w.z = 0;
  return w;
}

// vx picks the corner along the top edge (0 left, 1 right) and dx then shifts it in world units.
// The depth handed over is the camera's distance to the z = 0 plane: a camera at z = -10 asks for
// depth 10.
Vector3 ViewCorner(const Camera* cam, float vx, float dx) {
  if (!cam) return {};
  Vector3 w = cam->ViewportToWorldPoint({vx, 1, -cam->transform()->Position().z});
  return {w.x + dx, w.y, 0};
}
}  // namespace

// ---- Aircraft

void Aircraft::Inject(Container& c) { audioManager = c.TryResolve<SimpleAudioManager>(); }

void Aircraft::Awake() { ThumperooInstaller::Inject(this); }

void Aircraft::OnEnable() {
  _dropBomb = false;
  _recalled = false;
  _bank = 0;
  // Start from where the plane stands now, or the first Update would take the jump from its last
  // flight for a steep climb.
  _lastPosition = transform()->Position();
  if (AudioSource* s = engineSource.Get()) {
    Explosive::Route(s, audioManager.Get(), 0.6f);
    s->loop = true;
    s->Play();
  }
}

void Aircraft::OnDisable() {
  // Whatever took the plane away, its flight ends with it: a pooled plane must not be
  // moved, or sent on station, while it waits for its next call.
  Tweens::KillTarget(transform());
  if (dropping.IsRunning()) StopCoroutine(dropping);
  dropping = {};
  _dropBomb = false;
}

void Aircraft::SetDropBomb(bool value) {
  // A recalled plane refuses to be armed, so a late arrival callback cannot set it bombing again.
  _dropBomb = value && !_recalled;
  if (_dropBomb) {
    if (!dropping.IsRunning() && IsActiveAndEnabled()) dropping = StartCoroutine(Drop());
  } else {
    if (dropping.IsRunning()) StopCoroutine(dropping);
    dropping = {};
  }
}

void Aircraft::Recall() {
  // Set before the tween is killed: the handler's Update finds the flag and lets go of the plane.
  _recalled = true;
  Tweens::KillTarget(transform());
  SetDropBomb(false);
}

Routine Aircraft::Drop() {
  while (IsActiveAndEnabled()) {
    if (bombPrefab) {
      // Without a bay of its own the plane drops from its centre.
      Transform* bay = dropPosition ? dropPosition.Get() : transform();
      Vector3 at = bay->Position() + Vector3{Random::Range(-kDropScatter, kDropScatter), 0, 0};
      at.z = 0;
      Stuff::Spawn(bombPrefab, at);
    }
    co_await Waits::Seconds(dropInterval);
  }
}

void Aircraft::Update() {
  if (_dropBomb) {
    if (!dropping.IsRunning()) dropping = StartCoroutine(Drop());
    Vector3 to = PointerWorld();
    // MoveTowards stops at the pointer instead of overshooting; at speed 1 and 60 frames a second
    // the plane gains about 0.017 units a frame.
    transform()->SetPosition(Vector3::MoveTowards(transform()->Position(), to, speed * Time::deltaTime));
  } else if (dropping.IsRunning()) {
    StopCoroutine(dropping);
    dropping = {};
  }
  // The look: the propeller's blur flickers, the body banks with the climb.
  if (Transform* p = propeller.Get()) {
    const float spin = 0.7f + 0.3f * std::sin(Time::time * 70.0f);
    p->SetLocalScale({1, spin, 1});
  }
  const Vector3 now = transform()->Position();
  // A frame of zero length would divide by zero, so the bank holds still for it.
  if (Time::deltaTime > 0) {
    const float climb = (now.y - _lastPosition.y) / Time::deltaTime;
    // Climbing at 2 units a second leans the body 8 degrees; from 3.5 upward the lean stays at 14.
    const float target = Mathf::Clamp(climb * 4.0f, -14.0f, 14.0f);
    // Closes part of the gap each frame, 12% for a frame of 0.02 s; the cap at 1 keeps a long
    // frame from swinging past the target.
    _bank += (target - _bank) * std::min(1.0f, Time::deltaTime * 6.0f);
    if (Transform* b = body.Get()) b->SetLocalRotation(Quaternion::Euler(0, 0, _bank));
  }
  _lastPosition = now;
}

// ---- BomberHandler

void BomberHandler::Start() {
  // Worked out once, so both points stay where the view stood at the start, even if the camera
  // moves later.
  spawnPos = ViewCorner(cam.Get(), 0, -kOffscreen);
  despawnPos = ViewCorner(cam.Get(), 1, kOffscreen);
}

bool BomberHandler::PlaneActive() const {
  Aircraft* a = curAircraft.Get();
  return a && a->gameObject()->ActiveInHierarchy();
}

Tween BomberHandler::Fly(Vector3 to, std::function<void()> arrived) {
  Aircraft* a = curAircraft.Get();
  if (!a) return {};
  // Each flight has its number, so the end of an old one cannot clear the flag of a newer: if
  // flight 1 is killed after flight 2 began, 1 no longer equals _flights and flying stays true.
  const int flight = ++_flights;
  Ref<BomberHandler> self = this;
  flying = true;
  _flight = Tweens::Move(a->transform(), to, flyTime)
                .OnComplete(std::move(arrived))
                .OnKill([self, flight] {
                  // However the flight ended (arrived, or killed with its plane), the
                  // handler may send the next one.
                  if (BomberHandler* h = self.Get(); h && h->_flights == flight) h->flying = false;
                });
  return _flight;
}

void BomberHandler::AircraftCome(Vector3 targetPos) {
  if (flying || !aircraftPrefab) return;
  GameObject* g = Stuff::Spawn(aircraftPrefab, spawnPos);
  Aircraft* plane = g ? g->GetComponent<Aircraft>() : nullptr;
  if (!plane) return;
  plane->Enlist();
  if (auto* s = g->GetComponent<Stuff>()) s->Handler = this;
  curAircraft = plane;
  if (audioManager && audioCome) audioManager->PlayerAudio(audioCome, 0.8f);
  targetPos.z = 0;
  Ref<Aircraft> ref = plane;
  Fly(targetPos, [ref] {
    if (Aircraft* a = ref.Get()) a->SetDropBomb(true);
  });
}

void BomberHandler::AircraftGo() {
  if (flying || !PlaneActive()) return;
  Aircraft* plane = curAircraft.Get();
  // Disarm first: an armed plane steers for the pointer in its own Update and would pull against
  // the tween.
  plane->SetDropBomb(false);
  Ref<Aircraft> ref = plane;
  Fly(despawnPos, [ref] {
    if (Aircraft* a = ref.Get()) Stuff::Despawn(a->gameObject());
  });
}

void BomberHandler::Update() {
  // A plane the bin took (or that left the room another way) is no longer this call's.
  if (Aircraft* a = curAircraft.Get(); a && (a->Recalled() || !a->gameObject()->ActiveInHierarchy())) {
    curAircraft = nullptr;
    if (!_flight.IsActive()) flying = false;
  }
  if (!touchManager) return;
  if (Input::GetMouseButtonDown(0) && !touchManager->IsPointerIntersect(cam.Get(), Input::mousePosition) &&
      !touchManager->IsPointerOverControl()) {
    // Set even when AircraftCome turns the press down, so a plane already on station stays while
    // the finger is held.
    touching = true;
    AircraftCome(PointerWorld());
  } else if (Input::GetMouseButtonUp(0) && touching) {
    touching = false;
  }
  // Asked every frame, not just on release: a tap shorter than the fly-in finds flying still true,
  // and the plane leaves once it has arrived.
  if (!touching && !flying && PlaneActive()) AircraftGo();
}

void BomberHandler::Deactivate() {
  StuffHandler::Deactivate();
  flying = false;
  touching = false;
  _flight.Kill();
  if (PlaneActive()) {
    Aircraft* plane = curAircraft.Get();
    plane->SetDropBomb(false);
    Stuff::Despawn(plane->gameObject());
  }
  curAircraft = nullptr;
}

// ---- AirFighter

void AirFighter::Awake() {
  Stuff::Awake();
  if (!aircraft) aircraft = GetComponent<Aircraft>();
}

void AirFighter::OnEnable() {
  Stuff::OnEnable();
  // Guns blazing from the moment it appears.
  lastFireTime = -fireInterval;
  if (Time::time < fireInterval) lastFireTime = Time::time - fireInterval;
}

void AirFighter::Update() {
  if (Time::time - lastFireTime < fireInterval) return;
  // Restarts from the present time, so a long frame earns one volley and no catching up: after 1.2
  // s with an interval of 0.5 the guns fire once.
  lastFireTime = Time::time;
  Fire();
}

void AirFighter::Fire() {
  Explosive::PlayRandom(audioManager.Get(), fireSFX, 0.7f);
  if (!projectilePrefab) return;
  for (auto& gun : firePos) {
    Transform* at = gun.Get();
    if (!at) continue;
    // Calls the template's factory directly, so each shot is a new object; it is placed at the
    // muzzle before it is activated.
    GameObject* shot = projectilePrefab.GetFactory()();
    if (!shot) continue;
    Vector3 p = at->Position();
    shot->transform()->SetPosition({p.x, p.y, 0});
    shot->SetActive(true);
  }
}

void AirFighter::Recycle(Vector3 pos) {
  if (Aircraft* a = aircraft.Get()) a->Recall();
  Stuff::Recycle(pos);
}

}  // namespace Thumperoo
