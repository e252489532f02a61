/*
 * Two small helpers: one caps a body's speed in the physics step, the other turns two bones along
 * the line between two anchors.
 */
#include "game/character/PhysicsHelpers.h"

#include <cmath>

#include "engine/physics/Physics.h"

namespace Thumperoo {

using namespace Engine;

void LimitFallVelocity::Start() {
  if (!rb) rb = GetComponent<Rigidbody2D>();
}

void LimitFallVelocity::FixedUpdate() {
  Rigidbody2D* body = rb.Get();
  if (!body) return;
  Vector2 v = body->Velocity();
  // The whole speed is capped and its direction kept: with a cap of 5, (6, 8) becomes (3, 4).
  if (v.magnitude() >= maxFallVelocity) body->SetVelocity(v.normalized() * maxFallVelocity);
}

void BoneRotation::Update() {
  Transform* a1 = anchor1.Get();
  Transform* a2 = anchor2.Get();
  if (!a1 || !a2) return;
  Vector3 p1 = a1->Position(), p2 = a2->Position();
  float angle = std::atan2(p1.y - p2.y, p1.x - p2.x) * Mathf::Rad2Deg;
  if (Transform* b = bone_01.Get()) b->SetRotation(Quaternion::Euler(0, 0, angle));
  if (Transform* b = bone_02.Get()) b->SetRotation(Quaternion::Euler(0, 0, angle - 180));
}

}  // namespace Thumperoo
