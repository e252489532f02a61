#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
// Physics types are defined by the physics library; the callbacks only name them.
struct Collision2D;
class Collider2D;
class Joint2D;

// A piece of behaviour or data attached to a GameObject. Lifecycle, in order:
// Awake (when its object is first active), OnEnable (every time it becomes active and
// enabled), Start (before its first Update), Update / FixedUpdate / LateUpdate,
// OnDisable, OnDestroy.
class Component : public Object {
 public:
  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  std::string GetName() const override;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Enabled flag; only behaviours expose a setter, other components are always on.
  bool IsEnabled() const { return _enabled; }
  // Enabled and on an object that is active in the hierarchy, with OnEnable delivered.
  bool IsActiveAndEnabled() const { return _live; }
  // Bumped on every OnDisable, so work started while enabled can tell it went stale.
  uint32_t ActivationEpoch() const { return _epoch; }
  bool HasStarted() const { return _started; }

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Called after the object's layer changed (colliders re-filter at once).
  virtual void OnLayerChanged() {}
  // Called after the object or an ancestor was re-parented.
  virtual void OnTransformParentChanged() {}

 public:
  // Contact callbacks, delivered by the physics library after each step.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnJointBreak2D(Joint2D&) {}

 protected:
  void SetEnabledInternal(bool value);
  // Behaviours take part in Update / FixedUpdate / LateUpdate; plain components don't.
  bool _receivesUpdates = false;

 private:
  friend class GameObject;
  friend class Transform;
  friend class Runtime;
  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _live = false;
  bool _started = false;
  bool _startQueued = false;
  bool _awakeQueued = false;
  bool _destroyed = false;
  uint32_t _epoch = 0;
  int _updateSlot = -1;
};

class Behaviour : public Component {
 public:
  void SetEnabled(bool value) { SetEnabledInternal(value); }

 protected:
  Behaviour() { _receivesUpdates = true; }
};

}  // namespace Engine
