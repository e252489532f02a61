/*
 * Drags the character's torso and loose bodies around this object by moving the targets of joints
 * added to them. Enabling attaches the torso; each Update then turns one shared angle, moves the
 * torso's target, looks for new bodies and moves theirs. Disabling destroys the joints and ends
 * the drag state the magnet raised. Captured bodies are tracked twice, in a list of objects and in
 * a list pairing them with their joints.
 */
#include "game/items/framework/StuffMagnet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/character/BodyPart.h"
#include "game/character/DragPlonko.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Installers.h"
#include "game/items/framework/Stuff.h"

namespace Thumperoo {

using namespace Engine;

namespace {
TargetJoint2D* AddOrbitJoint(GameObject* g, Vector2 target) {
  auto* j = g->AddComponent<TargetJoint2D>();
  j->SetDampingRatio(StuffMagnet::kJointDamping);
  j->SetFrequency(StuffMagnet::kJointFrequency);
  j->SetTarget(target);
  return j;
}
Vector2 Flat(Vector3 v) { return {v.x, v.y}; }
}  // namespace

void StuffMagnet::Inject(Container& c) { plonko = c.TryResolve<PlonkoController>(); }

// The character must be resolved before OnEnable looks for its torso.
void StuffMagnet::Awake() { ThumperooInstaller::Inject(this); }

void StuffMagnet::OnEnable() {
  EnableDragPart();
  isEnable = true;
  listAffectedObjects.clear();
}

void StuffMagnet::OnDisable() {
  // Stops tweens on this transform, so none goes on moving it once it is disabled.
  Tweens::KillTarget(transform());
  RemoveDragPart();
}

void StuffMagnet::EnableMagnet(bool flag) {
  if (flag)
    EnableDragPart();
  else
    RemoveDragPart();
  isEnable = flag;
}

void StuffMagnet::EnableDragPart() {
  PlonkoController* p = plonko.Get();
  BodyPart* torso = p ? p->Torso() : nullptr;
  // A torso whose Catched is not zero gets no joint and the dragger's flag stays as it is.
  if (!torso || torso->Catched() != 0) return;
  // A joint left from an earlier call would pull against the new one.
  if (TargetJoint2D* old = tJoint.Get()) Object::Destroy(old);
  TargetJoint2D* j = AddOrbitJoint(torso->gameObject(), Flat(transform()->Position()));
  tJoint = j;
  torso->SetJointToTouch(j);
  if (DragPlonko* d = p->Dragger()) {
    d->SetDragging(true);
    _raisedDragging = true;
  }
  if (Rigidbody2D* b = torso->RgBody2D()) b->SetCenterOfMass({0, 0});
}

void StuffMagnet::RemoveDragPart() {
  if (TargetJoint2D* j = tJoint.Get()) Object::Destroy(j);
  tJoint = nullptr;
  for (auto& [obj, joint] : tJointDic)
    if (TargetJoint2D* j = joint.Get()) Object::Destroy(j);
  tJointDic.clear();
  // Left raised, the character would count as dragged long after the pull is gone
  // (faces, states and the dragger read it); a finger's own drag keeps it.
  if (_raisedDragging) {
    _raisedDragging = false;
    if (PlonkoController* p = plonko.Get())
      if (DragPlonko* d = p->Dragger(); d && d->dicTargets.empty()) d->SetDragging(false);
  }
}

// Tells which colliders the magnet leaves alone. Names are compared whole, so an object spawned
// under a different name is not caught by that test.
bool StuffMagnet::Excluded(const Collider2D* c) {
  const GameObject* g = c->gameObject();
  if (g->name == "Buzzsaw" || g->name == "NuclearBomb" || g->name == "MovingSaw") return true;
  if (g->CompareTag("Trap") || g->CompareTag("Ghost") || g->CompareTag("Candy") || g->CompareTag("Bauble")) return true;
  return c->IsTrigger();
}

void StuffMagnet::Capture() {
  Vector2 centre = Flat(transform()->Position());
  for (Collider2D* c : Physics2D::OverlapCircleAll(centre, radius, affectedLayer)) {
    if (Excluded(c)) continue;
    GameObject* g = c->gameObject();
    // The search runs every frame and lists an object once per collider, so without this test a
    // body would collect joint after joint.
    bool known = std::any_of(listAffectedObjects.begin(), listAffectedObjects.end(),
                             [g](const Ref<GameObject>& o) { return o.Get() == g; });
    if (known || !g->GetComponent<Rigidbody2D>()) continue;
    auto* part = g->GetComponent<BodyPart>();
    bool item = g->GetComponentInParent<Stuff>() != nullptr;
    // Items qualify through any parent, so a child body of an item counts too. A body part
    // qualifies only once it is no longer linked, which leaves the intact character to the torso
    // joint.
    if (!item && !(part && !part->Linked())) continue;
    listAffectedObjects.push_back(g);
    tJointDic.emplace_back(g, AddOrbitJoint(g, centre));
  }
  // Gone or switched off: forget it and its joint.
  for (size_t i = listAffectedObjects.size(); i-- > 0;) {
    GameObject* g = listAffectedObjects[i].Get();
    if (g && g->ActiveInHierarchy() && !g->IsDestroyPending()) continue;
    for (auto it = tJointDic.begin(); it != tJointDic.end(); ++it)
      if (it->first.Id() == listAffectedObjects[i].Id()) {
        if (TargetJoint2D* j = it->second.Get()) Object::Destroy(j);
        tJointDic.erase(it);
        break;
      }
    listAffectedObjects.erase(listAffectedObjects.begin() + static_cast<long>(i));
  }
}

void StuffMagnet::Update() {
  if (!isEnable) return;
  // With sine as x and cosine as y, a falling angle circles counterclockwise: 0 points up, a
  // quarter turn later left. At 10 rad/s a frame of 0.02 s turns it by 0.2 rad.
  angle -= plonkoRotateSpeed * Time::deltaTime;
  Vector2 around{std::sin(angle), std::cos(angle)};
  plonkoOffset = around * plonkoRotateRadius;
  stuffOffset = around * stuffRotateRadius;
  Vector2 centre = Flat(transform()->Position());
  if (TargetJoint2D* j = tJoint.Get()) j->SetTarget(centre + plonkoOffset);
  // Runs before the loop, so a body captured now, whose joint starts at the centre, gets its orbit
  // target in the same frame.
  Capture();
  for (auto& [obj, joint] : tJointDic)
    if (TargetJoint2D* j = joint.Get()) j->SetTarget(centre + stuffOffset);
}

}  // namespace Thumperoo
