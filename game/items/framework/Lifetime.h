#pragma once
// Small helpers that end an item object's life: after a time back to the pool, after a
// time destroyed for good, or on entering a boundary volume.
#include "engine/async/MonoBehaviour.h"
#include "game/frame/Event.h"

namespace Engine {
class Collider2D;
}

namespace Thumperoo {

// Each time it is enabled, returns its object to the pool after `t` seconds, then
// raises OnDespawn.
class AutoDespawn : public Engine::MonoBehaviour {
 public:
  float t = 1;
  Event<> OnDespawn;

 protected:
  void OnEnable() override;

 private:
  Engine::Routine DespawnAfter(float seconds);
};

// Destroys its object (not pooled) `selfdestruct_in` seconds after its first update;
// 0 keeps it.
class SelfDestruct : public Engine::MonoBehaviour {
 public:
  float selfdestruct_in = 4;

 protected:
  void Start() override;
};

// Whatever enters its trigger volume goes back to its pool. Objects that no pool
// keeps are left alone.
class DestroyerBoundary : public Engine::MonoBehaviour {
 public:
  void OnTriggerEnter2D(Engine::Collider2D& other) override;
};

}  // namespace Thumperoo
