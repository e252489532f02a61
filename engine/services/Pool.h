#pragma once
// Object pool. A template is a named factory that builds an object tree; the pool keeps
// the trees it built and hands them out again instead of building new ones.
//
// - Spawn places the instance (parent, then world position and rotation) and only then
//   switches it on, so OnEnable of every component sees the new pose. Instances are
//   switched on afresh on every spawn: reset state in OnEnable, not in Awake.
// - Despawn switches the instance off, detaches it from any parent and keeps it for
//   the next spawn. Despawning an idle instance again is a warning and does nothing.
// - With a limit set, a spawn that would exceed it takes back the oldest live
//   instance of that template and spawns it again.
// - An instance destroyed by anyone (directly, with its parent or its scene) simply
//   leaves the pool; RemovePool destroys every instance of a template, live and idle.
// - Templates are told apart by name: one name, one pool, built by the first factory
//   seen under that name.
// - Once a pool has spare instances, spawning and despawning a root instance does not
//   allocate (spawning under a parent does, in Transform::SetParent).
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

class Template {
 public:
  using Factory = std::function<GameObject*()>;
  Template() = default;
  Template(std::string name, Factory factory) : _name(std::move(name)), _factory(std::move(factory)) {}
  const std::string& Name() const { return _name; }
  const Factory& GetFactory() const { return _factory; }
  bool IsEmpty() const { return _name.empty() || !_factory; }
  explicit operator bool() const { return !IsEmpty(); }

 private:
  std::string _name;
  Factory _factory;
};

class Pool {
 public:
  // Null, with a warning, for an empty template or a factory that builds nothing.
  static GameObject* Spawn(const Template& t, Vector3 position, Quaternion rotation = Quaternion::identity(),
                           Transform* parent = nullptr);
  // The root of a spawned instance.
  static void Despawn(GameObject* instance);
  // Destroys every instance of the template (at the end of the frame, as Destroy does)
  // and forgets its pool and limit.
  static void RemovePool(const Template& t);
  // Builds instances until `count` are waiting, switched off and not yet awake.
  static void Warm(const Template& t, int count);
  // At most `maxLive` live instances; 0 lifts the limit.
  static void SetLimit(const Template& t, int maxLive);
  static int CountLive(const Template& t);
  static int CountIdle(const Template& t);
  // The object is the root of an instance the pool keeps (live or idle).
  static bool IsPooled(const GameObject* obj);
  // ... and it is currently spawned.
  static bool IsSpawned(const GameObject* obj);
};

}  // namespace Engine
