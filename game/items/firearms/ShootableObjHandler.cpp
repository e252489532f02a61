/*
 * Ties each finger to at most one gun through dicGun. Update drops dead handles first, then for
 * each touch either spawns a gun or passes the touch to the one already there, and an ended touch
 * gives the gun back. Held guns leave through Return, and switching the handler off or having no
 * touches left clears them all.
 */
#include "game/items/firearms/ShootableObjHandler.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

IShootable* ShootableObjHandler::Gun(const Ref<MonoBehaviour>& r) {
  MonoBehaviour* m = r.Get();
  return m ? dynamic_cast<IShootable*>(m) : nullptr;
}

// Tolerates a gun that has already gone: a null pointer, a pending destroy or a pooled object no
// longer spawned is left alone, so nothing goes back twice.
void ShootableObjHandler::Return(MonoBehaviour* gun) {
  if (!gun) return;
  GameObject* g = gun->gameObject();
  if (g->IsDestroyPending()) return;
  if (Pool::IsPooled(g)) {
    if (Pool::IsSpawned(g)) Pool::Despawn(g);
  } else {
    Object::Destroy(g);
  }
}

int ShootableObjHandler::GunCount() const {
  int n = 0;
  for (auto& [id, r] : dicGun)
    if (r) ++n;
  return n;
}

void ShootableObjHandler::RemoveAll() {
  for (auto& [id, r] : dicGun)
    if (IShootable* s = Gun(r)) {
      s->StopShoot();
      Return(r.Get());
    }
  dicGun.clear();
}

void ShootableObjHandler::Deactivate() {
  StuffHandler::Deactivate();
  RemoveAll();
}

bool ShootableObjHandler::IsFree(const Touch& t) {
  if (!cam) return false;
  if (EventSystem::IsPointerOverControl(t.fingerId)) return false;
  if (touchManager && touchManager->IsPointerOverControl()) return false;
  return !(touchManager && touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0}));
}

void ShootableObjHandler::SpawnGun(const Touch& t) {
  Vector3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
  p.z = 0;
  GameObject* g = Pool::Spawn(gunPrefab, p, Quaternion::identity());
  if (!g) return;
  IShootable* gun = g->GetComponent<IShootable>();
  auto* behaviour = dynamic_cast<MonoBehaviour*>(gun);
  // A cast of null gives null, so this one test also covers a template without a gun component.
  if (!behaviour) {
    Pool::Despawn(g);
    return;
  }
  BodyPart* torso = plonko ? plonko->Torso() : nullptr;
  if (torso) {
    Vector3 d = torso->transform()->Position() - p;
    d.z = 0;
    gun->Aim(d.normalized(), 0);
  }
  if (audioManager && audioReload) audioManager->PlayerAudio(audioReload);
  dicGun[t.fingerId] = behaviour;
}

void ShootableObjHandler::Update() {
  // Entries whose gun went back to its pool some other way (the room was cleared).
  std::erase_if(dicGun, [](const auto& e) { return !e.second; });
  if (TouchManager::TouchCount() <= 0) {
    RemoveAll();
    return;
  }
  for (int i = 0; i < TouchManager::TouchCount(); ++i) {
    const Touch& t = TouchManager::GetTouch(i);
    auto it = dicGun.find(t.fingerId);
    bool hasGun = it != dicGun.end() && it->second;
    if (t.phase == TouchPhase::Began && !hasGun && GunCount() < maxGun && gunPrefab && IsFree(t)) {
      SpawnGun(t);
      // The new gun does not get this Began touch; the finger's next one is the first to drive it.
      continue;
    }
    if (!hasGun) continue;
    if (IShootable* gun = Gun(it->second)) gun->UpdateShooting(t);
    if (t.phase == TouchPhase::Ended) {
      // The gun has already been passed the Ended touch. Its handle is read again because that
      // call may have sent the gun away, and Return accepts null.
      Return(it->second.Get());
      dicGun.erase(it);
    }
  }
}

}  // namespace Thumperoo
