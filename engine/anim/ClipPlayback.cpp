#include "engine/anim/ClipPlayback.h"

#include <cmath>

#include "engine/anim/AnimInternal.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

float PlaybackStep(float deltaTime, float speed, float clipLength) {
  float step = deltaTime * speed;
  if (std::isnan(step) || step < 0) return 0.0f;
  if (std::isinf(step)) return clipLength;
  return step;
}

bool ClipPlayback::AdvanceTo(float until, GameObject& target, const Ref<Object>& owner, const unsigned& generation) {
  const unsigned startGeneration = generation;
  const bool inclusive = justEntered;
  justEntered = false;
  if (!clip || clip->events.empty() || until < time) {
    time = until;
    return true;
  }
  const float len = clip->length;
  auto fire = [&](const AnimationEvent& e, float at) {
    time = at;
    Ref<GameObject> keep(&target);
    if (AnimationEvents::Send(target, e.functionName, e.intParameter) == 0 &&
        AnimDetail::FirstTime("\nevent\n" + clip->name + "\n" + e.functionName))
      Debug::LogWarning("animation event '", e.functionName, "' of clip '", clip->name, "' has no receiver on '",
                        target.name, "'");
    return owner && keep && generation == startGeneration;
  };
  if (!clip->loop || len <= 0) {
    // Due against where the step began: firing moves `time` on to each event, and an
    // event at the same time as the one just fired is due as well.
    const float from = time;
    for (const AnimationEvent& e : clip->events) {
      bool due = inclusive ? (e.time >= from && e.time <= until) : (e.time > from && e.time <= until);
      if (due && !fire(e, e.time)) return false;
    }
    time = until;
    return true;
  }
  // Looping: the events of each lap passed, at most a few laps a step.
  const float from = time;
  double lap = std::floor(from / len);
  for (int laps = 0; laps < 4 && lap * len <= until; ++laps, ++lap) {
    for (const AnimationEvent& e : clip->events) {
      float at = static_cast<float>(lap * len) + e.time;
      bool due = (inclusive && laps == 0) ? (at >= from && at <= until) : (at > from && at <= until);
      if (due && !fire(e, at)) return false;
    }
  }
  time = until;
  return true;
}

}  // namespace Engine
