/*
 * Puts a static game-facing interface over the one shared Box2D world: layer names and the
 * collision matrix, stepping, and spatial queries. A query first makes sure the step is hooked in
 * and, if asked, takes in moved transforms; it then collects candidate fixtures from Box2D,
 * filters them by collider, trigger setting and layer, and runs an exact shape test. Ray and
 * circle casts go through a sorted buffer that holds one hit per collider, while overlaps go into
 * a plain list without repeats. Both write into storage the caller supplies, and the
 * vector-returning forms rerun the query with a larger buffer until it is not filled.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/World.h"

namespace Engine {

using PhysicsDetail::FromB2;
using PhysicsDetail::ToB2;
using PhysicsDetail::World;

// Looks the collider up through its reference on each call, so a default-constructed hit gives
// null instead of a stale pointer.
Transform* RaycastHit2D::transform() const {
  Collider2D* c = collider.Get();
  return c ? c->transform() : nullptr;
}

RaycastHit2D::operator bool() const { return collider.Get() != nullptr; }

// Null when the collider reference no longer resolves, so callers have to check before using the
// result.
GameObject* Collision2D::gameObject() const {
  Collider2D* c = collider.Get();
  return c ? c->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
  Collider2D* c = collider.Get();
  return c ? c->transform() : nullptr;
}

// ---- layers ---------------------------------------------------------------------

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const World& w = World::Get();
  // Names are not checked for duplicates when set; if two layers share one, the lower index wins.
  for (int i = 0; i < 32; ++i)
    if (w.layerNames[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return World::Get().layerNames[layer];
}

// Builds the mask one bit per name: names on layers 8 and 10 give 256 + 1024 = 1280. If no name is
// known the result is 0, which matches no layer.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    const int l = NameToLayer(n);
    if (l < 0) {
      Debug::LogWarning("LayerMask.GetMask: no layer is named \"", n, "\"");
      continue;
    }
    mask |= 1 << l;
  }
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer > 31) {
    Debug::LogWarning("LayerMask.SetLayerName: layer ", layer, " is out of range");
    return;
  }
  World::Get().layerNames[layer] = std::string(name);
}

// Guards the array indexing and the 32-bit shifts below, both of which need a layer from 0 to 31.
// The text in `what` is the public method's name, used in the warning.
static bool ValidLayer(int l, const char* what) {
  if (l >= 0 && l <= 31) return true;
  Debug::LogWarning("Physics2D.", what, ": layer ", l, " is out of range");
  return false;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
  World& w = World::Get();
  // One row is enough to detect a change, because both rows of a pair are written together and so
  // agree.
  const uint32_t before = w.layerMasks[a];
  // A set bit means the two layers collide. Ignoring layers 3 and 5 clears bit 5 in row 3 and bit
  // 3 in row 5; with a equal to b, both statements touch the same bit.
  if (ignore) {
    w.layerMasks[a] &= ~(1u << b);
    w.layerMasks[b] &= ~(1u << a);
  } else {
    w.layerMasks[a] |= 1u << b;
    w.layerMasks[b] |= 1u << a;
  }
  // Existing contacts are filtered again (and separated pairs looked at again) in the
  // next step, so the switch takes effect at once.
  if (w.layerMasks[a] != before) w.RefilterLayers(a, b);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  // An invalid layer gives false, which reads the same as a pair that does collide.
  if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
  return ((World::Get().layerMasks[a] >> b) & 1u) == 0;
}

int Physics2D::GetLayerCollisionMask(int layer) {
  if (!ValidLayer(layer, "GetLayerCollisionMask")) return 0;
  return static_cast<int>(World::Get().layerMasks[layer]);
}

void Physics2D::SetLayerCollisionMask(int layer, int mask) {
  if (!ValidLayer(layer, "SetLayerCollisionMask")) return;
  // Goes through IgnoreLayerCollision pair by pair so that the other layers' rows are updated too
  // and only pairs that really change are filtered again. A mask bit of 1 means collide, hence the
  // inverted test; mask 0 makes the layer collide with nothing, itself included.
  for (int other = 0; other < 32; ++other) IgnoreLayerCollision(layer, other, ((mask >> other) & 1) == 0);
}

// ---- world ----------------------------------------------------------------------

void Physics2D::Install() {
  // Without this flag, repeated calls would register the hook again and step the world several
  // times per fixed step. Nothing clears it, so registration happens once per process.
  static bool installed = false;
  if (installed) return;
  installed = true;
  Application::AddHook(
      FramePhase::FixedStep,
      [] {
        // The setting is read at each fixed step, so it can be switched while the game runs.
        if (autoSimulation) World::Get().Simulate(Time::fixedDeltaTime);
      },
      0, true);
  Application::AddResetCallback([] { World::Get().Reset(); });
}

Vector2 Physics2D::Gravity() { return FromB2(World::Get().B2().GetGravity()); }

void Physics2D::SetGravity(Vector2 g) {
  // A NaN or infinite gravity would spread into the velocity and position of the bodies it acts
  // on.
  if (!g.IsFinite()) {
    Debug::LogWarning("Physics2D.SetGravity: rejected non-finite gravity");
    return;
  }
  World::Get().B2().SetGravity(ToB2(g));
}

bool Physics2D::Simulate(float step) {
  // A game that only steps by hand still needs the reset callback registered.
  Install();
  return World::Get().Simulate(step);
}

void Physics2D::SyncTransforms() {
  World& w = World::Get();
  w.SyncTransforms();
  w.FlushImmediate();
}

int Physics2D::BodyCount() { return World::Get().BodyCount(); }
int Physics2D::JointCount() { return World::Get().JointCount(); }
Physics2D::StepTimes Physics2D::GetStepTimes() { return World::Get().Times(); }
void Physics2D::ResetStepTimes() { World::Get().Times() = {}; }

int Physics2D::ContactCount() {
  int n = 0;
  // Box2D also lists contacts whose bounding boxes overlap while the shapes are apart, so only
  // touching ones count. Contacts belong to fixture pairs, so two colliders can account for more
  // than one.
  for (b2Contact* c = World::Get().B2().GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) ++n;
  return n;
}

// ---- query plumbing -------------------------------------------------------------

namespace {

// The default query distance is infinity, which cannot be used to compute an end point: 0 times
// infinity is NaN for an axis-aligned ray. Longer distances are cut to this value.
constexpr float kMaxQueryDistance = 1e5f;

// The filter shared by the queries. It must pass before MakeHit is called, since that uses the
// fixture's collider without a null check.
bool Accept(const b2Fixture* f, int mask) {
  const Collider2D* c = World::ColliderOf(f);
  if (!c) return false;
  if (f->IsSensor() && !Physics2D::queriesHitTriggers) return false;
  // With DefaultRaycastLayers, which is every bit except bit 2, a collider on layer 2 shifts a 0
  // into place and is rejected.
  return ((mask >> c->gameObject()->Layer()) & 1) != 0;
}

// Has to run before the world is read, or moved transforms would be missed when autoSyncTransforms
// is on. Nested queries call it more than once.
void PrepareQuery() {
  Physics2D::Install();
  if (Physics2D::autoSyncTransforms) Physics2D::SyncTransforms();
}

// Keeps the nearest hit per collider, sorted, in a fixed buffer: no allocation.
struct HitBuffer {
  // Storage owned by the caller. Only the first `count` entries are valid; they stay in ascending
  // distance with no collider twice.
  std::span<RaycastHit2D> out;
  int count = 0;
  void Add(const RaycastHit2D& h, const Collider2D* c) {
    for (int i = 0; i < count; ++i) {
      // A collider can be reported several times, through several fixtures or several children of
      // one shape.
      if (out[static_cast<size_t>(i)].collider.Id() != c->GetInstanceId()) continue;
      // The stored hit is at least as near, so it stays. Otherwise it is taken out and the new one
      // is inserted at its proper place.
      if (out[static_cast<size_t>(i)].distance <= h.distance) return;
      for (int k = i; k + 1 < count; ++k) out[static_cast<size_t>(k)] = out[static_cast<size_t>(k) + 1];
      --count;
      break;
    }
    // Searches from the back and stops at an equal distance, so hits at the same distance keep the
    // order in which they were found.
    int pos = count;
    while (pos > 0 && out[static_cast<size_t>(pos) - 1].distance > h.distance) --pos;
    // The buffer is full and this hit is no nearer than any of those kept.
    if (pos >= static_cast<int>(out.size())) return;
    // When full, the shift overwrites the farthest hit. With three slots holding 1, 4, 6 and a new
    // hit at 2, pos is 1 and last is 2: 4 moves over 6, 2 takes its place, and the result is 1, 2,
    // 4.
    const int last = std::min(count, static_cast<int>(out.size()) - 1);
    for (int k = last; k > pos; --k) out[static_cast<size_t>(k)] = out[static_cast<size_t>(k) - 1];
    out[static_cast<size_t>(pos)] = h;
    count = std::min(count + 1, static_cast<int>(out.size()));
  }
};

RaycastHit2D MakeHit(const b2Fixture* f, Vector2 point, Vector2 normal, float distance, float fraction) {
  RaycastHit2D h;
  Collider2D* c = World::ColliderOf(f);
  h.collider = c;
  h.rigidbody = c->AttachedRigidbody();
  h.point = point;
  // Right for rays and points; circle casts overwrite it with the centre of the circle.
  h.centroid = point;
  h.normal = normal;
  h.distance = distance;
  h.fraction = fraction;
  return h;
}

// Reports candidates only: Box2D compares enlarged bounding boxes, so the callback must do its own
// exact test. Returning false from it ends the query. Equal corners make a point query, and a
// shape with several children can be reported more than once.
template <class F>
void QueryBox(Vector2 lo, Vector2 hi, F&& f) {
  struct CB : b2QueryCallback {
    F* fn;
    bool ReportFixture(b2Fixture* fixture) override { return (*fn)(fixture); }
  } cb;
  cb.fn = &f;
  b2AABB box;
  box.lowerBound = ToB2(lo);
  box.upperBound = ToB2(hi);
  World::Get().B2().QueryAABB(&cb, box);
}

// Writes `unit` and `length` only when it returns true. Direction (3, 4) with infinite distance
// gives unit (0.6, 0.8) and length 1e5.
bool CheckRay(Vector2 origin, Vector2 direction, float distance, const char* what, Vector2& unit, float& length) {
  // Only NaN is refused for the distance, because infinity is the usual default.
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(distance)) {
    Debug::LogWarning("Physics2D.", what, ": rejected non-finite ray");
    return false;
  }
  const float m = direction.magnitude();
  if (m < 1e-6f || distance <= 0) {
    Debug::LogWarning("Physics2D.", what, ": ray of zero length; no hits");
    return false;
  }
  unit = direction / m;
  length = std::min(distance, kMaxQueryDistance);
  return true;
}

// All hits along a ray into `buf`; the ray's start inside a collider hits at 0.
int RayInto(Vector2 origin, Vector2 unit, float length, int mask, HitBuffer& buf, bool firstOnly) {
  // Box2D's ray cast does not report a circle or polygon that contains the start, so those are
  // found with a point test. With the setting off, they are left out of the result.
  if (Physics2D::queriesStartInColliders) {
    QueryBox(origin, origin, [&](b2Fixture* f) {
      if (Accept(f, mask) && f->TestPoint(ToB2(origin)))
        buf.Add(MakeHit(f, origin, -unit, 0, 0), World::ColliderOf(f));
      return true;
    });
    // Nothing can be nearer than distance 0, so a caller wanting a single hit can skip the cast.
    if (firstOnly && buf.count > 0) return buf.count;
  }
  struct CB : b2RayCastCallback {
    HitBuffer* buf;
    int mask;
    float length;
    bool firstOnly;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      // Box2D reads the return value as an instruction: -1 passes over this fixture and leaves the
      // ray as it is.
      if (!Accept(f, mask)) return -1.0f;
      buf->Add(MakeHit(f, FromB2(p), FromB2(n), fraction * length, fraction), World::ColliderOf(f));
      // Fixtures arrive in no distance order. Returning the fraction shortens the ray so that only
      // nearer hits can follow, enough for one result; returning 1 keeps the full length so that
      // the others are found too. On a ray of length 20, fraction 0.25 is distance 5.
      return firstOnly ? fraction : 1.0f;
    }
  } cb;
  cb.buf = &buf;
  cb.mask = mask;
  cb.length = length;
  cb.firstOnly = firstOnly;
  World::Get().B2().RayCast(&cb, ToB2(origin), ToB2(origin + unit * length));
  return buf.count;
}

}  // namespace

// ---- rays -----------------------------------------------------------------------

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  PrepareQuery();
  // A span of one element puts RaycastNonAlloc into its nearest-hit-only mode.
  RaycastHit2D hit[1];
  return RaycastNonAlloc(origin, direction, hit, distance, layerMask) > 0 ? hit[0] : RaycastHit2D();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  std::vector<RaycastHit2D> out(64);
  for (;;) {
    const int n = RaycastNonAlloc(origin, direction, out, distance, layerMask);
    // A completely filled buffer may have dropped hits, so only a count below its size is taken as
    // complete. Otherwise the whole query runs again with four times the room, 64 then 256. A
    // refused ray returns 0 and ends the loop with an empty vector.
    if (n < static_cast<int>(out.size())) {
      out.resize(static_cast<size_t>(n));
      return out;
    }
    out.resize(out.size() * 4);
  }
}

int Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results, float distance,
                               int layerMask) {
  PrepareQuery();
  Vector2 unit;
  float length;
  if (results.empty() || !CheckRay(origin, direction, distance, "Raycast", unit, length)) return 0;
  HitBuffer buf{results};
  return RayInto(origin, unit, length, layerMask, buf, results.size() == 1);
}

// The difference serves as both direction and distance, so the hit's fraction is the share of the
// way from start to end, up to the query distance limit. Equal points make a zero-length ray,
// which warns and hits nothing.
RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
  return Raycast(start, end - start, (end - start).magnitude(), layerMask);
}

int Physics2D::GetRayIntersectionNonAlloc(const Ray& ray, std::span<RaycastHit2D> results, float distance,
                                          int layerMask) {
  PrepareQuery();
  if (results.empty()) return 0;
  if (!ray.origin.IsFinite() || !ray.direction.IsFinite() || std::isnan(distance)) {
    Debug::LogWarning("Physics2D.GetRayIntersection: rejected non-finite ray");
    return 0;
  }
  // Compares squared length, so the limit matches the 1e-6 used for 2D rays.
  if (ray.direction.sqrMagnitude() < 1e-12f || distance <= 0) {
    Debug::LogWarning("Physics2D.GetRayIntersection: ray of zero length; no hits");
    return 0;
  }
  const Vector3 d = ray.direction.normalized();
  if (std::fabs(d.z) < 1e-6f) {
    // Lying in the plane: a plain 2D ray along it.
    return RaycastNonAlloc(Vector2(ray.origin), Vector2(d), results, distance, layerMask);
  }
  // Solves origin.z + t * d.z = 0. From z = -10 looking along +z, t is 10. A negative t means the
  // plane lies behind the start.
  const float t = -ray.origin.z / d.z;
  if (t < 0 || t > distance) return 0;
  const Vector2 p = Vector2(ray.origin + d * t);
  HitBuffer buf{results};
  QueryBox(p, p, [&](b2Fixture* f) {
    // Every hit has the same distance t, so a second fixture of the same collider is dropped by
    // the buffer and the order is still undecided at this point.
    if (Accept(f, layerMask) && f->TestPoint(ToB2(p))) buf.Add(MakeHit(f, p, Vector2(-d.x, -d.y).normalized(), t, 0), World::ColliderOf(f));
    return true;
  });
  // All at the same distance: nearest to the ray's start along z first.
  std::stable_sort(results.begin(), results.begin() + buf.count, [&](const RaycastHit2D& a, const RaycastHit2D& b) {
    const float za = a.transform() ? a.transform()->Position().z : 0, zb = b.transform() ? b.transform()->Position().z : 0;
    // A ray heading towards +z meets smaller z values first, and one heading towards -z meets
    // larger ones first. Equal z keeps the order found.
    return d.z > 0 ? za < zb : za > zb;
  });
  return buf.count;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
  // Depth order is applied only after the buffer is filled, so a single slot would keep whichever
  // collider was found first.
  RaycastHit2D hits[8];
  return GetRayIntersectionNonAlloc(ray, hits, distance, layerMask) > 0 ? hits[0] : RaycastHit2D();
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
  std::vector<RaycastHit2D> out(64);
  for (;;) {
    const int n = GetRayIntersectionNonAlloc(ray, out, distance, layerMask);
    if (n < static_cast<int>(out.size())) {
      out.resize(static_cast<size_t>(n));
      return out;
    }
    out.resize(out.size() * 4);
  }
}

// ---- overlaps -------------------------------------------------------------------

namespace {

// Adds a collider once to a fixed buffer; returns false once the buffer is full.
bool AddUnique(std::span<Collider2D*> out, int& count, Collider2D* c) {
  // A repeat returns true even when the buffer is full, so it does not end the query. The return
  // value goes straight back to Box2D as whether to continue.
  for (int i = 0; i < count; ++i)
    if (out[static_cast<size_t>(i)] == c) return true;
  if (count >= static_cast<int>(out.size())) return false;
  out[static_cast<size_t>(count++)] = c;
  return true;
}

// Runs `fill` again from the start with four times the room, 32 then 128, whenever the buffer
// comes back full, since a full buffer cannot be told from a truncated one. `fill` must therefore
// be repeatable and return the number of entries written.
template <class Fill>
std::vector<Collider2D*> GrowInto(Fill&& fill) {
  std::vector<Collider2D*> out(32);
  for (;;) {
    const int n = fill(std::span<Collider2D*>(out));
    if (n < static_cast<int>(out.size())) {
      out.resize(static_cast<size_t>(n));
      return out;
    }
    out.resize(out.size() * 4);
  }
}

// `shape` is placed by `xf` and the fixture by its body. Each child is tested because a chain
// shape has one per edge, while circles and polygons have just one.
bool ShapeOverlaps(const b2Shape& shape, const b2Transform& xf, const b2Fixture* f) {
  for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
    if (b2TestOverlap(&shape, 0, f->GetShape(), child, xf, f->GetBody()->GetTransform())) return true;
  return false;
}

}  // namespace

int Physics2D::OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results, int layerMask) {
  PrepareQuery();
  if (!point.IsFinite()) {
    Debug::LogWarning("Physics2D.OverlapPoint: rejected non-finite point");
    return 0;
  }
  int count = 0;
  QueryBox(point, point, [&](b2Fixture* f) {
    if (Accept(f, layerMask) && f->TestPoint(ToB2(point))) return AddUnique(results, count, World::ColliderOf(f));
    return true;
  });
  return count;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  // With one slot the result is the first matching collider Box2D reports, with no preference by
  // distance or depth.
  Collider2D* out[1] = {nullptr};
  return OverlapPointNonAlloc(point, out, layerMask) > 0 ? out[0] : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  return GrowInto([&](std::span<Collider2D*> s) { return OverlapPointNonAlloc(point, s, layerMask); });
}

int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results, int layerMask,
                                     bool sortByDistance) {
  PrepareQuery();
  if (!point.IsFinite() || !std::isfinite(radius)) {
    Debug::LogWarning("Physics2D.OverlapCircle: rejected non-finite circle");
    return 0;
  }
  // A circle without area is treated as a point, so a radius of 0 still finds the colliders that
  // contain it.
  if (radius <= 0) return OverlapPointNonAlloc(point, results, layerMask);
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform xf;
  xf.Set(ToB2(point), 0);
  int count = 0;
  // The box around the circle also takes in its corners: for radius 1, (0.9, 0.9) is inside the
  // box but about 1.27 from the centre. ShapeOverlaps removes such candidates.
  QueryBox(point - Vector2(radius, radius), point + Vector2(radius, radius), [&](b2Fixture* f) {
    if (!Accept(f, layerMask)) return true;
    if (!ShapeOverlaps(circle, xf, f)) return true;
    return AddUnique(results, count, World::ColliderOf(f));
  });
  if (sortByDistance && count > 1) {
    std::stable_sort(results.begin(), results.begin() + count, [&](Collider2D* a, Collider2D* b) {
      const float da = a->DistanceToPoint(point), db = b->DistanceToPoint(point);
      // On a tie in distance, the collider whose transform position is closer to the point goes
      // first.
      if (da != db) return da < db;
      return (Vector2(a->transform()->Position()) - point).sqrMagnitude() <
             (Vector2(b->transform()->Position()) - point).sqrMagnitude();
    });
  }
  return count;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
  Collider2D* out[1] = {nullptr};
  return OverlapCircleNonAlloc(point, radius, out, layerMask) > 0 ? out[0] : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask, bool sortByDistance) {
  return GrowInto(
      [&](std::span<Collider2D*> s) { return OverlapCircleNonAlloc(point, radius, s, layerMask, sortByDistance); });
}

static int OverlapBoxInto(Vector2 point, Vector2 size, float angle, int layerMask, std::span<Collider2D*> results) {
  PrepareQuery();
  if (!point.IsFinite() || !size.IsFinite() || !std::isfinite(angle)) {
    Debug::LogWarning("Physics2D.OverlapBox: rejected non-finite box");
    return 0;
  }
  // SetAsBox takes half extents, so size (4, 2) becomes 2 and 1. The sign of the size is ignored.
  const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  // Boxes as thin as Box2D's own length tolerance are refused along with empty ones, before a
  // polygon is built from them.
  if (hx <= b2_linearSlop || hy <= b2_linearSlop) {
    Debug::LogWarning("Physics2D.OverlapBox: box of no area; no hits");
    return 0;
  }
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  b2Transform xf;
  // The angle comes in as degrees, and Box2D wants radians.
  xf.Set(ToB2(point), angle * Mathf::Deg2Rad);
  b2AABB aabb;
  // The search box must enclose the rotated shape: a 2 by 2 box turned by 45 degrees reaches about
  // 1.41 from its centre on each axis, not 1.
  box.ComputeAABB(&aabb, xf, 0);
  int count = 0;
  QueryBox(FromB2(aabb.lowerBound), FromB2(aabb.upperBound), [&](b2Fixture* f) {
    if (!Accept(f, layerMask) || !ShapeOverlaps(box, xf, f)) return true;
    return AddUnique(results, count, World::ColliderOf(f));
  });
  return count;
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, int layerMask) {
  Collider2D* out[1] = {nullptr};
  return OverlapBoxInto(point, size, angle, layerMask, out) > 0 ? out[0] : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 point, Vector2 size, float angle, int layerMask) {
  return GrowInto([&](std::span<Collider2D*> s) { return OverlapBoxInto(point, size, angle, layerMask, s); });
}

// ---- circle casts ---------------------------------------------------------------

int Physics2D::CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction, std::span<RaycastHit2D> results,
                                  float distance, int layerMask) {
  PrepareQuery();
  Vector2 unit;
  float length;
  if (results.empty() || !CheckRay(origin, direction, distance, "CircleCast", unit, length)) return 0;
  if (!std::isfinite(radius) || radius <= 0) {
    Debug::LogWarning("Physics2D.CircleCast: radius ", radius, " is not usable; no hits");
    return 0;
  }
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform start;
  start.Set(ToB2(origin), 0);
  const Vector2 end = origin + unit * length;
  // Covers the whole sweep. Radius 1 from (0, 0) going 10 to the right gives (-1, -1) to (11, 1).
  const Vector2 lo = Vector2::Min(origin, end) - Vector2(radius, radius);
  const Vector2 hi = Vector2::Max(origin, end) + Vector2(radius, radius);
  HitBuffer buf{results};
  QueryBox(lo, hi, [&](b2Fixture* f) {
    if (!Accept(f, layerMask)) return true;
    Collider2D* c = World::ColliderOf(f);
    // Every child is swept, and the buffer keeps the nearest hit for the collider.
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      // A circle already overlapping the child has no first moment of contact to compute, so this
      // case is settled before the sweep. With queriesStartInColliders off, only this child is
      // passed over; other children can still be hit.
      if (b2TestOverlap(&circle, 0, f->GetShape(), child, start, f->GetBody()->GetTransform())) {
        if (!queriesStartInColliders) continue;
        RaycastHit2D h = MakeHit(f, c->ClosestPoint(origin), -unit, 0, 0);
        // The circle has not moved yet, so its centre is still the origin.
        h.centroid = origin;
        buf.Add(h, c);
        continue;
      }
      // The fixture is held still as A and the circle moves as B by the full sweep, so lambda is
      // the fraction of the sweep at which they meet.
      b2ShapeCastInput in;
      in.proxyA.Set(f->GetShape(), child);
      in.proxyB.Set(&circle, 0);
      in.transformA = f->GetBody()->GetTransform();
      in.transformB = start;
      in.translationB = ToB2(unit * length);
      b2ShapeCastOutput out;
      if (!b2ShapeCast(&out, &in)) continue;
      if (out.lambda < 0 || out.lambda > 1) continue;
      Vector2 n = FromB2(out.normal);
      // The normal faces the cast circle, against the sweep.
      if (Vector2::Dot(n, unit) > 0) n = -n;
      // Distance is how far the centre travels, not how far away the hit point is. Radius 1 and
      // length 10 against a wall 5 away give lambda of about 0.4, distance 4 and a point at 5.
      RaycastHit2D h = MakeHit(f, FromB2(out.point), n.normalized(), out.lambda * length, out.lambda);
      h.centroid = origin + unit * (out.lambda * length);
      buf.Add(h, c);
    }
    return true;
  });
  return buf.count;
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask) {
  RaycastHit2D hits[1];
  return CircleCastNonAlloc(origin, radius, direction, hits, distance, layerMask) > 0 ? hits[0] : RaycastHit2D();
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                                   int layerMask) {
  std::vector<RaycastHit2D> out(64);
  for (;;) {
    const int n = CircleCastNonAlloc(origin, radius, direction, out, distance, layerMask);
    // As with rays, a full buffer means hits may have been dropped, so the sweep is repeated with
    // more room.
    if (n < static_cast<int>(out.size())) {
      out.resize(static_cast<size_t>(n));
      return out;
    }
    out.resize(out.size() * 4);
  }
}

}  // namespace Engine
