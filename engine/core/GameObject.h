#pragma once
#include <memory>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

// What a library works out from an object's component list (which of the components it
// drives), kept with the object by GameObject::Index<T>() and worked out again only when
// a component is added or removed. T is made from the object: T(const GameObject&).
class ComponentIndex {
 public:
  virtual ~ComponentIndex() = default;
};

// A named node of the scene with a tag, a layer, an active flag, a Transform and
// components. Owned by the runtime; reach it through Ref<GameObject> beyond a call.
class GameObject final : public Object {
 public:
  // Made in the active scene (or the scene being built), under `parent` when given.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  std::string GetName() const override { return name; }
  bool CompareTag(const std::string& t) const { return tag == t; }
  int Layer() const { return _layer; }
  void SetLayer(int layer);
  Transform* transform() const { return _transform; }
  // The scene of the object's root: children live where their root lives.
  int SceneHandle() const;

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool value);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto* c = new T(std::forward<Args>(args)...);
    Attach(std::unique_ptr<Component>(c));
    return c;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // Self first, then children depth-first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform->Children())
      if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents(out);
    for (Transform* child : _transform->Children())
      child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // Self first, then each parent up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g;
         g = g->_transform->Parent() ? g->_transform->Parent()->gameObject() : nullptr) {
      if (!includeInactive && !g->_activeInHierarchy) continue;
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  // Changes whenever a component is added to or removed from this object; never the
  // same for two objects or two states of one, so it can key a cache for the run.
  uint64_t ComponentsStamp() const { return _componentsStamp; }
  // The library's index of this object's components (see ComponentIndex), up to date
  // with the component list. The reference holds until the list next changes.
  template <class T>
  const T& Index() const {
    static_assert(std::is_base_of_v<ComponentIndex, T>);
    const void* kind = &IndexKind<T>;
    for (IndexEntry& e : _indexes) {
      if (e.kind != kind) continue;
      if (e.stamp != _componentsStamp) {
        e.index = std::make_unique<T>(*this);
        e.stamp = _componentsStamp;
      }
      return static_cast<const T&>(*e.index);
    }
    _indexes.push_back({kind, _componentsStamp, std::make_unique<T>(*this)});
    return static_cast<const T&>(*_indexes.back().index);
  }

 private:
  template <class T>
  static inline const char IndexKind = 0;
  struct IndexEntry {
    const void* kind;
    uint64_t stamp;
    std::unique_ptr<ComponentIndex> index;
  };
  static uint64_t NextStamp();
  void ComponentsChanged() { _componentsStamp = NextStamp(); }

  friend class Runtime;
  friend class Transform;
  friend class SceneManager;
  GameObject() = default;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy();

  Transform* _transform = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
  int _layer = 0;
  int _scene = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  size_t _storageIndex = 0;
  uint64_t _componentsStamp = NextStamp();
  mutable std::vector<IndexEntry> _indexes;
};

template <class T>
T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace Engine
