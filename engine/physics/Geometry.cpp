/*
 * Turns raw point loops into shapes that can serve as Box2D polygons, and measures how much of a
 * shape lies under a horizontal line. The loop functions build on one signed cross product, so
 * they share a convention: positive means a left turn, and solid loops run counter-clockwise.
 * CleanLoop establishes that winding, which ConvexPieces, ReduceConvex and IsUsableConvex then
 * take for granted. The two Submerged functions stand apart and return an area and centroid for a
 * polygon or a circle.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Engine::PhysicsDetail {

static float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Twice the signed area of triangle o, a, b: positive when b lies to the left of the ray from o
// through a.
static float Cross3(Vector2 o, Vector2 a, Vector2 b) { return Cross(a - o, b - o); }

// Shoelace sum: positive for counter-clockwise loops, negative for clockwise ones, and 0 for an
// empty loop.
float SignedArea(const Loop& pts) {
  float a = 0;
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) a += Cross(pts[i], pts[(i + 1) % n]);
  return 0.5f * a;
}

void CleanLoop(Loop& pts, float weld) {
  const float weld2 = weld * weld;
  Loop out;
  out.reserve(pts.size());
  for (const Vector2& p : pts) {
    // Compares with the last point kept, not the last one read, so a run of tiny steps cannot
    // drift past the weld distance unnoticed.
    if (!out.empty() && (p - out.back()).sqrMagnitude() <= weld2) continue;
    out.push_back(p);
  }
  while (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() <= weld2) out.pop_back();
  // Straight runs add nothing and give Box2D zero-length normals.
  bool removed = true;
  // One point goes per pass and the scan restarts, because a removal gives both neighbours a new
  // corner that may now be straight.
  while (removed && out.size() >= 3) {
    removed = false;
    for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
      const Vector2 a = out[(i + out.size() - 1) % out.size()], b = out[i], c = out[(i + 1) % out.size()];
      const float lab = (b - a).magnitude(), lbc = (c - b).magnitude();
      // Dividing by both edge lengths leaves the sine of the turn, so the tolerance does not
      // depend on scale. In (0,0), (1,0), (2,0), (2,2), (0,2) the cross product at (1,0) is 0 and
      // that point goes. A spike that doubles back also has sine 0.
      if (std::fabs(Cross(b - a, c - b)) <= 1e-5f * lab * lbc + 1e-12f) {
        out.erase(out.begin() + static_cast<long>(i));
        removed = true;
        break;
      }
    }
  }
  if (out.size() >= 3 && SignedArea(out) < 0) std::reverse(out.begin(), out.end());
  pts = std::move(out);
}

// Requires a strict left turn at each corner, so a clockwise loop or one with a collinear point
// fails.
bool IsConvex(const Loop& ccw) {
  const size_t n = ccw.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i)
    if (Cross3(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) <= 0) return false;
  return true;
}

// Counts only proper crossings, where each segment's ends lie strictly on opposite sides of the
// other. Touching ends and collinear overlap do not count.
static bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const float d1 = Cross3(c, d, a), d2 = Cross3(c, d, b), d3 = Cross3(a, b, c), d4 = Cross3(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

static bool IsSimple(const Loop& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours share a point
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

// Needs a, b, c counter-clockwise. Points on the border count as inside, so an ear with another
// vertex on its edge is not clipped.
static bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross3(a, b, p) >= 0 && Cross3(b, c, p) >= 0 && Cross3(c, a, p) >= 0;
}

// Ear clipping, then greedy merging of neighbouring pieces while they stay convex.
bool ConvexPieces(const Loop& ccw, int maxVertices, std::vector<Loop>& out) {
  // Failure here or during clipping leaves out untouched, since pieces are gathered locally and
  // appended only at the end.
  if (ccw.size() < 3 || !IsSimple(ccw)) return false;
  std::vector<Loop> pieces;
  std::vector<size_t> idx(ccw.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = 0;
  while (idx.size() > 3 && guard++ < ccw.size() * ccw.size()) {
    bool clipped = false;
    for (size_t k = 0; k < idx.size(); ++k) {
      const size_t ia = idx[(k + idx.size() - 1) % idx.size()], ib = idx[k], ic = idx[(k + 1) % idx.size()];
      const Vector2 a = ccw[ia], b = ccw[ib], c = ccw[ic];
      // A reflex or straight corner cannot be an ear.
      if (Cross3(a, b, c) <= 0) continue;
      bool inside = false;
      for (size_t m : idx) {
        if (m == ia || m == ib || m == ic) continue;
        if (InTriangle(ccw[m], a, b, c)) { inside = true; break; }
      }
      if (inside) continue;
      pieces.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<long>(k));
      clipped = true;
      break;
    }
    if (!clipped) return false;
  }
  if (idx.size() == 3) pieces.push_back({ccw[idx[0]], ccw[idx[1]], ccw[idx[2]]});

  // Merge two pieces that share an edge when the union is convex and small enough.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        Loop& p = pieces[i];
        const Loop& q = pieces[j];
        for (size_t a = 0; a < p.size() && !merged; ++a) {
          const Vector2 p0 = p[a], p1 = p[(a + 1) % p.size()];
          for (size_t b = 0; b < q.size(); ++b) {
            // Both pieces run counter-clockwise, so they walk a shared edge in opposite
            // directions. Exact comparison works because the vertices are copies of the same input
            // points.
            if (!(q[b] == p1 && q[(b + 1) % q.size()] == p0)) continue;
            // Union: p from p1 round to p0, then q's points strictly between p0 and p1.
            Loop u;
            for (size_t k = 0; k < p.size(); ++k) u.push_back(p[(a + 1 + k) % p.size()]);
            // Starts at 2 because q[b] and q[b + 1] are p1 and p0, already in u. Two triangles of
            // a square give 3 + 3 - 2 = 4 points.
            for (size_t k = 2; k < q.size(); ++k) u.push_back(q[(b + k) % q.size()]);
            if (static_cast<int>(u.size()) <= maxVertices && IsConvex(u)) {
              p = std::move(u);
              pieces.erase(pieces.begin() + static_cast<long>(j));
              merged = true;
            }
            break;
          }
        }
      }
    }
  }
  out.insert(out.end(), pieces.begin(), pieces.end());
  return true;
}

// Monotone chain: sorted points build the lower hull left to right, then the upper hull on the way
// back. Fewer than three points come back merely sorted.
Loop ConvexHull(Loop pts) {
  std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  Loop h(2 * pts.size());
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross3(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The bound t keeps the upper pass from popping the lower hull's last point.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross3(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The upper pass ends on the starting point again, so the last entry is dropped.
  h.resize(k - 1);
  return h;
}

void ReduceConvex(Loop& ccw, int maxVertices) {
  while (static_cast<int>(ccw.size()) > maxVertices && ccw.size() > 3) {
    size_t best = 0;
    float bestArea = Mathf::Infinity;
    for (size_t i = 0; i < ccw.size(); ++i) {
      // Twice the area lost by cutting corner i. In (0,0), (4,0), (4,3), (3,4), (0,4), corners
      // (4,3) and (3,4) tie at 3, and the first one found goes.
      const float a = Cross3(ccw[(i + ccw.size() - 1) % ccw.size()], ccw[i], ccw[(i + 1) % ccw.size()]);
      if (a < bestArea) { bestArea = a; best = i; }
    }
    ccw.erase(ccw.begin() + static_cast<long>(best));
  }
}

bool IsUsableConvex(const Loop& ccw, int maxVertices, float weld, float minArea) {
  const int n = static_cast<int>(ccw.size());
  if (n < 3 || n > maxVertices) return false;
  for (int i = 0; i < n; ++i) {
    if (!ccw[i].IsFinite()) return false;
    if ((ccw[(i + 1) % n] - ccw[i]).magnitude() <= weld) return false;
  }
  return IsConvex(ccw) && SignedArea(ccw) > minArea;
}

void SubmergedPolygon(const Vector2* pts, int count, float surface, float& area, Vector2& centroid) {
  // Clip against y <= surface, then the usual area and centroid sums.
  Vector2 clipped[24];
  int m = 0;
  for (int i = 0; i < count && m < 22; ++i) {
    const Vector2 a = pts[i], b = pts[(i + 1) % count];
    const bool ina = a.y <= surface, inb = b.y <= surface;
    if (ina) clipped[m++] = a;
    if (ina != inb) {
      // The ends lie on different sides of the surface, so b.y - a.y cannot be zero.
      const float t = (surface - a.y) / (b.y - a.y);
      clipped[m++] = a + (b - a) * t;
    }
  }
  area = 0;
  centroid = {};
  if (m < 3) return;
  const Vector2 o = clipped[0];
  for (int i = 1; i + 1 < m; ++i) {
    const float a = 0.5f * Cross(clipped[i] - o, clipped[i + 1] - o);
    area += a;
    centroid += (o + clipped[i] + clipped[i + 1]) * (a / 3.0f);
  }
  // The sum is weighted by signed area, so dividing before taking the absolute value gives the
  // right centroid for either winding. A 2 by 2 square on y = 0 with surface 1 gives area 2 and a
  // centroid 0.5 up.
  if (std::fabs(area) > 1e-12f) centroid /= area;
  area = std::fabs(area);
}

void SubmergedCircle(Vector2 center, float radius, float surface, float& area, Vector2& centroid) {
  const float r = radius;
  const float h = surface - center.y;  // how far the surface is above the centre
  if (h <= -r) { area = 0; centroid = center; return; }
  if (h >= r) { area = Mathf::PI * r * r; centroid = center; return; }
  // Circular segment below the chord at height h: area and centroid of the segment.
  const float d = -h;  // distance from centre to chord, positive when the chord is below
  // Angle the submerged arc spans at the centre. With the surface at the centre, d is 0, theta is
  // pi and the area is half the disc.
  const float theta = 2.0f * std::acos(Mathf::Clamp(d / r, -1.0f, 1.0f));
  area = 0.5f * r * r * (theta - std::sin(theta));
  const float s = std::sin(theta * 0.5f);
  // Depth of the centroid below the centre, about 0.424 r for a half disc. A vanishing sliver uses
  // r, the bottom of the circle.
  const float yBar = area > 1e-12f ? (2.0f * r * r * r * s * s * s) / (3.0f * area) : r;
  centroid = {center.x, center.y - yBar};
}

}  // namespace Engine::PhysicsDetail
