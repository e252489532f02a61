#pragma once
// Animation events call named operations on the components of the animated object.
// A component takes part in one of three ways:
//   - by type, once for the whole program:
//       AnimationEvents::Register<SwordBarrel>("OnBarrelStopAnim", &SwordBarrel::OnBarrelStopAnim);
//   - per instance, for as long as that component lives (typically from Awake):
//       AnimationEvents::Register(this, "OnSpeakEnd", [this](int arg) { ... });
//   - by implementing AnimationEventReceiver, which hears every event of its object.
// Every matching component of the object is called, enabled or not, in component order.
#include <functional>
#include <string>
#include <typeindex>

#include "engine/core/Component.h"

namespace Engine {

class GameObject;

class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const std::string& name, int arg) = 0;
};

struct AnimationEvents {
  // Calls the handler on each component of type T (or derived) that hears `name`.
  template <class T>
  static void Register(const std::string& name, std::function<void(T&, int)> handler) {
    RegisterType(name, std::type_index(typeid(T)), [handler = std::move(handler)](Component& c, int arg) {
      T* t = dynamic_cast<T*>(&c);
      if (!t) return false;
      handler(*t, arg);
      return true;
    });
  }
  template <class T>
  static void Register(const std::string& name, void (T::*method)(int)) {
    Register<T>(name, std::function<void(T&, int)>([method](T& t, int arg) { (t.*method)(arg); }));
  }
  template <class T>
  static void Register(const std::string& name, void (T::*method)()) {
    Register<T>(name, std::function<void(T&, int)>([method](T& t, int) { (t.*method)(); }));
  }
  // Per instance; dropped when `owner` is destroyed.
  static void Register(Component* owner, const std::string& name, std::function<void(int)> handler);
  static void Unregister(Component* owner, const std::string& name);

  // Delivers an event to `target`'s components; returns how many heard it. Handlers may
  // create, disable or destroy objects, including `target`.
  static int Send(GameObject& target, const std::string& name, int arg = 0);

  // Forgets per-instance handlers (type handlers stay, like methods of a class).
  static void ClearInstanceHandlers();

 private:
  static void RegisterType(const std::string& name, std::type_index type, std::function<bool(Component&, int)> call);
};

}  // namespace Engine
