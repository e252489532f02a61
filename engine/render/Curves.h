#pragma once
// Small value-over-time types for effects: a piecewise-linear curve, a colour gradient
// and random ranges. Times run over 0..1 (the fraction of a particle's life, or of a
// trail's or line's length).
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace Engine {

struct LinearCurve {
  std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time

  LinearCurve() = default;
  LinearCurve(std::initializer_list<std::pair<float, float>> k) : keys(k) {}
  static LinearCurve Constant(float v) { return LinearCurve{{0.0f, v}}; }
  static LinearCurve Linear(float from, float to) { return LinearCurve{{0.0f, from}, {1.0f, to}}; }

  // No keys reads as 1, so an unset curve leaves what it multiplies alone.
  float Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].first) {
        auto [t0, v0] = keys[i - 1];
        auto [t1, v1] = keys[i];
        return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
      }
    }
    return keys.back().second;
  }
};

struct ColorGradient {
  std::vector<std::pair<float, Color>> keys;  // (time, colour with alpha), sorted by time

  ColorGradient() = default;
  ColorGradient(std::initializer_list<std::pair<float, Color>> k) : keys(k) {}
  static ColorGradient Constant(Color c) { return ColorGradient{{0.0f, c}}; }
  static ColorGradient Linear(Color from, Color to) { return ColorGradient{{0.0f, from}, {1.0f, to}}; }
  // The same colour fading from alpha a0 to a1.
  static ColorGradient Fade(Color c, float a0 = 1, float a1 = 0) {
    return ColorGradient{{0.0f, c.WithAlpha(a0)}, {1.0f, c.WithAlpha(a1)}};
  }

  Color Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].first) {
        auto& [t0, c0] = keys[i - 1];
        auto& [t1, c1] = keys[i];
        return t1 > t0 ? Color::Lerp(c0, c1, (t - t0) / (t1 - t0)) : c1;
      }
    }
    return keys.back().second;
  }
};

// A constant, or a uniform pick between two constants.
struct MinMaxFloat {
  float min = 0, max = 0;
  MinMaxFloat() = default;
  MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: a plain number is a constant
  MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
  float Pick(Rng& rng) const { return min == max ? min : rng.Range(min, max); }
};

// A constant colour, a uniform blend between two colours, or one of a palette.
struct MinMaxColor {
  Color min = Color::white(), max = Color::white();
  std::vector<Color> palette;  // when set, each pick is one of these
  MinMaxColor() = default;
  MinMaxColor(Color c) : min(c), max(c) {}  // NOLINT
  MinMaxColor(Color a, Color b) : min(a), max(b) {}
  static MinMaxColor OneOf(std::vector<Color> colors) {
    MinMaxColor c;
    c.palette = std::move(colors);
    return c;
  }
  Color Pick(Rng& rng) const {
    if (!palette.empty()) return palette[static_cast<size_t>(rng.Range(0, static_cast<int>(palette.size())))];
    return min == max ? min : Color::Lerp(min, max, rng.NextFloat01());
  }
};

}  // namespace Engine
