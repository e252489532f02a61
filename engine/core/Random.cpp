/*
 * Turns a 64-bit seed into four state words and draws numbers from them. The Random functions
 * share one generator, so each draw shifts the sequence for later callers, and repeating a run
 * needs the same seed and the same order of calls.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace Engine {

static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

void Rng::Seed(uint64_t seed) {
  // SplitMix advances seed by reference, so each word differs. An all-zero state would make the
  // generator return zero forever.
  for (auto& s : s_) s = SplitMix(seed);
}

static inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t Rng::NextU64() {  // xoshiro256**
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

// A float holds 24 bits exactly, so the largest result is 16777215/16777216, below 1.
float Rng::NextFloat01() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }

int Rng::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widening first keeps the span from overflowing for extreme int bounds.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

float Rng::Range(float min, float max) {
  float t = static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);  // [0, 1]
  return min + (max - min) * t;
}

static Rng& Global() {
  static Rng rng;
  return rng;
}

Rng& Random::Generator() { return Global(); }
void Random::InitState(uint64_t seed) { Global().Seed(seed); }
int Random::Range(int min, int maxExclusive) { return Global().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return Global().Range(min, max); }
float Random::value() { return Global().Range(0.0f, 1.0f); }

Vector2 Random::insideUnitCircle() {
  float a = Global().Range(0.0f, 2.0f * Mathf::PI);
  // The square root spreads points evenly by area; a plain radius would crowd the centre.
  float r = std::sqrt(Global().Range(0.0f, 1.0f));
  return {std::cos(a) * r, std::sin(a) * r};
}

Vector2 Random::onUnitCircle() {
  float a = Global().Range(0.0f, 2.0f * Mathf::PI);
  return {std::cos(a), std::sin(a)};
}

}  // namespace Engine
