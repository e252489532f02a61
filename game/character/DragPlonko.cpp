/*
 * Lets fingers pull the character's pieces about. Update reads the touches: a new one goes to
 * Grab, which puts a target joint on the piece and records it in dicTargets, a moving one shifts
 * that joint's target, and an ended one goes to Release. Grab and Release also tell JointPart to
 * swap the piece between its weld and its follow joint, so the two must stay paired.
 */
#include "game/character/DragPlonko.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/character/BodyPart.h"
#include "game/character/CenterOfMass.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoEmotion.h"
#include "game/frame/Installers.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

void DragPlonko::Inject(Container& c) { touchManager = c.TryResolve<TouchManager>(); }

void DragPlonko::Awake() {
  ThumperooInstaller::Inject(this);
  if (!plonko) plonko = GetComponent<PlonkoController>();
  cam = Camera::Main();
}

// Null both for a finger with no entry and for an entry whose joint is already gone, so callers
// must test it.
TargetJoint2D* DragPlonko::JointOf(int32_t fingerId) const {
  for (auto& [f, j] : dicTargets)
    if (f == fingerId) return j.Get();
  return nullptr;
}

void DragPlonko::Update() {
  if (_blockDragging) return;
  PlonkoController* p = plonko.Get();
  if (!cam) cam = Camera::Main();
  if (Input::touchCount <= 0) {
    _dragging = false;
    if (p && !p->IsDead() && !p->HangUp)
      if (PlonkoBody* b = p->Body())
        if (CenterOfMass* c = b->Center()) c->ResetCenter();
    // Entries still listed with no touches left never had their end handled here, so they are let
    // go now.
    if (!dicTargets.empty()) {
      ReleaseAll();
      if (p)
        if (PlonkoEmotionController* e = p->Emotion()) e->UpdateEmotion();
    }
    return;
  }
  for (int i = 0; i < Input::touchCount; ++i) {
    const Touch& t = Input::GetTouch(i);
    Vector3 w = cam ? cam->ScreenToWorldPoint({t.position.x, t.position.y, 0}) : Vector3{};
    Vector2 at{w.x, w.y};
    switch (t.phase) {
      case TouchPhase::Began:
        // A touch that starts on a control gets no entry, so its later moves and its end find
        // nothing to act on.
        if (!EventSystem::IsPointerOverControl(t.fingerId)) Grab(t.fingerId, at);
        break;
      case TouchPhase::Moved:
        if (TargetJoint2D* j = JointOf(t.fingerId)) j->SetTarget(at);
        break;
      case TouchPhase::Ended:
        for (size_t k = 0; k < dicTargets.size(); ++k)
          if (dicTargets[k].first == t.fingerId) {
            Release(k);
            break;
          }
        break;
      default:
        break;
    }
  }
}

void DragPlonko::Grab(int32_t fingerId, Vector2 at) {
  Collider2D* c = Physics2D::OverlapPoint(at, dragLayers);
  if (!c || !c->AttachedRigidbody()) return;
  // The piece may sit on the collider's own object or on the object of the body it is attached to.
  auto* part = c->GetComponent<BodyPart>();
  if (!part) part = c->AttachedRigidbody()->GetComponent<BodyPart>();
  // Pieces an item holds or pins are not the finger's.
  if (!part || part->Catched() > 0) return;
  // A finger holds one piece at most: an old entry under the same id is let go before the new
  // joint is made.
  for (size_t k = 0; k < dicTargets.size(); ++k)
    if (dicTargets[k].first == fingerId) {
      Release(k);
      break;
    }
  auto* j = part->gameObject()->AddComponent<TargetJoint2D>();
  j->SetMaxForce(maxForce);
  j->SetDampingRatio(damping);
  j->SetFrequency(frequency);
  // The anchor is the touched spot in the piece's own frame, so the piece hangs from where it was
  // grabbed and does not jump to centre itself on the finger.
  Vector3 local = part->transform()->InverseTransformPoint({at.x, at.y, 0});
  j->SetAnchor({local.x, local.y});
  j->SetTarget(at);
  j->SetEnabled(true);
  dicTargets.emplace_back(fingerId, j);
  part->SetJointToTouch(j);
  PlonkoController* p = plonko.Get();
  if (p)
    if (class JointPart* jp = p->JointPart()) {
      // Order matters: the switch takes the leash off, and SetLeashed puts it on only if the
      // follow joint is already enabled.
      jp->SwitchBodyJoint(j, false);
      jp->SetLeashed(part, true);
    }
  _dragging = true;
  if (p && !p->HangUp)
    if (PlonkoBody* b = p->Body())
      if (CenterOfMass* c2 = b->Center()) c2->UpdateCenterOfMass(CenterOfMass::kDragged);
  if (p)
    if (PlonkoEmotionController* e = p->Emotion()) e->UpdateEmotion();
}

void DragPlonko::Release(size_t index) {
  TargetJoint2D* j = dicTargets[index].second.Get();
  // The entry goes even when its joint is gone, which is also what lets the loop in ReleaseAll
  // end.
  dicTargets.erase(dicTargets.begin() + static_cast<long>(index));
  if (!j) return;
  if (PlonkoController* p = plonko.Get())
    if (class JointPart* jp = p->JointPart()) jp->SwitchBodyJoint(j, true);
  Object::Destroy(j);
}

void DragPlonko::ReleaseAll() {
  while (!dicTargets.empty()) Release(dicTargets.size() - 1);
}

// Unlike Release, this does not switch the piece back to its weld: only the leash comes off, and
// the follow joint stays as it was for whoever takes the piece over.
void DragPlonko::RemoveDragPart(BodyPart* part) {
  if (!part) return;
  TargetJoint2D* held = part->JointToTouch();
  if (!held) return;
  for (size_t k = 0; k < dicTargets.size(); ++k)
    if (dicTargets[k].second.Get() == held) {
      dicTargets.erase(dicTargets.begin() + static_cast<long>(k));
      Object::Destroy(held);
      if (PlonkoController* p = plonko.Get())
        if (class JointPart* jp = p->JointPart()) jp->SetLeashed(part, false);
      return;
    }
}

}  // namespace Thumperoo
