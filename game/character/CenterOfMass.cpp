/*
 * Remembers the requested balance point and applies it to the rigid body, which is found on first
 * use.
 */
#include "game/character/CenterOfMass.h"

#include "engine/physics/Physics.h"

namespace Thumperoo {

using namespace Engine;

void CenterOfMass::UpdateCenterOfMass(Vector2 center) {
  _curCenter = center;
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (Rigidbody2D* rb = rgbody.Get()) rb->SetCenterOfMass(center);
}

}  // namespace Thumperoo
