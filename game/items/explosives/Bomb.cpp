/*
 * Gives a dropped bomb its fall on every spawn and sets off its explosion behaviour at the first
 * contact not tagged Jelly.
 */
#include "game/items/explosives/Bomb.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/items/explosives/Explosive.h"
#include "game/items/framework/ExplodableBehavior.h"

namespace Thumperoo {

using namespace Engine;

void Bomb::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
}

void Bomb::OnEnable() {
  Stuff::OnEnable();
  Explosive::ResetBody(rgbody.Get());
  // ResetBody has just zeroed the velocity, so the drop speed must be set after it.
  if (Rigidbody2D* b = rgbody.Get()) b->SetVelocity({0, -dropSpeed});
}

void Bomb::OnCollisionEnter2D(const Collision2D& collision) {
  if (Explosive::Met(collision, "Jelly")) return;
  if (ExplodableBehavior* e = explosion.Get()) e->Explode();
}

}  // namespace Thumperoo
