/*
 * Sets up and drives a scene of guns held around one character, with the lookups cached in a
 * file-level reference. SpawnGuns takes each id's prefab from the item registry, finds a free
 * point near the torso, spawns the gun from the pool and pairs it with a touch. The caller keeps
 * that list, passes it to HoldTriggers to fire and ends with PutAway, which returns the guns to
 * the pool. Ready should hold first, because without registry, torso or camera SpawnGuns returns
 * an empty list.
 */
#include "bench/game/firearms/GunScene.h"

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/services/Pool.h"
#include "engine/ui/EventSystem.h"
#include "game/character/PlonkoController.h"
#include "game/frame/LoadingScreen.h"
#include "game/items/firearms/IShootable.h"
#include "game/items/firearms/ShootableObjHandler.h"
#include "game/items/framework/StuffManager.h"
#include "game/ui/UIManager.h"

namespace Thumperoo::GunScene {

using namespace Engine;

namespace {

Ref<PlonkoController> character;

// A point around the character in the room: on screen, clear of the controls and of
// every collider (where a finger would get a gun), and apart from the points taken.
bool FreeAt(Vector3 w, const std::vector<Vector3>& taken) {
  // Not checked for null here: SpawnGuns returns early when there is no main camera.
  Camera* cam = Camera::Main();
  Vector3 v = cam->WorldToViewportPoint(w);
  if (v.x < 0.08f || v.x > 0.92f || v.y < 0.12f || v.y > 0.92f) return false;
  Vector3 s = cam->WorldToScreenPoint(w);
  if (EventSystem::RaycastUi({s.x, s.y})) return false;
  if (Physics2D::GetRayIntersection(cam->ScreenPointToRay({s.x, s.y, 0}))) return false;
  for (Vector3 t : taken)
    if ((t - w).magnitude() < 1.2f) return false;
  return true;
}

}  // namespace

bool Ready() {
  UIManager* bar = UIManager::Instance.Get();
  // Torso() comes last, so the character is not searched for until the loading screen is gone.
  return bar && bar->HasStarted() && !FindObjectOfType<LoadingScreen>() && Torso();
}

PlonkoController* Character() {
  if (!character) character = FindObjectOfType<PlonkoController>(true);
  return character.Get();
}

BodyPart* Torso() {
  PlonkoController* p = Character();
  return p ? p->Torso() : nullptr;
}

void RefillHitPoints() {
  if (PlonkoController* p = Character())
    for (auto& part : p->Parts())
      if (BodyPart* b = part.Get()) b->SetCurHP(b->MaxHP());
}

std::vector<HeldGun> SpawnGuns() {
  std::vector<HeldGun> out;
  StuffManager* registry = StuffManager::Instance.Get();
  BodyPart* torso = Torso();
  Camera* cam = Camera::Main();
  if (!registry || !torso || !cam) return out;
  const Vector3 centre = torso->transform()->Position();
  std::vector<Vector3> taken;
  for (const char* id : kGunIds) {
    ShootableObjHandler* handler = nullptr;
    // No break on a match: if two entries shared an id, the later one would decide.
    for (auto& h : registry->stuffs)
      if (h && h->id == id) handler = dynamic_cast<ShootableObjHandler*>(h.Get());
    if (!handler || !handler->gunPrefab) continue;
    // Spread the guns over the circle first, then widen it until a free point turns up.
    Vector3 at{};
    bool found = false;
    // Counts guns placed, not ids tried, so a skipped item leaves no gap: five guns start at 30,
    // 102, 174, 246 and 318 degrees.
    const float start = 30.0f + 72.0f * static_cast<float>(out.size());
    // Eight radii of 24 angles each, so at most 192 points are tried per gun.
    for (float r = 2.5f; r <= 6.0f && !found; r += 0.5f)
      for (float a = 0; a < 360.0f && !found; a += 15.0f) {
        const float rad = (start + a) * Mathf::Deg2Rad;
        at = centre + Vector3{std::cos(rad) * r, std::sin(rad) * r, 0};
        found = FreeAt(at, taken);
      }
    if (!found) continue;
    GameObject* g = Pool::Spawn(handler->gunPrefab, at, Quaternion::identity());
    auto* shootable = g ? g->GetComponent<IShootable>() : nullptr;
    auto* behaviour = dynamic_cast<MonoBehaviour*>(shootable);
    if (!behaviour) continue;
    Vector3 d = centre - at;
    d.z = 0;
    shootable->Aim(d.normalized(), 0);
    // Recorded only once the gun is usable, so a failed spawn reserves no point.
    taken.push_back(at);
    Vector3 s = cam->WorldToScreenPoint(at);
    HeldGun held;
    held.gun = behaviour;
    // The list index gives each gun a finger of its own.
    held.touch.fingerId = static_cast<int>(out.size());
    held.touch.phase = TouchPhase::Stationary;
    held.touch.position = {s.x, s.y};
    out.push_back(held);
  }
  return out;
}

void HoldTriggers(std::vector<HeldGun>& guns) {
  for (HeldGun& h : guns)
    if (auto* s = dynamic_cast<IShootable*>(h.gun.Get())) s->UpdateShooting(h.touch);
}

void PutAway(std::vector<HeldGun>& guns) {
  for (HeldGun& h : guns)
    if (MonoBehaviour* m = h.gun.Get()) {
      // Firing is stopped while the object is still out of the pool.
      if (auto* s = dynamic_cast<IShootable*>(m)) s->StopShoot();
      Pool::Despawn(m->gameObject());
    }
  guns.clear();
}

}  // namespace Thumperoo::GunScene
