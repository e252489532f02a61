#pragma once
// The camera shakes. CameraShaker is a continuous shake driven by a decaying amount that
// any component may raise; CameraShake is a short jittered look-at shake with a
// duration and a magnitude; ShakeCameraBehaviour keeps feeding CameraShaker while it is
// enabled.
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"

namespace Thumperoo {

// Smooth 2D gradient noise in 0..1 (0.5 on the integer lattice).
float PerlinNoise(float x, float y);

class CameraShaker : public Engine::MonoBehaviour {
 public:
  Engine::Vector3 maximumTranslationShake{1, 1, 1};  // world units per axis
  Engine::Vector3 maximumAngularShake{15, 15, 15};   // degrees per axis
  float shakeFrequency = 25;
  // The applied shake is currentShakeAmount to this power.
  float shakeSmoothingExponent = 1;
  float shakeRecoverPerSecond = 1;
  // 0..1; set directly by whoever wants the camera to shake.
  float currentShakeAmount = 0;
  float seed = 0;
  Engine::Vector3 startPos;
  Engine::Quaternion startRot;

  // The cached instance, else the first active one in the loaded scenes; null if none.
  static CameraShaker* Instance();

  void DoCameraShake(float shakeAmount) { currentShakeAmount = shakeAmount; }
  float SmoothShakeToApply() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  static inline Engine::Ref<CameraShaker> _instance;
};

class CameraShake : public Engine::MonoBehaviour {
 public:
  static constexpr const char* POINT_NAME = "Camera - PointInterested";
  // What the camera looks at during a shake; made on the first frame.
  Engine::Ref<Engine::Transform> point;
  // Scales the jitter over the shake's course (0..1 of its duration).
  Engine::AnimationCurve smooth = Engine::AnimationCurve::Points({{0.0f, 0.7f}, {0.12f, 1.0f}, {1.0f, 0.0f}});

  // Jitters the view for `duartion` seconds of game time; several may run at once.
  void Shake(float duartion, float magnitude);

 protected:
  void Start() override;

 private:
  Engine::Routine ShakeRoutine(float duartion, float magnitude);
  void EnsurePoint();
};

class ShakeCameraBehaviour : public Engine::MonoBehaviour {
 public:
  float screenShakeInterval = 0.2f;
  float screenShakeAmount = 0.3f;
  float lastcreenShakeTime = 0;

 protected:
  void Update() override;
};

// The rotation whose forward (+z) points along `forward`, with its up as close to `up`
// as the forward allows.
Engine::Quaternion LookRotation(Engine::Vector3 forward, Engine::Vector3 up = Engine::Vector3::up());

}  // namespace Thumperoo
