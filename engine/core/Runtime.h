#pragma once
// The owner of every GameObject and the bookkeeping of the component lifecycle.
// Game code rarely touches it directly: the frame loop drives it, tests reset it.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

class Runtime {
 public:
  static Runtime& Get();

  // The frame loop's lifecycle passes.
  void RunStarts();
  void RunUpdate();
  void RunFixedUpdate();
  void RunLateUpdate();
  void ProcessDestroys();

  // Destroys every object and forgets every queue: a clean slate for tests and shutdown.
  void Reset();

  // Handle table.
  ObjectId Register(Object* o);
  void Unregister(ObjectId id);
  Object* Resolve(ObjectId id) const { return Detail::ResolveObject(id); }
  size_t LiveObjectCount() const { return _liveObjects; }

  const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
  int sceneForNewObjects = 0;

  // Lifecycle plumbing used by GameObject and Component.
  void Refresh(Component* c);
  void QueueDestroy(Object* o, float delay);
  void DestroyNow(Object* o);
  GameObject* NewGameObject();
  int buildDepth = 0;
  void FlushAwakeQueue();

  // Runs f; an exception thrown by game code is logged against `who` and swallowed so
  // one broken behaviour cannot stop the frame.
  template <class F>
  static void SafeInvoke(const Object* who, const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportException(who, what, e.what());
    }
  }
  static void ReportException(const Object* who, const char* what, const char* message);

 private:
  using Slot = Detail::HandleSlot;
  Runtime();
  void PublishSlots();
  void DestroyGameObjectNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void RemoveFromUpdateList(Component* c);
  void CompactUpdateList();
  template <class F>
  void ForEachUpdating(F&& f);

  std::vector<Slot> _slots{Slot{}};
  std::vector<uint32_t> _free;
  size_t _liveObjects = 0;
  std::vector<std::unique_ptr<GameObject>> _objects;
  size_t _tombstones = 0;  // destroyed objects' empty slots in _objects
  std::vector<Component*> _updateList;
  bool _updateListDirty = false;
  int _iterating = 0;
  std::vector<Ref<Component>> _startQueue;
  std::vector<Ref<Component>> _awakeQueue;
  std::vector<Ref<Object>> _destroyQueue;
  struct Delayed {
    Ref<Object> target;
    float when;
  };
  std::vector<Delayed> _delayed;
};

// While one is open, components added to active objects wait to Awake until the
// outermost scope closes, so a freshly built tree sees all of itself in Awake.
class ObjectBuildScope {
 public:
  ObjectBuildScope() { ++Runtime::Get().buildDepth; }
  ~ObjectBuildScope() {
    if (--Runtime::Get().buildDepth == 0) Runtime::Get().FlushAwakeQueue();
  }
  ObjectBuildScope(const ObjectBuildScope&) = delete;
  ObjectBuildScope& operator=(const ObjectBuildScope&) = delete;
};

// Scene-wide lookups, in creation order. Inactive objects only when asked.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (auto& g : Runtime::Get().Objects()) {
    if (!g || g->IsDestroyPending()) continue;
    if (!includeInactive && !g->ActiveInHierarchy()) continue;
    g->GetComponents(out);
  }
  return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (auto& g : Runtime::Get().Objects()) {
    if (!g || g->IsDestroyPending()) continue;
    if (!includeInactive && !g->ActiveInHierarchy()) continue;
    if (auto* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}
GameObject* FindGameObject(const std::string& name);  // active objects only
GameObject* FindGameObjectWithTag(const std::string& tag);

}  // namespace Engine
