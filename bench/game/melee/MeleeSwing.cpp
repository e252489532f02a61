/*
 * Drives one spawned weapon along a cosine path across the character's torso by moving the target
 * of its grip joint, so physics carries the weapon there. Start spawns and grips it, Step moves
 * the target on from the time summed so far, and Stop hands it back. All of them share the weapon
 * reference, and without a weapon Step does nothing and Hits gives 0.
 */
#include "MeleeSwing.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/character/PlonkoController.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffBehavior.h"
#include "game/items/framework/StuffManager.h"
#include "game/items/melee/MeleeWeapon.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
PlonkoController* Character() { return FindObjectOfType<PlonkoController>(true); }

// Where the grip is aimed `t` seconds into the swing.
Vector3 SweepPoint(Vector3 torso, float t) {
  const float phase = 2 * Mathf::PI * t / MeleeSwing::kPeriod;
  // Starts at the left end: x is torso.x - 3.5 at t = 0, torso.x at 0.225 s and torso.x + 3.5 at
  // 0.45 s.
  return {torso.x - MeleeSwing::kReach * std::cos(phase), torso.y - 0.6f, 0};
}
}  // namespace

bool MeleeSwing::Start(const std::string& itemId) {
  // Every failed return below therefore leaves no weapon referenced.
  Stop();
  StuffManager* registry = StuffManager::Instance.Get();
  PlonkoController* p = Character();
  BodyPart* torso = p ? p->Torso() : nullptr;
  if (!registry || !torso) return false;
  MeleeWeaponHandler* handler = nullptr;
  // The loop runs on past a match, so among rows sharing an id the last one decides.
  for (auto& h : registry->stuffs)
    if (h && h->id == itemId) handler = dynamic_cast<MeleeWeaponHandler*>(h.Get());
  if (!handler) return false;
  // The handler's own template: the one its row built.
  const Template* prefab = &handler->WeaponPrefab();
  if (!*prefab) return false;
  _time = 0;
  const Vector3 at = SweepPoint(torso->transform()->Position(), 0);
  GameObject* g = Stuff::Spawn(*prefab, at);
  GripWeapon* w = g ? g->GetComponent<GripWeapon>() : nullptr;
  if (!w) {
    if (g) Stuff::Despawn(g);
    return false;
  }
  w->SetPosition(at);
  w->IgnoreWall(true);
  // Held without a finger: the grip's own input step stays out of it.
  if (HoldableBehavior* grip = w->holder.Get()) {
    grip->SetEnabled(false);
    grip->Holding = true;
    if (TargetJoint2D* j = grip->tJoint.Get()) {
      j->SetEnabled(true);
      // Aimed at the spawn point, so the joint has no stale target to pull towards before the
      // first Step.
      j->SetTarget(Vector2(at));
    }
  }
  _weapon = w;
  return true;
}

void MeleeSwing::Step(float frameTime) {
  GripWeapon* w = _weapon.Get();
  PlonkoController* p = w ? Character() : nullptr;
  BodyPart* torso = p ? p->Torso() : nullptr;
  if (!w || !torso) return;
  _time += frameTime;
  if (HoldableBehavior* grip = w->holder.Get())
    if (TargetJoint2D* j = grip->tJoint.Get()) j->SetTarget(Vector2(SweepPoint(torso->transform()->Position(), _time)));
}

void MeleeSwing::Stop() {
  if (GripWeapon* w = _weapon.Get()) {
    if (HoldableBehavior* grip = w->holder.Get()) {
      grip->StopTouch();
      // Undoes Start's disabling before the object is despawned, or its next user would get a dead
      // grip.
      grip->SetEnabled(true);
    }
    if (w->gameObject()->ActiveInHierarchy()) Stuff::Despawn(w->gameObject());
  }
  _weapon = nullptr;
}

bool MeleeSwing::Running() const {
  GripWeapon* w = _weapon.Get();
  return w && w->gameObject()->ActiveInHierarchy();
}

int MeleeSwing::Hits() const {
  GripWeapon* w = _weapon.Get();
  // Stop clears the reference, so read the count before calling it.
  return w ? w->Hits() : 0;
}
