#pragma once
// Every engine object has an id (slot index + generation). Game code holds objects
// through Ref<T>, which resolves the id on each use, so a destroyed object reads as
// empty instead of dangling.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Engine {

struct ObjectId {
  uint32_t index = 0;  // 0 is never a live object
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

class Object;
namespace Detail {
// The runtime's handle table, read inline: resolving a handle is on every hot path.
struct HandleSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
inline const HandleSlot* handleSlots = nullptr;
inline uint32_t handleSlotCount = 0;
inline Object* ResolveObject(ObjectId id) {
  if (id.index == 0 || id.index >= handleSlotCount) return nullptr;
  const HandleSlot& s = handleSlots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}
void WarnMissing(const char* what);
}  // namespace Detail

class GameObject;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId GetInstanceId() const { return _id; }
  virtual std::string GetName() const { return {}; }

  // Deferred to the end of the frame (or after `delay` seconds of game time). A second
  // call, or a call on an empty handle, does nothing.
  static void Destroy(Object* obj, float delay = 0.0f);
  static void DestroyImmediate(Object* obj);
  // True while a destroy is queued for this object but has not run yet.
  bool IsDestroyPending() const { return _destroyPending; }

 private:
  friend class Runtime;
  ObjectId _id;
  bool _destroyPending = false;
};

// Thrown when game code dereferences an empty handle; the frame loop catches it,
// logs it against the behaviour that did it and carries on with the next one.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) { Assign(p); }  // NOLINT: handles are made from live objects all over
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { Assign(static_cast<T*>(o.Get())); }  // NOLINT

  T* Get() const {
    Object* o = Detail::ResolveObject(_id);
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const {
    T* p = Get();
    if (!p) {
      Detail::WarnMissing(typeid(T).name());
      throw MissingReferenceError("The object of type has been destroyed or was never set");
    }
    return p;
  }
  T& operator*() const { return *operator->(); }
  void Reset() { _id = {}; }
  ObjectId Id() const { return _id; }

  // Identity, not liveness: two handles to the same (even destroyed) object are equal.
  template <class U>
  bool operator==(const Ref<U>& o) const { return _id == o.Id(); }
  bool operator==(const T* p) const { return Get() == p; }
  // Like the engines we model: a destroyed object compares equal to null.
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  void Assign(T* p) {
    if (!p) { _id = {}; return; }
    if constexpr (std::is_base_of_v<Object, T>) {
      _id = p->GetInstanceId();
    } else {
      Object* o = dynamic_cast<Object*>(p);
      _id = o ? o->GetInstanceId() : ObjectId{};
    }
  }
  ObjectId _id;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
  size_t operator()(const Engine::Ref<T>& r) const noexcept {
    return (static_cast<size_t>(r.Id().index) << 32) ^ r.Id().generation;
  }
};
