#pragma once
// Frame clock. The frame loop owns the writes; everything else reads.
#include <cstdint>

namespace Engine {

struct Time {
  static inline float time = 0;               // game time since start, scaled
  static inline float deltaTime = 0;          // this frame (or fixed step) in game time
  static inline float unscaledTime = 0;       // real frame time since start, unscaled
  static inline float unscaledDeltaTime = 0;  // this frame, unscaled
  static inline float fixedDeltaTime = 0.02f;
  static inline float fixedTime = 0;          // game time of the last fixed step
  static inline float timeScale = 1;          // 0 pauses game time
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;
  // Wall clock since start in seconds; in headless runs this follows the fixed frame
  // time so that a replay is the same every run.
  static float realtimeSinceStartup();

  static void Reset();
  // Advances the frame clock by a real frame duration.
  static void BeginFrame(float unscaledDt);
  static inline double _realtime = 0;
};

}  // namespace Engine
