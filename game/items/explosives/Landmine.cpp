/*
 * Pushes the mine by the swipe vector times forceScale and explodes it on contact, unless the
 * other object counts as CUBE or "Jelly". No timer or arming step lies between, so a contact
 * straight after the throw counts too.
 */
#include "game/items/explosives/Landmine.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/frame/GameDefine.h"
#include "game/items/explosives/Explosive.h"
#include "game/items/framework/ExplodableBehavior.h"

namespace Thumperoo {

using namespace Engine;

void Landmine::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
}

void Landmine::OnEnable() {
  Stuff::OnEnable();
  Explosive::ResetBody(rgbody.Get());
}

void Landmine::Throw(Vector2 startPoint, Vector2 endPoint, Transform*) {
  if (Rigidbody2D* b = rgbody.Get()) b->AddForce((endPoint - startPoint) * forceScale);
}

void Landmine::OnCollisionEnter2D(const Collision2D& collision) {
  if (Explosive::Met(collision, GameTag::CUBE) || Explosive::Met(collision, "Jelly")) return;
  if (ExplodableBehavior* e = explosion.Get()) e->Explode();
}

}  // namespace Thumperoo
