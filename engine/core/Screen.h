#pragma once
// The size of the picture in pixels. The window layer (or the headless surface) sets
// it; cameras and the UI canvas read it.
namespace Engine {

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  static inline float dpi = 96.0f;
  static float Aspect() { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace Engine
