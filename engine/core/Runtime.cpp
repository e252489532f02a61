/*
 * Owns the game objects and takes their components from Awake to OnDestroy. Each Object claims a
 * slot in a handle table when constructed and returns it when destructed, so a queued handle
 * resolves to null once its target is gone. Refresh is the hub: it compares the state a component
 * should be in with the state it is in, calls Awake, OnEnable or OnDisable to close the gap, and
 * fills the start queue and update list on the way. The frame passes work through those lists,
 * while ordinary destroys wait in a queue until ProcessDestroys runs.
 */
#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Engine {

Runtime& Runtime::Get() {
  // Never destroyed: objects unregister from it in their destructors at exit.
  static Runtime* r = new Runtime();
  return *r;
}

// ---- handles ---------------------------------------------------------------

Runtime::Runtime() { PublishSlots(); }

void Runtime::PublishSlots() {
  // These are copies of the vector's address and size, so they go stale as soon as _slots grows;
  // Register publishes them again after each push_back.
  Detail::handleSlots = _slots.data();
  Detail::handleSlotCount = static_cast<uint32_t>(_slots.size());
}

void Detail::WarnMissing(const char* what) {
  Debug::LogWarning("MissingReference: a destroyed or unset ", what, " was used");
}

// Reuses the most recently freed slot, or appends one. The id pairs the index with the slot's
// current generation, so an old id {5, 1} no longer matches once slot 5 has moved on to generation
// 2.
ObjectId Runtime::Register(Object* o) {
  uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<uint32_t>(_slots.size());
    _slots.push_back(Slot{});
    PublishSlots();
  }
  _slots[index].object = o;
  ++_liveObjects;
  return {index, _slots[index].generation};
}

void Runtime::Unregister(ObjectId id) {
  // Slot 0 exists from the start and is never handed out, so index 0 means no object.
  if (id.index == 0 || id.index >= _slots.size()) return;
  Slot& s = _slots[id.index];
  // A mismatch means the slot was already given back, so a second call with the same id neither
  // frees it twice nor clears its new tenant.
  if (s.generation != id.generation) return;
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  _free.push_back(id.index);
  --_liveObjects;
}

Object::Object() { _id = Runtime::Get().Register(this); }
Object::~Object() { Runtime::Get().Unregister(_id); }

void Object::Destroy(Object* obj, float delay) {
  if (!obj) {
    Debug::LogWarning("Destroy called on an empty object");
    return;
  }
  Runtime::Get().QueueDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj) return;
  Runtime::Get().DestroyNow(obj);
}

void Runtime::ReportException(const Object* who, const char* what, const char* message) {
  Debug::LogError("Exception in ", who ? who->GetName() : std::string("?"), ".", what, ": ", message);
}

// ---- lifecycle -------------------------------------------------------------

void Runtime::Refresh(Component* c) {
  // Works from the flags alone, so it can be called after any change of activity or enabled state,
  // and does nothing when the component is already as it should be.
  if (c->_destroyed) return;
  GameObject* g = c->_gameObject;
  bool active = g->_activeInHierarchy && !g->_destroyed;
  if (!c->_awoken) {
    if (!active) return;
    // Queued at most once while a build scope is open; FlushAwakeQueue calls Refresh again when
    // the outermost scope closes.
    if (buildDepth > 0) {
      if (!c->_awakeQueued) {
        c->_awakeQueued = true;
        _awakeQueue.push_back(c);
      }
      return;
    }
    // Set before the call, so a Refresh triggered from inside Awake does not run Awake a second
    // time.
    c->_awoken = true;
    c->_awakeQueued = false;
    SafeInvoke(c, "Awake", [&] { c->Awake(); });
    if (c->_destroyed) return;
    // Awake may have switched the object off, so its activity is read again before OnEnable is
    // considered.
    active = g->_activeInHierarchy && !g->_destroyed;
  }
  bool want = active && c->_enabled && !c->_destroyPending;
  if (want && !c->_live) {
    // The flag flips before the callback: a component that disables itself in OnEnable then gets
    // its OnDisable from the nested Refresh.
    c->_live = true;
    if (c->_receivesUpdates) {
      c->_updateSlot = static_cast<int>(_updateList.size());
      _updateList.push_back(c);
    }
    if (!c->_started && !c->_startQueued) {
      c->_startQueued = true;
      _startQueue.push_back(c);
    }
    SafeInvoke(c, "OnEnable", [&] { c->OnEnable(); });
  } else if (!want && c->_live) {
    c->_live = false;
    ++c->_epoch;
    RemoveFromUpdateList(c);
    SafeInvoke(c, "OnDisable", [&] { c->OnDisable(); });
  }
}

void Runtime::FlushAwakeQueue() {
  // Awake may build more objects; keep going until nothing is waiting.
  while (!_awakeQueue.empty()) {
    // The batch is moved out first because Awake can append to _awakeQueue, which would invalidate
    // a loop running over it.
    auto queue = std::move(_awakeQueue);
    _awakeQueue.clear();
    for (auto& r : queue) {
      if (Component* c = r.Get()) {
        c->_awakeQueued = false;
        Refresh(c);
      }
    }
  }
}

void Runtime::RemoveFromUpdateList(Component* c) {
  if (c->_updateSlot < 0) return;
  // The entry is only blanked, so the position of a running pass and the _updateSlot of other
  // components stay valid.
  _updateList[static_cast<size_t>(c->_updateSlot)] = nullptr;
  c->_updateSlot = -1;
  // Squeezed out lazily before the next pass: compacting on every removal made
  // tearing down many behaviours quadratic.
  _updateListDirty = true;
}

void Runtime::CompactUpdateList() {
  if (!_updateListDirty) return;
  // Slides survivors down in order and rewrites their slots: [A, null, B] becomes [A, B], and B's
  // slot goes from 2 to 1.
  size_t w = 0;
  for (size_t r = 0; r < _updateList.size(); ++r) {
    if (Component* c = _updateList[r]) {
      c->_updateSlot = static_cast<int>(w);
      _updateList[w++] = c;
    }
  }
  _updateList.resize(w);
  _updateListDirty = false;
}

void Component::SetEnabledInternal(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  Runtime::Get().Refresh(this);
}

void Runtime::RunStarts() {
  // A Start may enable more components; their Starts run in further rounds of the same call. After
  // 64 rounds the rest stay queued for the next call.
  for (int guard = 0; !_startQueue.empty() && guard < 64; ++guard) {
    auto queue = std::move(_startQueue);
    _startQueue.clear();
    for (auto& r : queue) {
      Component* c = r.Get();
      if (!c) continue;
      c->_startQueued = false;
      if (c->_started || !c->_live) continue;  // a later enable queues it again
      c->_started = true;
      SafeInvoke(c, "Start", [&] { c->Start(); });
    }
  }
}

// The nesting count holds off compaction while a pass is running, since moving entries under an
// outer loop would make it skip components.
template <class F>
void Runtime::ForEachUpdating(F&& f) {
  if (_iterating == 0) CompactUpdateList();
  ++_iterating;
  size_t n = _updateList.size();  // ones enabled during the pass wait for the next
  for (size_t i = 0; i < n; ++i) {
    Component* c = _updateList[i];
    // A null entry was removed during the pass. A live component whose Start has not run yet gets
    // no updates until it has.
    if (c && c->_started) f(c);
  }
  --_iterating;
  if (_iterating == 0) CompactUpdateList();
}

void Runtime::RunUpdate() {
  ForEachUpdating([](Component* c) { SafeInvoke(c, "Update", [&] { c->Update(); }); });
}
void Runtime::RunFixedUpdate() {
  ForEachUpdating([](Component* c) { SafeInvoke(c, "FixedUpdate", [&] { c->FixedUpdate(); }); });
}
void Runtime::RunLateUpdate() {
  ForEachUpdating([](Component* c) { SafeInvoke(c, "LateUpdate", [&] { c->LateUpdate(); }); });
}

// ---- destruction -------------------------------------------------------------

void Runtime::QueueDestroy(Object* o, float delay) {
  // A delayed target is not marked as pending, so it lives on normally and may be destroyed
  // earlier by another call. The due time is scaled game time, so a time scale of 0 holds it back.
  if (delay > 0.0f) {
    _delayed.push_back({Ref<Object>(o), Time::time + delay});
    return;
  }
  if (o->_destroyPending) return;
  o->_destroyPending = true;
  _destroyQueue.push_back(Ref<Object>(o));
}

void Runtime::ProcessDestroys() {
  // Due entries join the destroy queue before it is drained, so they go in this same call; entries
  // whose target is already gone are dropped.
  if (!_delayed.empty()) {
    std::vector<Delayed> keep;
    for (auto& d : _delayed) {
      if (Object* o = d.target.Get()) {
        if (d.when <= Time::time)
          QueueDestroy(o, 0.0f);
        else
          keep.push_back(d);
      }
    }
    _delayed = std::move(keep);
  }
  for (int guard = 0; !_destroyQueue.empty() && guard < 64; ++guard) {
    auto queue = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& r : queue)
      if (Object* o = r.Get()) DestroyNow(o);
  }
  // Tombstones from destroyed objects are squeezed out here, never mid-iteration.
  if (_tombstones * 2 > _objects.size() + 16) {
    _tombstones = 0;
    size_t w = 0;
    for (size_t r = 0; r < _objects.size(); ++r) {
      if (_objects[r]) {
        _objects[r]->_storageIndex = w;
        _objects[w++] = std::move(_objects[r]);
      }
    }
    _objects.resize(w);
  }
}

void Runtime::DestroyNow(Object* o) {
  // Destroying a Transform takes its whole GameObject. It is tested before Component because it
  // derives from it and would match there too.
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    DestroyGameObjectNow(g);
  } else if (auto* t = dynamic_cast<Transform*>(o)) {
    DestroyGameObjectNow(t->gameObject());
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    DestroyComponentNow(c);
  }
}


// Delivers OnDisable if the component is live and OnDestroy if it ever awoke, then erases it from
// its owner, after which c is dangling.
void Runtime::DestroyComponentNow(Component* c) {
  if (c->_destroyed) return;
  c->_destroyPending = true;
  if (c->_live) {
    c->_live = false;
    ++c->_epoch;
    RemoveFromUpdateList(c);
    SafeInvoke(c, "OnDisable", [&] { c->OnDisable(); });
  }
  if (c->_awoken) SafeInvoke(c, "OnDestroy", [&] { c->OnDestroy(); });
  c->_destroyed = true;
  GameObject* owner = c->_gameObject;
  auto& comps = owner->_components;
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
  if (it != comps.end()) {
    comps.erase(it);  // frees the component
    owner->ComponentsChanged();
  }
}

// Parents come before their children, which lets the caller free in reverse order.
static void CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (Transform* t : g->transform()->Children()) CollectSubtree(t->gameObject(), out);
}

// Works through the whole tree in stages: mark, OnDisable, OnDestroy, free. This method frees
// nothing until the last callback has run, so callbacks can still reach the rest of the subtree.
void Runtime::DestroyGameObjectNow(GameObject* g) {
  if (g->_destroyed) return;
  std::vector<GameObject*> tree;
  CollectSubtree(g, tree);
  // Marked before any callback, so a nested destroy of an object in the tree returns at once and
  // Refresh treats the components as inactive.
  for (GameObject* x : tree) {
    x->_destroyed = true;
    x->_destroyPending = true;
  }
  for (GameObject* x : tree)
    for (size_t i = 0; i < x->_components.size(); ++i) {
      Component* c = x->_components[i].get();
      c->_destroyPending = true;
      if (c->_live) Refresh(c);  // delivers OnDisable
    }
  for (GameObject* x : tree)
    for (size_t i = 0; i < x->_components.size(); ++i) {
      Component* c = x->_components[i].get();
      if (c->_awoken && !c->_destroyed) SafeInvoke(c, "OnDestroy", [&] { c->OnDestroy(); });
      c->_destroyed = true;
    }
  // Detach the root from a surviving parent before anything is freed.
  if (Transform* p = g->_transform->_parent) {
    auto& ch = p->_children;
    ch.erase(std::remove(ch.begin(), ch.end(), g->_transform), ch.end());
    g->_transform->_parent = nullptr;
  }
  // Each freed object leaves a null entry, which keeps the storage index of the others valid.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* x = *it;
    x->_transform->_children.clear();
    _objects[x->_storageIndex].reset();
    ++_tombstones;
  }
}

GameObject* Runtime::NewGameObject() {
  auto g = std::unique_ptr<GameObject>(new GameObject());
  g->_storageIndex = _objects.size();
  g->_scene = sceneForNewObjects;
  GameObject* raw = g.get();
  _objects.push_back(std::move(g));
  return raw;
}

void Runtime::Reset() {
  // Roots first; DestroyGameObjectNow frees their subtrees.
  for (int pass = 0; pass < 4; ++pass) {
    for (size_t i = 0; i < _objects.size(); ++i) {
      GameObject* g = _objects[i].get();
      if (g && !g->_transform->_parent) DestroyGameObjectNow(g);
    }
  }
  // The handle table keeps its generations, so handles from before the reset do not match objects
  // that later reuse their slots.
  _objects.clear();
  _tombstones = 0;
  _updateList.clear();
  _updateListDirty = false;
  _startQueue.clear();
  _awakeQueue.clear();
  _destroyQueue.clear();
  _delayed.clear();
  buildDepth = 0;
  sceneForNewObjects = 0;
}

// Returns the earliest created match, or null.
GameObject* FindGameObject(const std::string& name) {
  for (auto& g : Runtime::Get().Objects())
    if (g && !g->IsDestroyPending() && g->ActiveInHierarchy() && g->name == name) return g.get();
  return nullptr;
}

GameObject* FindGameObjectWithTag(const std::string& tag) {
  for (auto& g : Runtime::Get().Objects())
    if (g && !g->IsDestroyPending() && g->ActiveInHierarchy() && g->tag == tag) return g.get();
  return nullptr;
}

}  // namespace Engine
