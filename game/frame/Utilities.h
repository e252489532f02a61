#pragma once
// Small stateless helpers shared across the game: lookups by id, random picks, turning
// toward a point in the plane, and single-coordinate position edits.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"

namespace Thumperoo {

namespace Detail {
template <class T>
const std::string& IdOf(const T& item) {
  if constexpr (std::is_pointer_v<T>) {
    return item->id;
  } else if constexpr (requires { item.Get(); }) {
    return item.Get()->id;
  } else {
    return item.id;
  }
}
template <class T>
bool IsPresent(const T& item) {
  if constexpr (std::is_pointer_v<T>) {
    return item != nullptr;
  } else if constexpr (requires { item.Get(); }) {
    return item.Get() != nullptr;
  } else {
    return true;
  }
}
}  // namespace Detail

struct ArrayUtilities {
  // The first element whose id equals `id` (exact, case-sensitive); nullptr when none.
  template <class C>
  static auto First(C& items, const std::string& id) -> decltype(&*std::begin(items)) {
    for (auto& it : items)
      if (Detail::IsPresent(it) && Detail::IdOf(it) == id) return &it;
    return nullptr;
  }
  // Like First, but when nothing matches it falls back to the first element of the
  // collection, so a stale id still selects something. nullptr only when empty.
  template <class C>
  static auto FirstOrDefault(C& items, const std::string& id) -> decltype(&*std::begin(items)) {
    if (auto* hit = First(items, id)) return hit;
    return std::begin(items) == std::end(items) ? nullptr : &*std::begin(items);
  }
};

struct CustomExtensions {
  // Uniform over the indices, from the engine's random generator; nullptr when empty.
  template <class C>
  static auto GetRandomElement(C& items) -> decltype(&*std::begin(items)) {
    auto n = static_cast<int>(std::size(items));
    if (n == 0) return nullptr;
    return &*(std::begin(items) + Engine::Random::Range(0, n));
  }
  static bool IsNullOrInactive(const Engine::Component* c) {
    return c == nullptr || !c->gameObject()->ActiveInHierarchy();
  }
  template <class T>
  static T* GetOrAddComponent(Engine::GameObject* g) {
    if (auto* t = g->GetComponent<T>()) return t;
    return g->AddComponent<T>();
  }
};

struct MathUtilities {
  static Engine::Quaternion LookRotation2D(Engine::Vector2 origin, Engine::Vector2 target) {
    float angle = std::atan2(target.y - origin.y, target.x - origin.x) * 57.29578f;
    return Engine::Quaternion::Euler(0, 0, angle);
  }
  static Engine::Quaternion LookRotation2D(const Engine::Transform* t, Engine::Vector2 target) {
    return LookRotation2D(Engine::Vector2(t->Position()), target);
  }
  static Engine::Quaternion LookRotation2D(const Engine::Transform* t, const Engine::Transform* target) {
    return LookRotation2D(Engine::Vector2(t->Position()), Engine::Vector2(target->Position()));
  }
};

struct PositionExtensions {
  static void SetPositionX(Engine::Transform* t, float x) {
    auto p = t->Position();
    t->SetPosition({x, p.y, p.z});
  }
  static void SetPositionY(Engine::Transform* t, float y) {
    auto p = t->Position();
    t->SetPosition({p.x, y, p.z});
  }
  static void SetPositionZ(Engine::Transform* t, float z) {
    auto p = t->Position();
    t->SetPosition({p.x, p.y, z});
  }
  static Engine::Vector3 SetPositionX(Engine::Vector3 v, float x) { return {x, v.y, v.z}; }
  static Engine::Vector3 SetPositionY(Engine::Vector3 v, float y) { return {v.x, y, v.z}; }
  static Engine::Vector3 SetPositionZ(Engine::Vector3 v, float z) { return {v.x, v.y, z}; }
  static float GetPositionX(const Engine::Transform* t) { return t->Position().x; }
  static float GetPositionY(const Engine::Transform* t) { return t->Position().y; }
  static float GetPositionZ(const Engine::Transform* t) { return t->Position().z; }
};

}  // namespace Thumperoo
