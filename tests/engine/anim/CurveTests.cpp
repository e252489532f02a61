/*
 * Checks curve values worked out by hand. A table pairs linear, constant and smooth curves, an
 * empty one and a single-key one with a time and an expected result. The other tests cover times
 * outside the keys and keys added out of order.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"

using namespace Engine;

TEST(AnimationCurveTest, EvaluatesEachInterpolation) {
  AnimationCurve hermite;  // 0 -> 1 over 2 s, leaving with slope 1 and arriving flat
  hermite.AddKey({0, 0, 0, 1, CurveInterpolation::Smooth});
  hermite.AddKey({2, 1, 0, 0, CurveInterpolation::Smooth});
  struct Case {
    const char* what;
    AnimationCurve curve;
    float t, expected;
  } cases[] = {
      {"linear middle", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
      {"linear end", AnimationCurve::Linear(0, 0, 2, 10), 2.0f, 10.0f},
      {"clamped before", AnimationCurve::Linear(1, 3, 2, 10), 0.0f, 3.0f},
      {"clamped after", AnimationCurve::Linear(1, 3, 2, 10), 5.0f, 10.0f},
      {"constant holds until the next key", AnimationCurve::Points({{0, 1}, {1, 5}}, CurveInterpolation::Constant), 0.99f, 1.0f},
      {"constant takes the next key on it", AnimationCurve::Points({{0, 1}, {1, 5}}, CurveInterpolation::Constant), 1.0f, 5.0f},
      {"ease middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease is slow at the start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
      // h10 * dt * m0 + h01 * v1 at s = 0.5: 0.125 * 2 * 1 + 0.5 * 1
      {"hermite uses tangents scaled by the segment", hermite, 1.0f, 0.75f},
      {"polyline second segment", AnimationCurve::Points({{0, 0}, {1, 2}, {3, 0}}), 2.0f, 1.0f},
      {"smooth points pass through their keys", AnimationCurve::Points({{0, 0}, {1, 2}, {3, 0}}, CurveInterpolation::Smooth), 1.0f, 2.0f},
      {"no keys", AnimationCurve(), 3.0f, 0.0f},
      {"one key", AnimationCurve::Constant(2, 2, 7), -4.0f, 7.0f},
  };
  // The label names the failing row. For the ease at 0.1 the expected value is 3 * 0.01 - 2 *
  // 0.001 = 0.028.
  for (auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-3f) << c.what;
}

TEST(AnimationCurveTest, WrapModesRepeatOutsideTheKeys) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
  c.postWrapMode = CurveWrapMode::Loop;
  EXPECT_NEAR(c.Evaluate(2.25f), 0.25f, 1e-5f);
  // PingPong runs every second lap backwards: 1.25 is a quarter into the return lap, so 0.75,
  // while 2.25 moves forward again at 0.25.
  c.postWrapMode = CurveWrapMode::PingPong;
  EXPECT_NEAR(c.Evaluate(1.25f), 0.75f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(2.25f), 0.25f, 1e-5f);
  c.preWrapMode = CurveWrapMode::Loop;
  EXPECT_NEAR(c.Evaluate(-0.25f), 0.75f, 1e-5f);
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndReplacesSameTime) {
  AnimationCurve c;
  c.AddKey(2, 20, CurveInterpolation::Linear);
  c.AddKey(0, 0, CurveInterpolation::Linear);
  // The result is the key's index in time order: time 1 lands between 0 and 2 although it was
  // added last.
  EXPECT_EQ(c.AddKey(1, 10, CurveInterpolation::Linear), 1);
  c.AddKey(1, 4, CurveInterpolation::Linear);
  ASSERT_EQ(c.keys.size(), 3u);
  EXPECT_FLOAT_EQ(c.Evaluate(1), 4);
  // Halfway from the replacing value 4 to 20 is 12; the old value 10 would have given 15.
  EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 12);
}
