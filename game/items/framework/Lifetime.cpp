/*
 * Ends item objects by timer or by contact, handing pooled ones back through the pool.
 */
#include "game/items/framework/Lifetime.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/services/Pool.h"
#include "game/items/framework/Stuff.h"

namespace Thumperoo {

using namespace Engine;

void AutoDespawn::OnEnable() { StartCoroutine(DespawnAfter(t)); }

Routine AutoDespawn::DespawnAfter(float seconds) {
  co_await Wait(seconds);
  Stuff::Despawn(gameObject());
  // Raised last, so listeners run after the object was handed to Stuff::Despawn.
  OnDespawn.Invoke();
}

void SelfDestruct::Start() {
  if (selfdestruct_in != 0) Object::Destroy(gameObject(), selfdestruct_in);
}

void DestroyerBoundary::OnTriggerEnter2D(Collider2D& other) {
  for (Transform* t = other.gameObject()->transform(); t; t = t->Parent()) {
    GameObject* g = t->gameObject();
    // Climbs to the nearest pooled ancestor, since the collider may sit on a child. The search
    // stops there even if that object is already back, so a second collider of the same tree does
    // not return it twice.
    if (!Pool::IsPooled(g)) continue;
    if (Pool::IsSpawned(g)) Pool::Despawn(g);
    return;
  }
}

}  // namespace Thumperoo
