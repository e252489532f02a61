/*
 * Keeps the ordered list of layer names, in which a name's position is its drawing value, and
 * turns names into values and back, falling back to "Default" either way.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace Engine {

namespace {
std::vector<std::string>& Names() {
  // "Default" has to stay at index 1, since DefaultValue() returns that as a constant. Add only
  // appends, so values already handed out keep their meaning.
  static std::vector<std::string> names{"Background", "Default", "Foreground", "UI"};
  return names;
}
}  // namespace

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  auto& n = Names();
  auto it = std::find(n.begin(), n.end(), name);
  if (it != n.end()) return static_cast<int>(it - n.begin());
  static std::set<std::string> reported;
  if (reported.insert(name).second) Debug::LogWarning("Unknown sorting layer \"", name, "\": drawn as Default");
  return DefaultValue();
}

std::string SortingLayer::NameFromValue(int value) {
  auto& n = Names();
  return value >= 0 && value < static_cast<int>(n.size()) ? n[value] : "Default";
}

bool SortingLayer::Exists(const std::string& name) {
  auto& n = Names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

int SortingLayer::Add(const std::string& name) {
  if (Exists(name)) return GetLayerValueFromName(name);
  Names().push_back(name);
  return static_cast<int>(Names().size()) - 1;
}

const std::vector<std::string>& SortingLayer::Layers() { return Names(); }

}  // namespace Engine
