/*
 * Compares angle conversions, small numeric helpers, colour parsing and seeded random draws with
 * values worked out by hand.
 */
#include <set>

#include "support/EngineTest.h"

using namespace Engine;

TEST(MathTest, EulerRoundTripsAndZAngle) {
  struct Case {
    float x, y, z;
  } cases[] = {{0, 0, 0}, {0, 0, 90}, {0, 0, 270}, {30, 40, 50}, {0, 180, 10}, {350, 10, 200}};
  for (auto c : cases) {
    Quaternion q = Quaternion::Euler(c.x, c.y, c.z);
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    // The triples themselves are not compared, since different angles can describe one rotation;
    // the angle between the two quaternions has to stay below 0.05.
    EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << c.x << "," << c.y << "," << c.z;
  }
  // ZAngle is signed while eulerAngles counts up from zero, so the same turn reads as -90 here and
  // as 270 below.
  EXPECT_NEAR(Quaternion::Euler(0, 0, 270).ZAngle(), -90, 1e-3f);
  EXPECT_NEAR(Quaternion::Euler(0, 0, 270).eulerAngles().z, 270, 1e-2f);
}

TEST(MathTest, AnglesAndHelpers) {
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20, 1e-4f);
  EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90, 1e-3f);
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
  EXPECT_NEAR(Mathf::PingPong(3, 2), 1, 1e-5f);
  EXPECT_EQ(Vector2(0, 0).normalized(), Vector2(0, 0));
  EXPECT_EQ(Color::FromHex("#ff000080"), Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(Color::FromHex("#zz0000"), Color::magenta());
  EXPECT_EQ(Color::FromHex("#ff00001"), Color::magenta());
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  Rng a(42), b(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int x = a.Range(3, 7);
    EXPECT_EQ(x, b.Range(3, 7));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 7);
    seen.insert(x);
    float f = a.Range(-1.0f, 1.0f);
    // b must draw as often as a, or the next integer comparison would run on shifted sequences.
    b.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // The integer upper bound is excluded: 3, 4, 5 and 6 turn up, 7 does not.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(a.Range(5, 5), 5);
  Random::InitState(7);
  Vector2 v = Random::insideUnitCircle();
  EXPECT_LE(v.magnitude(), 1.0f);
  Random::InitState(7);
  EXPECT_EQ(Random::insideUnitCircle(), v);
}
