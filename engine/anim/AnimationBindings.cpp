/*
 * Keeps three program-wide tables, for float, string and colour properties, that map a property
 * name to the callbacks that reach it. Registering overwrites the entry of that name, and the
 * finders return a pointer into the table, or null, so a sampler can test and call without copying
 * the callback. Clear destroys the entries, so a found pointer must not be held across it.
 */
#include "engine/anim/AnimationBindings.h"

#include <unordered_map>

namespace Engine {

namespace {
struct Registry {
  std::unordered_map<std::string, AnimationBindings::FloatSetter> floats;
  std::unordered_map<std::string, AnimationBindings::StringSetter> strings;
  std::unordered_map<std::string, std::pair<AnimationBindings::ColorGetter, AnimationBindings::ColorSetter>> colors;
};
// Built on first use, so a registration made during another source's static initialisation finds
// the tables ready.
Registry& Reg() {
  static Registry r;
  return r;
}
template <class M>
const typename M::mapped_type* Find(const M& m, const std::string& key) {
  auto it = m.find(key);
  // An unordered_map keeps its elements in place when it grows, so later registrations leave this
  // pointer valid.
  return it == m.end() ? nullptr : &it->second;
}
}  // namespace

void AnimationBindings::RegisterFloat(const std::string& property, FloatSetter setter) {
  Reg().floats[property] = std::move(setter);
}
void AnimationBindings::RegisterString(const std::string& property, StringSetter setter) {
  Reg().strings[property] = std::move(setter);
}
void AnimationBindings::RegisterColor(const std::string& property, ColorGetter getter, ColorSetter setter) {
  Reg().colors[property] = {std::move(getter), std::move(setter)};
}
void AnimationBindings::Clear() { Reg() = Registry{}; }

const AnimationBindings::FloatSetter* AnimationBindings::FindFloat(const std::string& p) { return Find(Reg().floats, p); }
const AnimationBindings::StringSetter* AnimationBindings::FindString(const std::string& p) { return Find(Reg().strings, p); }
const std::pair<AnimationBindings::ColorGetter, AnimationBindings::ColorSetter>* AnimationBindings::FindColor(
    const std::string& p) {
  return Find(Reg().colors, p);
}

}  // namespace Engine
