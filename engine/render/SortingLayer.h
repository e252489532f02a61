#pragma once
// Named drawing layers, back to front: "Background", "Default", "Foreground", "UI".
// Renderers sort by layer, then by their order within the layer, then by creation.
#include <string>
#include <vector>

namespace Engine {

class SortingLayer {
 public:
  // The position of a layer in the drawing order (0 = drawn first). Unknown names are
  // reported once and drawn as "Default".
  static int GetLayerValueFromName(const std::string& name);
  static std::string NameFromValue(int value);
  static bool Exists(const std::string& name);
  // Appends a layer in front of every existing one; returns its value.
  static int Add(const std::string& name);
  static const std::vector<std::string>& Layers();
  static int DefaultValue() { return 1; }
};

}  // namespace Engine
