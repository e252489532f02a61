/*
 * Stores keyframes in time order and evaluates the curve between and beyond them. Evaluate first
 * brings the time into the keyed range by the wrap mode of the side it left, then finds the two
 * keys around it and blends them as the earlier key says. The search is binary, so code that edits
 * `keys` directly must keep the order that AddKey maintains.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> k) {
  for (const Keyframe& key : k) AddKey(key);
}

int AnimationCurve::AddKey(Keyframe key) {
  // Finds the first key not earlier than the new one: either the key to replace or the place to
  // insert.
  auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                             [](const Keyframe& a, float t) { return a.time < t; });
  if (it != keys.end() && it->time == key.time) {
    *it = key;
  } else {
    it = keys.insert(it, key);
  }
  return static_cast<int>(it - keys.begin());
}

int AnimationCurve::AddKey(float time, float value, CurveInterpolation mode) {
  Keyframe k;
  k.time = time;
  k.value = value;
  k.interpolation = mode;
  return AddKey(k);
}

void AnimationCurve::SmoothTangents() {
  const size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) {
    // At either end the missing neighbour is the key itself. For keys (0, 0), (1, 4), (2, 6) the
    // slopes become 4, 3 and 2. A single key has dt 0 and gets slope 0.
    size_t a = i > 0 ? i - 1 : i;
    size_t b = i + 1 < n ? i + 1 : i;
    float dt = keys[b].time - keys[a].time;
    float slope = dt > 0 ? (keys[b].value - keys[a].value) / dt : 0.0f;
    keys[i].inTangent = keys[i].outTangent = slope;
  }
}

// Folds `t` into [start, start + length]; length must be above 0. With start 1 and length 2, time
// 4.5 lies 3.5 past the start: Loop reads 2.5, while PingPong, on its way back in a period of 4,
// reads 1.5.
static float Wrap(float t, float start, float length, CurveWrapMode mode) {
  float local = t - start;
  if (mode == CurveWrapMode::Loop) {
    local -= std::floor(local / length) * length;
  } else {
    float period = length * 2.0f;
    local -= std::floor(local / period) * period;
    if (local > length) local = period - local;
  }
  return start + local;
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (keys.size() == 1 || !std::isfinite(t)) return keys.front().value;
  const float start = keys.front().time, end = keys.back().time, length = end - start;
  if (length <= 0) return keys.front().value;
  if (t < start) {
    if (preWrapMode == CurveWrapMode::Clamp) return keys.front().value;
    t = Wrap(t, start, length, preWrapMode);
  } else if (t > end) {
    if (postWrapMode == CurveWrapMode::Clamp) return keys.back().value;
    t = Wrap(t, start, length, postWrapMode);
  }
  // Finds the first key strictly after `t`, so a time exactly on a key belongs to the segment
  // leaving it. At the last key there is none, and its value is returned.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
  if (it == keys.end()) return keys.back().value;
  if (it == keys.begin()) return keys.front().value;
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  switch (k0.interpolation) {
    case CurveInterpolation::Constant:
      return k0.value;
    case CurveInterpolation::Linear:
      return k0.value + (k1.value - k0.value) * s;
    case CurveInterpolation::Smooth:
      break;
  }
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per second while `s` runs from 0 to 1, so `dt` scales them to the segment.
  // With both tangents 0, halfway from 0 to 10 gives 5.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  AnimationCurve c;
  c.AddKey(t0, v, CurveInterpolation::Constant);
  if (t1 != t0) c.AddKey(t1, v, CurveInterpolation::Constant);
  return c;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  c.AddKey(t0, v0, CurveInterpolation::Linear);
  if (t1 != t0) c.AddKey(t1, v1, CurveInterpolation::Linear);
  return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  AnimationCurve c;
  c.AddKey(t0, v0);
  if (t1 != t0) c.AddKey(t1, v1);
  return c;  // both tangents stay 0: flat at each end
}

AnimationCurve AnimationCurve::Points(const std::vector<std::pair<float, float>>& points, CurveInterpolation mode) {
  AnimationCurve c;
  for (auto& [t, v] : points) c.AddKey(t, v, mode);
  // Done after the loop because each slope needs both neighbours in place.
  if (mode == CurveInterpolation::Smooth) c.SmoothTangents();
  return c;
}

}  // namespace Engine
