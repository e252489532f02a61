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

// Kinds that the clearing operations treat on their own: the special ones survive the
// bin's plain clearing, the fetter flies away instead of being despawned. Subclasses
// set theirs when constructed.
enum class StuffKind { Ordinary, Dragon, VodooDoll, OrbitalKinetic, Fetter };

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
  StuffKind Kind() const { return _kind; }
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

 protected:
  explicit Stuff(StuffKind kind = StuffKind::Ordinary) : _kind(kind) {}
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  StuffKind _kind;
  Engine::Template _prefab;
  Engine::Tween _recycleTween;
};

}  // namespace Thumperoo
