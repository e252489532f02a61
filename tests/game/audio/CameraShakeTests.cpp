/*
 * Checks two ways of shaking a camera, and the noise and look-rotation maths beside them.
 * CameraShaker holds an amount that decays frame by frame and offsets the camera from its start
 * position, with ShakeCameraBehaviour topping it up through the static Instance. CameraShake
 * instead jitters a point ahead of the camera and turns the camera toward it. Results are read
 * from transforms after stepping frames of 1/60 s, so the order of setting an amount and running a
 * frame matters.
 */
#include <cmath>

#include "engine/core/Engine.h"
#include "game/audio/CameraShaker.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

using CameraShakeTest = GameTest;

// The position is set before the component is added, so that the shaker takes it as the start
// position it returns to.
CameraShaker* Shaker(const char* name = "Main Camera", Vector3 at = {0, 0, -10}) {
  auto* g = GameObject::Create(name);
  g->transform()->SetLocalPosition(at);
  return g->AddComponent<CameraShaker>();
}

TEST_F(CameraShakeTest, SmoothingExponentScalesOffsetsAndAngles) {
  CameraShaker* half = Shaker("Half");
  CameraShaker* full = Shaker("Full");
  // Equal seeds give both shakers the same noise, which leaves the amount and the exponent as the
  // difference: 0.5 squared is 0.25, while 1 stays 1.
  half->seed = full->seed = 0.37f;
  half->shakeSmoothingExponent = 2;
  half->currentShakeAmount = 0.5f;
  full->currentShakeAmount = 1;
  EXPECT_FLOAT_EQ(half->SmoothShakeToApply(), 0.25f);
  Frames(20);  // a moment in: the noise is well away from zero
  // Twenty frames have decayed both amounts, so they are set again. The next frame applies them
  // before decaying them, which keeps the ratio at 0.25.
  half->currentShakeAmount = 0.5f;
  full->currentShakeAmount = 1;
  Frames(1);
  Vector3 dh = half->transform()->LocalPosition() - half->startPos;
  Vector3 df = full->transform()->LocalPosition() - full->startPos;
  // Guards the comparisons below, which would pass trivially if both offsets were near zero.
  ASSERT_GT(df.magnitude(), 0.05f);
  EXPECT_NEAR(dh.x, df.x * 0.25f, 1e-4f);
  EXPECT_NEAR(dh.y, df.y * 0.25f, 1e-4f);
  EXPECT_NEAR(dh.z, df.z * 0.25f, 1e-4f);
  EXPECT_LE(std::fabs(df.x), 1.0f);
  // Angles: turn the same test vector by each rotation.
  Vector3 probe(0.3f, 0.5f, 1);
  Vector3 rh = half->transform()->LocalRotation() * probe, rf = full->transform()->LocalRotation() * probe;
  // A quarter of the angle moves the probe about a quarter as far. The 10% margin is there because
  // distance is not exactly proportional to angle.
  EXPECT_GT((rf - probe).magnitude(), 4 * (rh - probe).magnitude() * 0.9f);
  EXPECT_LT((rf - probe).magnitude(), 4 * (rh - probe).magnitude() * 1.1f);
}

TEST_F(CameraShakeTest, AmountDecaysToRestInOneSecond) {
  CameraShaker* s = Shaker();
  Frames(1);
  s->DoCameraShake(1);
  Frames(30);
  EXPECT_NEAR(s->currentShakeAmount, 0.5f, 1e-3f);
  EXPECT_NE(s->transform()->LocalPosition(), s->startPos);
  Frames(31);
  EXPECT_FLOAT_EQ(s->currentShakeAmount, 0);
  // The amount reached 0 at the end of the last frame, after the transform was written, so the
  // camera needs one more frame to come to rest.
  Frames(1);
  EXPECT_EQ(s->transform()->LocalPosition(), Vector3(0, 0, -10));
  EXPECT_EQ(s->transform()->LocalRotation(), Quaternion::identity());
  s->currentShakeAmount = 3;  // set out of range by hand: back in range after one frame
  Frames(1);
  // The decay is taken off before the clamp: 3 less 1/60 is still above 1 and becomes exactly 1.
  EXPECT_FLOAT_EQ(s->currentShakeAmount, 1);
}

TEST_F(CameraShakeTest, InstanceAndTheFeedingBehaviour) {
  EXPECT_EQ(CameraShaker::Instance(), nullptr);
  auto* feeder = GameObject::Create("Tornado")->AddComponent<ShakeCameraBehaviour>();
  feeder->screenShakeInterval = 0.5f;
  feeder->screenShakeAmount = 0.3f;
  Frames(40);  // no shaker in the scene: nothing to feed, nothing breaks
  CameraShaker* s = Shaker();
  EXPECT_EQ(CameraShaker::Instance(), s);
  // Restarts the 30-frame interval here: 29 frames fall short of it and 31 pass it. The fed 0.3
  // then decays in 18 frames, well before the next feed.
  feeder->lastcreenShakeTime = Time::time;
  Frames(29);
  EXPECT_FLOAT_EQ(s->currentShakeAmount, 0) << "fed only once the interval has passed";
  Frames(2);
  EXPECT_NEAR(s->currentShakeAmount, 0.3f, 0.02f);
  Frames(22);
  EXPECT_FLOAT_EQ(s->currentShakeAmount, 0) << "decayed";
  Frames(9);
  EXPECT_NEAR(s->currentShakeAmount, 0.3f, 0.05f) << "fed again";
  feeder->SetEnabled(false);
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(s->currentShakeAmount, 0);
  Object::Destroy(s->gameObject());
  Frames(1);
  EXPECT_EQ(CameraShaker::Instance(), nullptr);
}

TEST(PerlinNoiseTest, StaysInRangeAndMovesSmoothly) {
  float lo = 1, hi = 0, prev = PerlinNoise(0.37f, 0);
  for (int i = 1; i < 20000; ++i) {
    float y = static_cast<float>(i) * 0.01f;
    // Covers seven columns and negative as well as positive y, while w walks a single column in
    // steps of 0.01 to test smoothness.
    float v = PerlinNoise(0.37f + static_cast<float>(i % 7), y - 50);
    float w = PerlinNoise(0.37f, y);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    EXPECT_LT(std::fabs(w - prev), 0.05f);
    prev = w;
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  // Constant noise would pass the range checks, so the samples must also spread widely.
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
}

TEST(LookRotationTest, ForwardPointsAtTheTargetWithoutRoll) {
  EXPECT_EQ(LookRotation({0, 0, 1}), Quaternion::identity());
  for (Vector3 d : {Vector3(0.02f, -0.01f, 1), Vector3(1, 0, 0), Vector3(-1, 2, -3), Vector3(0, 0, -1)}) {
    Quaternion q = LookRotation(d);
    Vector3 f = q * Vector3::forward();
    EXPECT_NEAR(Vector3::Distance(f, d.normalized()), 0, 1e-4f);
    EXPECT_NEAR((q * Vector3::right()).y, 0, 1e-4f) << "no roll";
    EXPECT_GT((q * Vector3::up()).y, 0);
  }
}

TEST_F(CameraShakeTest, ShakeJittersTheLookThenRestsThePoint) {
  auto* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({1, 2, -10});
  auto* shake = cam->AddComponent<CameraShake>();
  Frames(1);
  ASSERT_TRUE(shake->point);
  EXPECT_EQ(shake->point->gameObject()->name, "Camera - PointInterested");
  shake->Shake(0.5f, 4);
  shake->Shake(0.25f, 4);  // two at once are fine
  float widest = 0;
  bool turned = false;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    Vector3 f = cam->transform()->Forward();
    widest = std::max(widest, std::sqrt(f.x * f.x + f.y * f.y));
    turned |= cam->transform()->Rotation() != Quaternion::identity();
  }
  EXPECT_TRUE(turned);
  // Magnitude 4 allows 4/40 = 0.1 per axis, or 0.141 on the diagonal. Dividing by 0.9 covers the
  // point coming 0.1 closer than its usual distance of 1.
  EXPECT_LE(widest, 4.0f / 40 * std::sqrt(2.0f) / 0.9f) << "jitter stays within magnitude / 40 per axis";
  EXPECT_EQ(shake->point->Position(), Vector3(1, 2, -9));
  Quaternion rest = cam->transform()->Rotation();
  Frames(10);
  EXPECT_EQ(cam->transform()->Rotation(), rest) << "the camera keeps its last look";
  shake->Shake(0, 4);
  Frames(2);
  EXPECT_EQ(cam->transform()->Rotation(), rest) << "a shake of no duration does nothing";
}

}  // namespace
