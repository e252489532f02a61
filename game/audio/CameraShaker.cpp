/*
 * Computes camera shakes from gradient noise and from random jitter. CameraShaker turns one
 * decaying amount into an offset and a tilt every frame, measured from the pose it found in Awake.
 * ShakeCameraBehaviour reaches it through the cached instance and tops that amount up. CameraShake
 * works apart from both: each call starts a coroutine that turns the view toward a jittering
 * point, using LookRotation.
 */
#include "game/audio/CameraShaker.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

// ---- Noise

namespace {

// Unsigned arithmetic wraps, so negative corners hash as well as positive ones. The result depends
// on the corner alone, which makes neighbouring cells agree on the corners they share.
uint32_t HashCorner(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Dot of the corner's unit gradient (one of 16 directions) with the offset from it.
float CornerDot(int32_t ix, int32_t iy, float dx, float dy) {
  // The low four bits pick a step of 22.5 degrees: 4 gives 90 degrees, where the dot is just dy.
  float a = static_cast<float>(HashCorner(ix, iy) & 15u) * (2.0f * Mathf::PI / 16.0f);
  return std::cos(a) * dx + std::sin(a) * dy;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope and curvature at both ends, so the noise
// shows no crease where two cells meet.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

float PerlinNoise(float x, float y) {
  // Floor, not truncation, keeps the offsets in 0..1 for negative input: -0.25 lies in cell -1 at
  // offset 0.75.
  float fx = std::floor(x), fy = std::floor(y);
  auto ix = static_cast<int32_t>(static_cast<int64_t>(fx)), iy = static_cast<int32_t>(static_cast<int64_t>(fy));
  float dx = x - fx, dy = y - fy;
  float u = Fade(dx), v = Fade(dy);
  float n0 = Mathf::LerpUnclamped(CornerDot(ix, iy, dx, dy), CornerDot(ix + 1, iy, dx - 1, dy), u);
  float n1 = Mathf::LerpUnclamped(CornerDot(ix, iy + 1, dx, dy - 1), CornerDot(ix + 1, iy + 1, dx - 1, dy - 1), u);
  // Unit gradients keep the raw value within +-sqrt(1/2).
  return Mathf::Clamp01(0.5f + Mathf::LerpUnclamped(n0, n1, v) * 0.70710678f);
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  // A zero direction has no rotation to give, so it yields identity.
  if (f.sqrMagnitude() < 1e-12f) return Quaternion::identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::forward(), f);  // looking straight up or down
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  // The rotation matrix has columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times the component it takes from the diagonal, so the branch is
  // chosen to keep that component well away from zero. Looking along -z with up at +y gives a
  // diagonal of -1, 1, -1: the trace is negative, m11 is largest, s is 4 and the result is (0, 1,
  // 0, 0), a half turn about y.
  if (trace > 0) {
    float s = std::sqrt(trace + 1) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// ---- CameraShaker

CameraShaker* CameraShaker::Instance() {
  if (auto* s = _instance.Get()) return s;
  _instance = FindObjectOfType<CameraShaker>();
  return _instance.Get();
}

// The latest shaker to wake becomes the shared instance. The rest pose is read once, so Update
// overwrites any later move of the local position.
void CameraShaker::Awake() {
  _instance = this;
  seed = Random::value();
  startPos = transform()->LocalPosition();
  startRot = transform()->LocalRotation();
}

float CameraShaker::SmoothShakeToApply() const { return Mathf::Pow(currentShakeAmount, shakeSmoothingExponent); }

void CameraShaker::Update() {
  float s = SmoothShakeToApply();
  float t = Time::time * shakeFrequency;
  // The whole-number axis seeds read separate tracks of the noise, so the axes do not move in
  // step. The noise of 0..1 is stretched to -1..1 to swing both ways about rest.
  auto wobble = [&](float axisSeed) { return 2 * PerlinNoise(seed + axisSeed, t) - 1; };
  Vector3 offset(maximumTranslationShake.x * wobble(0) * s, maximumTranslationShake.y * wobble(1) * s,
                 maximumTranslationShake.z * wobble(2) * s);
  transform()->SetLocalPosition(startPos + offset);
  // The shake replaces the rotation: a 2D camera rests at none.
  transform()->SetLocalRotation(Quaternion::Euler(maximumAngularShake.x * wobble(3) * s,
                                                  maximumAngularShake.y * wobble(4) * s,
                                                  maximumAngularShake.z * wobble(5) * s));
  // Decay comes after the pose is applied, so a newly raised amount shows in full first. At the
  // default rate 0.3 is gone after 0.3 seconds.
  currentShakeAmount = Mathf::Clamp01(currentShakeAmount - shakeRecoverPerSecond * Time::deltaTime);
}

// ---- CameraShake

void CameraShake::Start() { EnsurePoint(); }

// Shake calls this too, so a shake asked for before Start has its point.
void CameraShake::EnsurePoint() {
  if (point) return;
  point = GameObject::Create(POINT_NAME)->transform();
}

void CameraShake::Shake(float duartion, float magnitude) {
  EnsurePoint();
  StartCoroutine(ShakeRoutine(duartion, magnitude));
}

Routine CameraShake::ShakeRoutine(float duartion, float magnitude) {
  Transform* cam = transform();
  // The centre is fixed one unit ahead when the shake begins; a camera that moves meanwhile keeps
  // turning toward that same spot. A duration of zero or less skips the loop and leaves the
  // rotation alone.
  Vector3 centre = cam->Position() + cam->Forward();
  if (auto* p = point.Get()) p->SetPosition(centre);
  float elapsed = 0;
  while (elapsed < duartion) {
    // With the default curve, magnitude 20 peaks at 20 / 40 * 1.0 = 0.5 units, 12% of the way
    // through. The curve then falls to 0, which brings the view back toward the centre.
    float k = magnitude / 40.0f * smooth.Evaluate(elapsed / duartion);
    Vector3 jitter(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    Vector3 target = centre + jitter * k;
    if (auto* p = point.Get()) p->SetPosition(target);
    cam = transform();
    cam->SetRotation(LookRotation(target - cam->Position()));
    elapsed += Time::deltaTime;
    co_await NextFrame();
  }
  if (auto* p = point.Get()) p->SetPosition(centre);
}

// ---- ShakeCameraBehaviour

void ShakeCameraBehaviour::Update() {
  if (Time::time - lastcreenShakeTime <= screenShakeInterval) return;
  lastcreenShakeTime = Time::time;
  // Sets the amount rather than adding to it, so a stronger shake in progress is lowered. With
  // both defaults the amount swings between 0.3 and about 0.1.
  if (auto* shaker = CameraShaker::Instance()) shaker->currentShakeAmount = screenShakeAmount;
}

}  // namespace Thumperoo
