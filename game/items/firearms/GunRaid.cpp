/*
 * Turns a held finger into fire from a standing battery of guns, and spawns and removes that
 * battery with its item. The handler's Update reads the first touch each frame and either silences
 * the battery, aims it afresh at the character's torso, or hands the touch to UpdateShooting. The
 * battery forwards aim, start and stop to its guns' behaviours. The handler reaches it through
 * newGun, filled in Activate and emptied in Deactivate.
 */
#include "game/items/firearms/GunRaid.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Installers.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

// ---- GunRaid

void GunRaid::Inject(Container& c) { plonkoController = c.TryResolve<PlonkoController>(); }

void GunRaid::Awake() {
  multiShootableBehavior = GetComponent<MultiShootableBehavior>();
  cam = Camera::Main();
  ThumperooInstaller::Inject(this);
}

// A touch in its Began phase does nothing here, so firing starts on a later frame, once the finger
// is reported as moved or resting.
void GunRaid::UpdateShooting(const Touch& t) {
  MultiShootableBehavior* m = multiShootableBehavior.Get();
  if (!m) return;
  if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
    if (!cam) return;
    target = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    target.z = 0;
    m->Aim(target, 0.25f);
    m->StartShoot(1);
  } else if (t.phase == TouchPhase::Ended) {
    m->StopShoot();
  }
}

// One shared direction goes to each gun, so they point in parallel rather than converging on a
// spot.
void GunRaid::Aim(Vector3 direction, float duration) {
  if (MultiShootableBehavior* m = multiShootableBehavior.Get())
    for (auto& r : m->shootableBehaviours)
      if (ShootableBehavior* s = r.Get()) s->Aim(direction, duration);
}

void GunRaid::StopShoot() {
  if (MultiShootableBehavior* m = multiShootableBehavior.Get()) m->StopShoot();
}

// ---- GunRaidHandler

void GunRaidHandler::AimAtTorso() {
  GunRaid* raid = newGun.Get();
  BodyPart* torso = plonko ? plonko->Torso() : nullptr;
  if (!raid || !torso || !cam) return;
  Vector3 d = torso->transform()->Position() - raid->transform()->Position();
  d.z = 0;
  raid->Aim(d.normalized(), 0);
}

// Needs a live camera, which Activate checks before calling. The depth passed in is the camera's
// distance to the z = 0 plane: 10 for a camera at z = -10.
Vector3 GunRaidHandler::StandPoint() const {
  Camera* c = cam.Get();
  Vector3 p = c->ViewportToWorldPoint({kStand.x, kStand.y, -c->transform()->Position().z});
  return {p.x, p.y, 0};
}

void GunRaidHandler::Activate() {
  StuffHandler::Activate();
  if (!newGun && gunPrefab && cam) {
    if (GameObject* g = Pool::Spawn(gunPrefab, StandPoint())) newGun = g->GetComponent<GunRaid>();
    AimAtTorso();
  }
  if (audioManager && audioReload) audioManager->PlayerAudio(audioReload);
}

void GunRaidHandler::Deactivate() {
  StuffHandler::Deactivate();
  // Firing stops before the battery is handed back. A pooled battery that is already despawned is
  // left alone.
  if (GunRaid* raid = newGun.Get()) {
    raid->StopShoot();
    GameObject* g = raid->gameObject();
    if (Pool::IsPooled(g)) {
      if (Pool::IsSpawned(g)) Pool::Despawn(g);
    } else if (!g->IsDestroyPending()) {
      Object::Destroy(g);
    }
  }
  newGun = nullptr;
}

bool GunRaidHandler::PointerOverUi() const {
  if (touchManager && touchManager->IsPointerOverControl()) return true;
  // Its own test, every frame: a finger that slid onto a control counts too.
  if (TouchManager::TouchCount() > 0 && EventSystem::RaycastUi(TouchManager::GetTouch(0).position)) return true;
  return false;
}

void GunRaidHandler::Update() {
  GunRaid* raid = newGun.Get();
  if (!raid) return;
  if (TouchManager::TouchCount() <= 0 || PointerOverUi()) {
    raid->StopShoot();
    return;
  }
  const Touch& t = TouchManager::GetTouch(0);
  // The free test matters only on the frame of the press; later frames go to UpdateShooting
  // whatever lies under the finger.
  bool free = cam && !(touchManager && touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0}));
  if (t.phase == TouchPhase::Began && free) {
    AimAtTorso();
    if (audioManager && audioReload) audioManager->PlayerAudio(audioReload);
  } else {
    raid->UpdateShooting(t);
  }
}

}  // namespace Thumperoo
