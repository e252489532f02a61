#pragma once
// Easing curves: each maps progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1
// (the back and elastic curves overshoot on the way).
#include <cstdint>

namespace Engine {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutElastic,
  OutBounce,
};

// Eased progress for t; t outside [0, 1] is clamped.
float EaseValue(Ease ease, float t);
// "OutQuad" and so on, for logs and tools.
const char* EaseName(Ease ease);

}  // namespace Engine
