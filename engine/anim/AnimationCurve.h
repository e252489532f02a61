#pragma once
// A float over time from keyframes. Each key says how the segment that leaves it is
// drawn: smooth (cubic Hermite through the keys' tangents), linear, or constant (holds
// the key's value until the next key).
#include <initializer_list>
#include <utility>
#include <vector>

namespace Engine {

enum class CurveInterpolation { Smooth, Linear, Constant };
// What the curve reads outside its keys.
enum class CurveWrapMode { Clamp, Loop, PingPong };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (value per second)
  float outTangent = 0;  // slope leaving the key
  CurveInterpolation interpolation = CurveInterpolation::Smooth;
};

class AnimationCurve {
 public:
  std::vector<Keyframe> keys;  // sorted by time; AddKey keeps them so
  CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
  CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> k);

  // Inserts in time order (a key at an existing time replaces it); returns its index.
  int AddKey(Keyframe key);
  int AddKey(float time, float value, CurveInterpolation mode = CurveInterpolation::Smooth);
  // Gives every key the slope between its neighbours (one-sided at the ends); only
  // smooth segments read tangents.
  void SmoothTangents();

  // No keys reads 0; one key reads its value everywhere.
  float Evaluate(float time) const;
  bool Empty() const { return keys.empty(); }
  float StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
  float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Starts and ends flat: slow in, slow out.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Through (time, value) points; smooth points get tangents from their neighbours.
  static AnimationCurve Points(const std::vector<std::pair<float, float>>& points,
                               CurveInterpolation mode = CurveInterpolation::Linear);
};

}  // namespace Engine
