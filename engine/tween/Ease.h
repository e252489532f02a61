#pragma once
// Easing curves: each maps progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1
// (the back and elastic curves overshoot on the way).
#include <cmath>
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

namespace Detail {
constexpr float kEasePi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the classic overshoot: about 10% past the end

inline float OutBounce(float t) {
  constexpr float k = 7.5625f, w = 2.75f;
  if (t < 1.0f / w) return k * t * t;
  if (t < 2.0f / w) {
    t -= 1.5f / w;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / w) {
    t -= 2.25f / w;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / w;
  return k * t * t + 0.984375f;
}
}  // namespace Detail

// Eased progress for t; t outside [0, 1] is clamped. Inline, as the tween pass calls it
// for every tween every frame.
inline float EaseValue(Ease ease, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - 0.5f * u * u;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - 0.5f * u * u * u;
    }
    case Ease::InSine: return 1.0f - std::cos(t * Detail::kEasePi * 0.5f);
    case Ease::OutSine: return std::sin(t * Detail::kEasePi * 0.5f);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * Detail::kEasePi);
    case Ease::InBack: return t * t * ((Detail::kBack + 1.0f) * t - Detail::kBack);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + u * u * ((Detail::kBack + 1.0f) * u + Detail::kBack);
    }
    case Ease::OutElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      // A decaying swing with a period of 0.3 of the tween.
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * Detail::kEasePi / 3.0f)) + 1.0f;
    }
    case Ease::OutBounce: return Detail::OutBounce(t);
  }
  return t;
}

// "OutQuad" and so on, for logs and tools.
const char* EaseName(Ease ease);

}  // namespace Engine
