/*
 * Checks the easing functions by value: start, middle and end of each listed curve, then the
 * general shape of a few of them over 101 samples. Inputs outside 0 to 1 must give the end values.
 */
#include <cmath>

#include "engine/tween/Ease.h"
#include "support/EngineTest.h"

using namespace Engine;

TEST(EaseTest, CurvesAtStartMiddleAndEnd) {
  // OutQuad at one half is 1 - 0.5 x 0.5 = 0.75, the mirror of InQuad's 0.25; the InOut curves
  // pass through 0.5.
  struct Case {
    Ease ease;
    float atHalf;
  };
  // Mid values worked out by hand from each curve's definition.
  const Case cases[] = {
      {Ease::Linear, 0.5f},      {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},   {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},  {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
      {Ease::InOutSine, 0.5f},   {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
      {Ease::OutElastic, 1.015625f}, {Ease::OutBounce, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-5f);
    EXPECT_NEAR(EaseValue(c.ease, 1.0f), 1.0f, 1e-6f);
    // Outside the range the curve holds its ends.
    EXPECT_NEAR(EaseValue(c.ease, -3.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(c.ease, 7.0f), 1.0f, 1e-6f);
  }
}

TEST(EaseTest, BackCurvesOvershootAndQuadraticsDoNot) {
  float lowest = 1, highest = 0;
  for (int i = 0; i <= 100; ++i) {
    float t = static_cast<float>(i) / 100.0f;
    lowest = std::fmin(lowest, EaseValue(Ease::InBack, t));
    highest = std::fmax(highest, EaseValue(Ease::OutBack, t));
    // The curves meet the straight line at 0 and 1, so a small tolerance absorbs rounding there.
    EXPECT_GE(EaseValue(Ease::OutQuad, t), t - 1e-6f) << "out-curves run ahead of linear";
    EXPECT_LE(EaseValue(Ease::InQuad, t), t + 1e-6f);
  }
  // The half-way samples, about -0.088 and 1.088, already satisfy both bounds.
  EXPECT_LT(lowest, -0.05f);
  EXPECT_GT(highest, 1.05f);
}
