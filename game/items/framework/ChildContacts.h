/*
 * Turns the engine's trigger and collision callbacks on a child object into events that its owner
 * can subscribe to. One class relays trigger overlaps and the other solid collisions; neither
 * filters contacts or remembers them.
 */
#pragma once
// Forward a child collider's contacts to the item that owns it, which cannot hear
// them itself.
#include "engine/async/MonoBehaviour.h"
#include "engine/physics/Collision2D.h"
#include "game/frame/Event.h"

namespace Engine {
class Collider2D;
}

namespace Thumperoo {

class ChildTrigger2D : public Engine::MonoBehaviour {
 public:
  Event<Engine::Collider2D&> OnChildTriggerEnter2D;
  Event<Engine::Collider2D&> OnChildTriggerExit2D;

  void OnTriggerEnter2D(Engine::Collider2D& other) override { OnChildTriggerEnter2D.Invoke(other); }
  void OnTriggerExit2D(Engine::Collider2D& other) override { OnChildTriggerExit2D.Invoke(other); }
};

class ChildCollision2D : public Engine::MonoBehaviour {
 public:
  // Listeners get the engine's own collision record by reference; nothing here copies or keeps it.
  Event<const Engine::Collision2D&> OnChildCollisionEnter2D;
  Event<const Engine::Collision2D&> OnChildCollisionExit2D;

  void OnCollisionEnter2D(const Engine::Collision2D& c) override { OnChildCollisionEnter2D.Invoke(c); }
  void OnCollisionExit2D(const Engine::Collision2D& c) override { OnChildCollisionExit2D.Invoke(c); }
};

}  // namespace Thumperoo
