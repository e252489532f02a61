#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the classic overshoot: about 10% past the end

float OutBounce(float t) {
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
}  // namespace

float EaseValue(Ease ease, float t) {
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
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * kPi);
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::OutElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      // A decaying swing with a period of 0.3 of the tween.
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    }
    case Ease::OutBounce: return OutBounce(t);
  }
  return t;
}

const char* EaseName(Ease ease) {
  switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::OutElastic: return "OutElastic";
    case Ease::OutBounce: return "OutBounce";
  }
  return "?";
}

}  // namespace Engine
