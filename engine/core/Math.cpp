/*
 * Implements the longer math routines: spring smoothing, angles, quaternion rotation, hex colours
 * and bounds growth. Euler fixes the rotation order that eulerAngles undoes. The dot product in
 * QDot drives equality, Angle and Slerp, and RotateTowards is built from those last two. Public
 * angles are in degrees and are converted to radians only around the trigonometric calls.
 */
#include "engine/core/Math.h"

namespace Engine {

// One step of a critically damped spring. The factor e approximates exp(-omega * deltaTime) with a
// polynomial, so a long step decays towards the target instead of blowing up.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // Pulls the working target to within maxChange of current, which limits the speed; original
  // keeps the real target for the overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Both sides agree when the step passed the target: going from 0 to 10 and reaching 10.3 gives
  // true and true, so the result is pinned to 10.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = (out - original) / deltaTime;
  }
  return out;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(d) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The z part of the cross product, positive when to lies counter-clockwise of from. (1,0) to
  // (0,1) gives +90 and the reverse gives -90.
  float s = from.x * to.y - from.y * to.x;
  return Angle(from, to) * (s >= 0.0f ? 1.0f : -1.0f);
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  float hx = ex * Mathf::Deg2Rad * 0.5f, hy = ey * Mathf::Deg2Rad * 0.5f, hz = ez * Mathf::Deg2Rad * 0.5f;
  Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
  Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
  Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
  // The rightmost factor acts first, so this order is z, x, y; eulerAngles depends on it.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return identity();
  return {x / m, y / m, z / m, w / m};
}

static float QDot(const Quaternion& a, const Quaternion& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// q and -q are the same rotation, so a dot product near either end counts as equal. Assumes unit
// quaternions; the tolerance is about 0.16 degrees.
bool Quaternion::operator==(const Quaternion& o) const { return QDot(*this, o) > 1.0f - 1e-6f || QDot(*this, o) < -1.0f + 1e-6f; }

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(QDot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  float d = QDot(a, b);
  if (d < 0.0f) {
    // Negating b keeps its rotation but makes the blend follow the shorter arc.
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches zero and the weights below would divide by it,
  // so blend linearly and renormalise.
  if (d > 0.9995f) {
    Quaternion r(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    return r.normalized();
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb).normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. The zero angle was handled above, so the
  // division is defined.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::LookRotation2D(Vector2 d) {
  return Euler(0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg);
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2(q x (q x v))
  Vector3 q(x, y, z);
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in range.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): q = qy * qx * qz.
  Quaternion q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  float ex, ey, ez;
  // Near 90 degrees of pitch, both arguments of the usual y and z atan2 calls shrink towards zero
  // and the angles turn to noise.
  if (std::fabs(sinX) >= 0.9999f) {
    ex = std::copysign(Mathf::PI / 2, sinX);
    ez = 0;
    // At the pole only y+z is defined; put it all in y.
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

float Quaternion::ZAngle() const {
  // The direction the rotated +x axis points in the xy plane.
  Vector3 r = (*this) * Vector3(1, 0, 0);
  // The x axis points straight along depth, so it has no heading in the plane.
  if (std::fabs(r.x) < 1e-8f && std::fabs(r.y) < 1e-8f) return 0.0f;
  return std::atan2(r.y, r.x) * Mathf::Rad2Deg;
}

Color Color::FromHex(const char* hex) {
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!hex || hex[0] != '#') return magenta();
  int v[8];
  int n = 0;
  for (const char* p = hex + 1; *p && n < 8; ++p, ++n) {
    v[n] = nib(*p);
    if (v[n] < 0) return magenta();
  }
  // A ninth digit leaves the loop at n == 8 with hex[9] not zero, so it is rejected here.
  // "#ff8000" yields 1, 128/255 and 0, with alpha 1.
  if ((n != 6 && n != 8) || hex[1 + n] != '\0') return magenta();
  auto byte = [&](int i) { return (v[i] * 16 + v[i + 1]) / 255.0f; };
  return {byte(0), byte(2), byte(4), n == 8 ? byte(6) : 1.0f};
}

void Bounds::Encapsulate(Vector3 p) {
  // Both corners are computed before center and extents change, since min() and max() derive from
  // them. Spanning -1 to 1 and adding 3 gives center 1, extents 2.
  Vector3 a = Vector3(std::min(min().x, p.x), std::min(min().y, p.y), std::min(min().z, p.z));
  Vector3 b = Vector3(std::max(max().x, p.x), std::max(max().y, p.y), std::max(max().z, p.z));
  center = (a + b) * 0.5f;
  extents = (b - a) * 0.5f;
}

}  // namespace Engine
