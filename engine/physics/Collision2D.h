#pragma once
// What a contact callback receives. Handles resolve on use: a collider destroyed in an
// earlier callback of the same step reads as empty.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
  Vector2 point;
  // Points from the other collider toward the receiver's collider.
  Vector2 normal;
  float separation = 0;
  float normalImpulse = 0;
  float tangentImpulse = 0;
};

struct Collision2D {
  Ref<Collider2D> collider;        // the other collider
  Ref<Collider2D> otherCollider;   // the receiver's own collider
  Ref<Rigidbody2D> rigidbody;      // the other collider's body (empty when static)
  Ref<Rigidbody2D> otherRigidbody; // the receiver's body
  // Velocity of the other body relative to the receiver's, taken before the solver ran.
  Vector2 relativeVelocity;
  bool enabled = true;
  std::vector<ContactPoint2D> contacts;  // empty on exit

  int ContactCount() const { return static_cast<int>(contacts.size()); }
  // The other collider's object and transform.
  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace Engine
