#pragma once
// The base of every object an item puts into the room (a bullet, a grenade, a saw).
// Enabled objects are listed, so the room can be cleared or recycled; pooled objects
// are enabled afresh on every spawn, so subclasses reset their state in OnEnable.
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/services/Container.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Camera;
}

namespace Thumperoo {

class PlonkoController;
class TouchManager;
class SimpleAudioManager;
class StuffHandler;

class Stuff : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr float kRecycleDuration = 0.75f;

  // Never removed by the clearing operations.
  bool stationary = false;
  Engine::Ref<TouchManager> touchManager;
  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<SimpleAudioManager> audioManager;
  Engine::Ref<Engine::Camera> cam;
  // The handler that spawned the object, when it says so.
  Engine::Ref<StuffHandler> Handler;

  bool Stationary() const { return stationary; }
  // The template the object was spawned from (empty when it was not pooled that way).
  const Engine::Template& Prefab() const { return _prefab; }

  // A copy of the enabled objects, so callers may despawn while they walk it.
  static std::vector<Engine::Ref<Stuff>> ActiveStuffs();
  static int ActiveCount();
  // The outermost Stuff among the object and its parents.
  static Stuff* RootOf(Stuff* s);
  // Spawns from the pool and tells every Stuff of the new tree its template.
  static Engine::GameObject* Spawn(const Engine::Template& t, Engine::Vector3 position,
                                   Engine::Quaternion rotation = Engine::Quaternion::identity(),
                                   Engine::Transform* parent = nullptr);
  // Returns the object (with the pooled tree it belongs to) to its pool; objects that
  // are not pooled are destroyed.
  static void Despawn(Engine::GameObject* g);

  void Inject(Engine::Container& c) override;

  // Flies to `pos` over 0.75 s, then returns to the pool.
  virtual void Recycle(Engine::Vector3 pos);

  // What the room's clearing does with the object: the clearing asks, items answer.
  // A special object takes the room over (the dragon, the voodoo doll):
  // RemoveSpecialStuffs takes it away, and the bin's plain clearing leaves it.
  virtual bool IsSpecial() const { return false; }
  // Left by the bin's plain clearing: the special ones and any that say so (the
  // orbital kinetic's strike).
  virtual bool StaysOnPlainClearing() const { return IsSpecial(); }
  // Takes the object out of the room when the room is cleared; `root` is the outermost
  // Stuff of its tree. By default the root goes back to its pool (a fetter flies away
  // instead, a jelly takes its whole pool with it).
  virtual void RemoveFromRoom(Stuff* root);

 protected:
  Stuff() = default;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Template _prefab;
  Engine::Tween _recycleTween;
};

}  // namespace Thumperoo
