#pragma once
// How clips reach properties this library does not own (a sprite renderer's sprite and
// colour, a material's "_fade"). The library that owns the property registers a setter
// under a property name; clip tracks name the property. Transform position, rotation,
// scale and the active flag are built in and need no binding.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace Engine {

class GameObject;

struct AnimationBindings {
  using FloatSetter = std::function<void(GameObject&, float)>;
  using StringSetter = std::function<void(GameObject&, const std::string&)>;
  // Returns nothing when the object has no such colour (nothing is then written).
  using ColorGetter = std::function<std::optional<Color>(GameObject&)>;
  using ColorSetter = std::function<void(GameObject&, const Color&)>;

  // A later registration under the same name replaces the earlier one.
  static void RegisterFloat(const std::string& property, FloatSetter setter);
  static void RegisterString(const std::string& property, StringSetter setter);
  static void RegisterColor(const std::string& property, ColorGetter getter, ColorSetter setter);
  static void Clear();

  // Used by the samplers; null when nothing is registered under the name.
  static const FloatSetter* FindFloat(const std::string& property);
  static const StringSetter* FindString(const std::string& property);
  static const std::pair<ColorGetter, ColorSetter>* FindColor(const std::string& property);
};

}  // namespace Engine
