#pragma once
// The engine's seedable random generator. Headless runs seed it from --seed, so a
// test or replay draws the same numbers every run.
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

class Rng {
 public:
  explicit Rng(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t NextU64();
  float NextFloat01();  // [0, 1)
  // Integers in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Floats in [min, max].
  float Range(float min, float max);

 private:
  uint64_t s_[4];
};

struct Random {
  static void InitState(uint64_t seed);
  static int Range(int min, int maxExclusive);
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static Vector2 insideUnitCircle();
  static Vector2 onUnitCircle();
  static Rng& Generator();
};

}  // namespace Engine
