/*
 * Defines scalar helpers and small copyable value types that the rest of the math builds on. The
 * Mathf functions come first because the structs clamp and interpolate through them. Vectors
 * convert implicitly between 2D and 3D, quaternions rotate 3D vectors, and a 2D heading is read
 * back from a quaternion with ZAngle. Angles are in degrees except in the Sin, Cos and Atan2
 * wrappers, which use radians. Operations return new values, apart from the compound assignments,
 * Normalize, Encapsulate and the velocity argument of SmoothDamp.
 */
#pragma once
// Small value types for a 2D game: vectors, rotations about the depth axis (full
// quaternions, so a flip about y still composes), colours and rects.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the rounding step near 1: adding it to 1 changes nothing.
// Approximately uses its own, far larger tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Needs lo <= hi. A NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Clamping t keeps the result between a and b; LerpUnclamped extrapolates, so t = 1.5 from 0 to 10
// gives 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The inverse of Lerp: 15 between 10 and 20 gives 0.5. An empty range returns 0 instead of
// dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float Abs(float v) { return std::fabs(v); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Sin(float r) { return std::sin(r); }
inline float Cos(float r) { return std::cos(r); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float a, float b) { return std::pow(a, b); }
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The value must fit in an int, as in
// the two functions below.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline bool Approximately(float a, float b) {
  // The tolerance is 1e-6 for magnitudes up to 1 and grows with the larger value above that, so
  // around 1000 it is about 0.001.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
inline bool IsFinite(float v) { return std::isfinite(v); }
// Using floor makes negatives wrap upwards: -30 with length 360 gives 330. The clamp absorbs
// rounding, so length itself can come back. Length must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Folds a repeat of twice the length into a rise and a fall: with length 3, t = 4 gives 3 - |4 -
// 3| = 2.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returning target itself avoids overshoot and lets callers test for arrival exactly. A negative
  // maxDelta moves away from the target.
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + Sign(target - cur) * maxDelta;
}
// Signed shortest difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw difference is -340, which wraps to 20. From 10 to 350 it is 340, which
  // the next line turns into -20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Within reach it returns target as given, otherwise a step along the shorter way. From 350 to 10,
// a limit of 5 gives 355 and a limit of 30 gives 10, so the value may jump by a full turn.
inline float MoveTowardsAngle(float cur, float target, float maxDelta) {
  float d = DeltaAngle(cur, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return MoveTowards(cur, cur + d, maxDelta);
}
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ has zero slope at both ends. At t = 0.25 it gives about 0.156, so motion
  // starts slowly.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
// The caller must keep velocity between calls and pass it back, as it carries the motion from step
// to step. A smoothTime below 0.0001 is raised to that value.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const {
    float m = magnitude();
    // A vector too short to have a reliable direction becomes zero, so the result is not
    // guaranteed to have length 1.
    return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
  }
  void Normalize() { *this = normalized(); }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  // Equal means closer than 1e-5, not bitwise identical. Such equality is not transitive, and a
  // vector holding NaN differs even from itself.
  bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector2& o) const { return !(*this == o); }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // A quarter turn counter-clockwise: (1,0) becomes (0,1).
  static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // The normal must have unit length, or the bounce is scaled wrongly. (1,-1) against (0,1) has
  // dot product -1 and gives (1,1).
  static Vector2 Reflect(Vector2 dir, Vector2 normal) { return dir - normal * (2.0f * Dot(dir, normal)); }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Comparing squares spares a square root for vectors already within the limit. maxLength
    // should not be negative, because squaring hides its sign.
    return sq > maxLength * maxLength ? v.normalized() * maxLength : v;
  }
  static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
    Vector2 d = target - cur;
    float m = d.magnitude();
    // The zero test matters when maxDelta is negative and the points coincide; without it d / m
    // would be 0/0.
    if (m <= maxDelta || m == 0.0f) return target;
    return cur + d / m * maxDelta;
  }
  // Unsigned angle in degrees.
  static float Angle(Vector2 from, Vector2 to);
  // Positive is counter-clockwise. Parallel and opposite vectors have a zero cross product, which
  // takes the positive sign, so opposite ones give +180.
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 Min(Vector2 a, Vector2 b) { return {std::min(a.x, b.x), std::min(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {std::max(a.x, b.x), std::max(a.y, b.y)}; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Together with the conversion below, this lets 2D and 3D values mix freely, but a trip through
  // Vector2 loses z: (1,2,3) returns as (1,2,0).
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the 2D engines do
  constexpr operator Vector2() const { return {x, y}; }   // NOLINT

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Vector3();
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // The same 1e-5 distance as Vector2, with z included, so points that differ only in depth are
  // unequal.
  bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(const Vector3& o) const { return !(*this == o); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Perpendicular to both inputs, and swapping them flips the sign. right() crossed with up()
  // gives forward().
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return cur + d / m * maxDelta;
  }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
// Mixed 2D/3D arithmetic reads naturally in game code; the 2D result drops z.
inline constexpr Vector2 operator+(Vector2 a, Vector3 b) { return {a.x + b.x, a.y + b.y}; }
// With the Vector3 on the left, its member operator applies instead: the 2D operand is promoted
// with z = 0 and the result keeps z.
inline constexpr Vector2 operator-(Vector2 a, Vector3 b) { return {a.x - b.x, a.y - b.y}; }

// Rotations are expected to have unit length. The default w of 1 makes a new value the identity,
// whereas four zeros would be no rotation at all.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {}; }
  // Euler angles in degrees, applied z, then x, then y.
  static Quaternion Euler(float ex, float ey, float ez);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Negating the vector part inverts only a unit quaternion; normalise first if the length may
  // have drifted.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  // Turns by at most maxDegrees along the shorter arc and returns to itself when the two already
  // match. A negative limit leaves the rotation at from, because Slerp clamps t.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  static Quaternion LookRotation2D(Vector2 direction);  // +x axis along direction

  Vector3 eulerAngles() const;  // each in [0, 360)
  // Rotation about z in degrees, in (-180, 180]; what 2D code and physics read.
  float ZAngle() const;
  // Returns the identity when the length is almost zero, so the division cannot produce NaN from
  // an all-zero value.
  Quaternion normalized() const;
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

  // In a * b the rotation b acts first, then a. The order matters, so swapping operands changes
  // the result.
  Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vector3 operator*(Vector3 v) const;
  bool operator==(const Quaternion& o) const;
  bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

// Channels are floats with 1 as full intensity and are not clamped, so products and scaling may
// leave 0 to 1. The default is opaque black.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  // "#rrggbb" or "#rrggbbaa"; anything else gives magenta so a typo shows.
  static Color FromHex(const char* hex);
  static Color Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha along with the colour, so darkening this way also makes it more transparent; use
  // WithAlpha to restore it.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  bool operator==(const Color& o) const {
    // The tolerance is far below one 8-bit step of about 0.0039, so colours parsed from different
    // hex digits stay unequal.
    return std::fabs(r - o.r) < 1e-4f && std::fabs(g - o.g) < 1e-4f && std::fabs(b - o.b) < 1e-4f &&
           std::fabs(a - o.a) < 1e-4f;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
};

// Stored as the minimum corner plus a size. The tests below assume width and height are not
// negative; a negative width contains no point.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  // The minimum edges are inside and the maximum edges outside, so a point on the border of two
  // adjoining rects belongs to just one. For x ranges 0 to 1 and 1 to 2, x = 1 is in the second.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    // Strict comparisons mean that rects which only share an edge do not overlap.
    return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
  }
};

// A ray in world space, as the camera's screen ray.
struct Ray {
  Vector3 origin;
  Vector3 direction;  // normalised
  Ray() = default;
  // Normalising makes the distance in GetPoint a true length. A zero direction stays zero, and
  // then GetPoint returns the origin for any finite distance.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned bounds by centre and extents, as colliders and renderers report them.
struct Bounds {
  Vector3 center, extents;
  Bounds() = default;
  // Takes the full size but stores half of it: a size of 2 gives extents of 1.
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(Vector3 p) const {
    Vector3 a = min(), b = max();
    // Depth is ignored, and all four edges count as inside, unlike in Rect::Contains.
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
  }
  // Grows the box just enough to include p. A default Bounds is a point at the origin, so start
  // from a first real point or the origin will be included too.
  void Encapsulate(Vector3 p);
};

}  // namespace Engine
