/*
 * Advances the static frame clock by one real duration per call and restores its starting values.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace Engine {

float Time::realtimeSinceStartup() { return static_cast<float>(_realtime); }

void Time::Reset() {
  time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = 0;
  fixedDeltaTime = 0.02f;
  timeScale = 1;
  frameCount = 0;
  inFixedTimeStep = false;
  _realtime = 0;
}

void Time::BeginFrame(float unscaledDt) {
  // A NaN, infinite or negative scale becomes 0, so game time pauses instead of running backwards.
  if (!std::isfinite(timeScale) || timeScale < 0) timeScale = 0;
  unscaledDeltaTime = unscaledDt;
  unscaledTime += unscaledDt;
  _realtime += unscaledDt;
  deltaTime = unscaledDt * timeScale;
  time += deltaTime;
  ++frameCount;
}

}  // namespace Engine
