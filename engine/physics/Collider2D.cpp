/*
 * Puts 2D collider components into a Box2D world as fixtures. A subclass describes its outline to
 * a ShapeSink, and the base class turns the result into fixtures on a host body: the nearest live
 * Rigidbody2D at or above it, or else a private static body. Enabling attaches and disabling
 * detaches; in between, setters and pose checks go through Rebuild, which edits fixtures in place
 * where it can. The queries read the same fixtures and shape list, so these must stay parallel,
 * entry by entry. Attach, Detach and Rebuild do nothing while the world is locked.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/World.h"

namespace Engine {

using PhysicsDetail::FromB2;
using PhysicsDetail::ShapeDesc;
using PhysicsDetail::ShapeSink;
using PhysicsDetail::ToB2;
using PhysicsDetail::World;

Collider2D::Collider2D() = default;

// Detach is skipped when nothing is held, but Remove runs regardless. After OnDisable or OnDestroy
// this is a repeat call, so World::Remove has to accept a collider it no longer lists.
Collider2D::~Collider2D() {
  if (_worldSlot >= 0 || !_fixtures.empty() || _staticBody) Detach();
  World::Get().Remove(this);
}

// ---- lifecycle --------------------------------------------------------------------

void Collider2D::Awake() { World::Get(); }

void Collider2D::OnEnable() {
  _tf = transform();
  World& w = World::Get();
  w.Add(this);
  Attach();
}

void Collider2D::OnDisable() {
  World& w = World::Get();
  Detach();
  w.Remove(this);
  w.FlushImmediate();
}

void Collider2D::OnDestroy() {
  World& w = World::Get();
  Detach();
  w.Remove(this);
  w.FlushImmediate();
}

void Collider2D::OnLayerChanged() {
  if (World::Get().Locked()) return;
  // Built the same way as in Rebuild: the layer number goes into groupIndex and the other filter
  // fields keep Box2D's defaults. Change both places together.
  b2Filter filter;
  filter.groupIndex = static_cast<int16_t>(gameObject()->Layer());
  for (b2Fixture* f : _fixtures) f->SetFilterData(filter);  // also re-filters its contacts
}

void Collider2D::OnTransformParentChanged() {
  if (!IsActiveAndEnabled() || !gameObject()->ActiveInHierarchy()) return;
  // Reattaching destroys the fixtures and their contacts, so it happens only when the new
  // ancestors lead to a different body or there is no host at all.
  if (FindBody() != _rigidbody || !HostBody()) {
    Detach();
    Attach();
    World::Get().FlushImmediate();
  }
}

// Starts at the collider's own object and walks up. A Rigidbody2D that is disabled or has no Box2D
// body yet is passed over, so with a disabled one on the parent and a live one on the root, the
// root's is used.
Rigidbody2D* Collider2D::FindBody() const {
  for (Transform* t = transform(); t; t = t->Parent()) {
    Rigidbody2D* rb = t->gameObject()->GetComponent<Rigidbody2D>();
    if (rb && rb->IsActiveAndEnabled() && rb->_body) return rb;
  }
  return nullptr;
}

b2Body* Collider2D::HostBody() const { return _rigidbody ? _rigidbody->_body : _staticBody; }
// The transform whose frame the fixtures live in; it must match the body HostBody returns, or
// shapes land in the wrong place.
Transform* Collider2D::HostTransform() const { return _rigidbody ? _rigidbody->transform() : transform(); }

void Collider2D::Attach() {
  if (!IsActiveAndEnabled() || !gameObject()->ActiveInHierarchy()) return;
  World& w = World::Get();
  // An existing host means the collider is already attached; going on would list it twice in the
  // rigidbody or leak the static body.
  if (w.Locked() || HostBody()) return;
  if (Rigidbody2D* rb = FindBody()) {
    // Set before Rebuild, which finds its body and reference frame through _rigidbody.
    _rigidbody = rb;
    rb->_colliders.push_back(this);
  } else {
    b2BodyDef bd;
    const Vector3 p = transform()->Position();
    const float a = transform()->Rotation().ZAngle() * Mathf::Deg2Rad;
    // A non-finite position or angle leaves the definition's zero, because Box2D asserts on
    // invalid values when creating a body.
    if (p.IsFinite()) bd.position.Set(p.x, p.y);
    if (std::isfinite(a)) bd.angle = a;
    _staticBody = w.B2().CreateBody(&bd);
  }
  Rebuild(true);
  // Records the pose the shapes were just built from, as CheckMoved does.
  _poseVersion = transform()->PoseVersion();
}

void Collider2D::Detach() {
  World& w = World::Get();
  if (w.Locked()) return;
  // When the rigidbody's body is already gone there is no host, and its fixtures went with it; the
  // pointers are then just forgotten.
  if (b2Body* host = HostBody())
    for (b2Fixture* f : std::vector<b2Fixture*>(_fixtures)) host->DestroyFixture(f);
  _fixtures.clear();
  _shapes.clear();
  if (_staticBody) w.B2().DestroyBody(_staticBody);
  _staticBody = nullptr;
  // Mass is recomputed last, once the fixtures are destroyed and the collider is off the
  // rigidbody's list, so that it no longer counts.
  if (Rigidbody2D* rb = _rigidbody) {
    _rigidbody = nullptr;
    rb->_colliders.erase(std::remove(rb->_colliders.begin(), rb->_colliders.end(), this), rb->_colliders.end());
    rb->ApplyMass();
  }
}

// Fills whichever of the caller's three shapes fits and points `out` at it. The shapes can be
// locals, since CreateFixture clones what it is given.
static void MakeShape(const ShapeDesc& d, b2CircleShape& circle, b2PolygonShape& poly, b2EdgeShape& edge,
                      b2Shape*& out) {
  switch (d.kind) {
    case ShapeDesc::Circle:
      circle.m_p = d.v[0];
      circle.m_radius = d.radius;
      out = &circle;
      break;
    case ShapeDesc::Polygon:
      poly.Set(d.v, d.count);
      out = &poly;
      break;
    case ShapeDesc::Edge:
      edge.SetTwoSided(d.v[0], d.v[1]);
      // Even a zero radius keeps Box2D's usual skin on the edge. The in-place edit in Rebuild must
      // apply the same minimum.
      edge.m_radius = std::max(b2_polygonRadius, d.radius);
      out = &edge;
      break;
  }
}

// Shapes are rebuilt from the transforms; when the layout is the same the fixtures
// are edited in place, so a resize or a rewritten edge keeps its contacts.
void Collider2D::Rebuild(bool forceRecreate) {
  b2Body* host = HostBody();
  World& w = World::Get();
  if (!host || w.Locked()) return;
  std::vector<ShapeDesc> shapes;
  ShapeSink sink(*this, *transform(), *HostTransform(), shapes);
  BuildShapes(sink);

  // Same layout means equal counts and the same kinds in the same order; sizes and points may
  // differ. A capsule shrunk to a single circle goes from three shapes to one and so is recreated.
  bool sameLayout = !forceRecreate && shapes.size() == _shapes.size() && shapes.size() == _fixtures.size();
  for (size_t i = 0; sameLayout && i < shapes.size(); ++i) sameLayout = shapes[i].kind == _shapes[i].kind;
  if (sameLayout) {
    bool changed = false;
    for (size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i].SameAs(_shapes[i])) continue;
      changed = true;
      b2Shape* s = _fixtures[i]->GetShape();
      const ShapeDesc& d = shapes[i];
      switch (d.kind) {
        case ShapeDesc::Circle: {
          auto* c = static_cast<b2CircleShape*>(s);
          c->m_p = d.v[0];
          c->m_radius = d.radius;
          break;
        }
        case ShapeDesc::Polygon: static_cast<b2PolygonShape*>(s)->Set(d.v, d.count); break;
        case ShapeDesc::Edge: {
          auto* e = static_cast<b2EdgeShape*>(s);
          e->SetTwoSided(d.v[0], d.v[1]);
          e->m_radius = std::max(b2_polygonRadius, d.radius);
          break;
        }
      }
    }
    // Leaving here keeps a rebuild that finds no difference from waking sleeping bodies or
    // recomputing mass.
    if (!changed) return;
    _shapes = std::move(shapes);
    // Setting the same pose refreshes the broad-phase boxes of the edited shapes.
    host->SetTransform(host->GetPosition(), host->GetAngle());
    if (host->GetType() != b2_staticBody) host->SetAwake(true);
    // Neighbours asleep against the old outline would not react to the new one until something
    // else woke them.
    for (b2ContactEdge* ce = host->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    if (_rigidbody) _rigidbody->ApplyMass();
    return;
  }

  for (b2Fixture* f : _fixtures) host->DestroyFixture(f);
  _fixtures.clear();
  _shapes = std::move(shapes);
  for (const ShapeDesc& d : _shapes) {
    b2CircleShape circle;
    b2PolygonShape poly;
    b2EdgeShape edge;
    b2Shape* shape = nullptr;
    MakeShape(d, circle, poly, edge, shape);
    b2FixtureDef fd;
    fd.shape = shape;
    // Carries the shape's relative weight, not _density. A trigger gets zero and so adds nothing
    // to the mass Box2D computes from fixtures.
    fd.density = _isTrigger ? 0.0f : d.densityScale;
    fd.friction = _friction;
    fd.restitution = _bounciness;
    fd.isSensor = _isTrigger;
    // Lets code that holds only a fixture, such as a contact loop, get back to the collider. The
    // pointer is raw, so fixtures must not outlive this object.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fd.filter.groupIndex = static_cast<int16_t>(gameObject()->Layer());
    _fixtures.push_back(host->CreateFixture(&fd));
  }
  if (_rigidbody) _rigidbody->ApplyMass();
}

// Without a host the new setting is only stored; Attach builds from it later.
void Collider2D::ShapeChanged() {
  if (!HostBody()) return;
  Rebuild(false);
  World::Get().FlushImmediate();
}

// Moves a private static body to the transform's pose, then rebuilds, since scale or the placement
// relative to a rigidbody may have changed too. A non-finite pose leaves the static body where it
// was. Returns false only when there is no host.
bool Collider2D::CheckMoved() {
  _poseVersion = transform()->PoseVersion();
  if (!HostBody()) return false;
  if (_staticBody) {
    const Vector3 p = transform()->Position();
    const float a = transform()->Rotation().ZAngle() * Mathf::Deg2Rad;
    if (p.IsFinite() && std::isfinite(a)) {
      _staticBody->SetTransform(b2Vec2(p.x, p.y), a);
      // Box2D leaves sleeping bodies resting on a moved static body in the air.
      for (b2ContactEdge* ce = _staticBody->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
    }
  }
  Rebuild(false);
  return true;
}

void Collider2D::ApplyMaterial() {
  b2Body* host = HostBody();
  for (b2Fixture* f : _fixtures) {
    f->SetFriction(_friction);
    f->SetRestitution(_bounciness);
  }
  if (!host) return;
  // Contacts mix the two materials when they begin; mix again for the live ones.
  for (b2ContactEdge* ce = host->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    // A rigidbody's contact list also holds contacts of the other colliders on that body; those
    // are left alone.
    if (World::ColliderOf(c->GetFixtureA()) == this || World::ColliderOf(c->GetFixtureB()) == this) {
      // Recomputes Box2D's mix from both fixtures, so the new values must already be set on them.
      // Friction 0.4 against 0.9 gives sqrt(0.36) = 0.6.
      c->ResetFriction();
      c->ResetRestitution();
    }
  }
}

// ---- settings -----------------------------------------------------------------

void Collider2D::SetIsTrigger(bool value) {
  if (_isTrigger == value) return;
  _isTrigger = value;
  // A contact cannot change kind in place: the old one exits and the new one enters.
  if (HostBody()) {
    // Forced, because the in-place path compares shapes only and would leave isSensor and density
    // as they were.
    Rebuild(true);
    World::Get().FlushImmediate();
  }
}

void Collider2D::SetOffset(Vector2 offset) {
  if (!offset.IsFinite()) {
    Debug::LogWarning(GetName(), ": rejected non-finite collider offset");
    return;
  }
  _offset = offset;
  ShapeChanged();
}

void Collider2D::SetFriction(float value) {
  // Checked ahead of the clamp below, because std::max(0.0f, NaN) quietly yields 0 and infinity
  // would pass through.
  if (!std::isfinite(value)) {
    Debug::LogWarning(GetName(), ": rejected non-finite friction");
    return;
  }
  _friction = std::max(0.0f, value);
  ApplyMaterial();
}

void Collider2D::SetBounciness(float value) {
  if (!std::isfinite(value)) {
    Debug::LogWarning(GetName(), ": rejected non-finite bounciness");
    return;
  }
  _bounciness = std::max(0.0f, value);
  ApplyMaterial();
}

void Collider2D::SetDensity(float value) {
  if (!std::isfinite(value)) {
    Debug::LogWarning(GetName(), ": rejected non-finite density");
    return;
  }
  _density = std::max(0.0f, value);
  // Fixtures do not store _density, so no rebuild is needed and contacts survive.
  if (_rigidbody) _rigidbody->ApplyMass();
}

// ---- queries --------------------------------------------------------------------

Bounds Collider2D::GetBounds() const {
  b2Body* host = HostBody();
  const float z = transform()->Position().z;
  if (!host || _shapes.empty()) return Bounds(Vector3(Vector2(transform()->Position())) + Vector3(0, 0, z), Vector3());
  const b2Transform& xf = host->GetTransform();
  Vector2 lo(Mathf::Infinity, Mathf::Infinity), hi(-Mathf::Infinity, -Mathf::Infinity);
  for (const ShapeDesc& d : _shapes) {
    const float r = d.kind == ShapeDesc::Polygon ? 0.0f : d.radius;
    for (int i = 0; i < d.count; ++i) {
      const Vector2 p = FromB2(b2Mul(xf, d.v[i]));
      lo = Vector2::Min(lo, p - Vector2(r, r));
      hi = Vector2::Max(hi, p + Vector2(r, r));
    }
  }
  const Vector2 c = (lo + hi) * 0.5f, s = hi - lo;
  return Bounds(Vector3(c.x, c.y, z), Vector3(s.x, s.y, 0));
}

// Box2D's edge shapes never contain a point, so an edge collider answers false everywhere,
// whatever its radius.
bool Collider2D::OverlapPoint(Vector2 point) const {
  if (!point.IsFinite()) return false;
  for (b2Fixture* f : _fixtures)
    if (f->TestPoint(ToB2(point))) return true;
  return false;
}

// Distance from a point to the core shape, then the shape's own rounding; polygons'
// Box2D skin is left out so that the answer matches the collider as drawn.
static float CoreDistance(const b2Fixture* f, float visualRadius, b2Vec2 p, b2Vec2& nearest) {
  b2DistanceInput in;
  in.proxyA.Set(f->GetShape(), 0);
  in.proxyB.Set(&p, 1, 0.0f);
  in.transformA = f->GetBody()->GetTransform();
  in.transformB.SetIdentity();
  // Radii are left out here and visualRadius is applied by hand below. For a circle of radius 0.5
  // at the origin and p = (2,0), the core distance is 2, nearest becomes (0.5,0) and the result is
  // 1.5.
  in.useRadii = false;
  b2SimplexCache cache;
  // b2Distance reads the cache as a warm start, so it must be marked empty.
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  nearest = out.pointA;
  if (out.distance > visualRadius && out.distance > 0) {
    const b2Vec2 dir = (1.0f / out.distance) * (p - out.pointA);
    nearest = out.pointA + visualRadius * dir;
  }
  return out.distance - visualRadius;
}

float Collider2D::DistanceToPoint(Vector2 point) const {
  if (!point.IsFinite() || _fixtures.empty()) return Mathf::Infinity;
  if (OverlapPoint(point)) return 0.0f;
  float best = Mathf::Infinity;
  for (size_t i = 0; i < _fixtures.size(); ++i) {
    const ShapeDesc& d = _shapes[i];
    b2Vec2 n;
    best = std::min(best, CoreDistance(_fixtures[i], d.kind == ShapeDesc::Polygon ? 0.0f : d.radius, ToB2(point), n));
  }
  // A point within an edge's radius gets a negative distance without counting as overlapped; the
  // clamp turns it into 0.
  return std::max(0.0f, best);
}

Vector2 Collider2D::ClosestPoint(Vector2 point) const {
  if (!point.IsFinite() || _fixtures.empty()) return point;
  if (OverlapPoint(point)) return point;
  float best = Mathf::Infinity;
  Vector2 result = point;
  for (size_t i = 0; i < _fixtures.size(); ++i) {
    const ShapeDesc& d = _shapes[i];
    b2Vec2 n;
    const float dist = CoreDistance(_fixtures[i], d.kind == ShapeDesc::Polygon ? 0.0f : d.radius, ToB2(point), n);
    if (dist < best) {
      best = dist;
      result = FromB2(n);
    }
  }
  return result;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
  b2Body* host = HostBody();
  if (!host || !other) return false;
  for (b2ContactEdge* ce = host->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    // Box2D lists a contact as soon as the bounding boxes overlap, so being in the list is not
    // enough.
    if (!c->IsTouching()) continue;
    const Collider2D* a = World::ColliderOf(c->GetFixtureA());
    const Collider2D* b = World::ColliderOf(c->GetFixtureB());
    // Which collider owns fixture A is up to Box2D, so both orders are tried.
    if ((a == this && b == other) || (b == this && a == other)) return true;
  }
  return false;
}

bool Collider2D::IsTouchingLayers(int layerMask) const {
  b2Body* host = HostBody();
  if (!host) return false;
  for (b2ContactEdge* ce = host->GetContactList(); ce; ce = ce->next) {
    b2Contact* c = ce->contact;
    if (!c->IsTouching()) continue;
    const Collider2D* a = World::ColliderOf(c->GetFixtureA());
    const Collider2D* b = World::ColliderOf(c->GetFixtureB());
    // The collider on the other side, or null when the contact belongs to another collider on the
    // same body.
    const Collider2D* o = a == this ? b : (b == this ? a : nullptr);
    // Bit n of the mask stands for layer n: mask 8 matches layer 3, as 8 >> 3 is 1.
    if (o && ((layerMask >> o->gameObject()->Layer()) & 1)) return true;
  }
  return false;
}

// ---- shapes -------------------------------------------------------------------

void BoxCollider2D::SetSize(Vector2 size) {
  if (!size.IsFinite()) {
    Debug::LogWarning(GetName(), ": rejected non-finite box size");
    return;
  }
  _size = size;
  ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeSink& sink) const {
  // The sign of the size is dropped, so a negative one gives the same box and corner order. Size
  // (2,1) with offset (1,0) spans (0,-0.5) to (2,0.5).
  const float hx = std::fabs(_size.x) * 0.5f, hy = std::fabs(_size.y) * 0.5f;
  const Vector2 o = Offset();
  sink.AddPolygon({o + Vector2(-hx, -hy), o + Vector2(hx, -hy), o + Vector2(hx, hy), o + Vector2(-hx, hy)});
}

void CircleCollider2D::SetRadius(float radius) {
  if (!std::isfinite(radius)) {
    Debug::LogWarning(GetName(), ": rejected non-finite circle radius");
    return;
  }
  _radius = radius;
  ShapeChanged();
}

void CircleCollider2D::BuildShapes(ShapeSink& sink) const {
  const Vector2 s = sink.AbsScale();
  // Sinks take points in local units but radii already scaled. A circle cannot stretch, so the
  // larger axis wins: radius 0.5 under scale (2,3) becomes 1.5.
  sink.AddCircle(Offset(), _radius * std::max(s.x, s.y));
}

void CapsuleCollider2D::SetSize(Vector2 size) {
  if (!size.IsFinite()) {
    Debug::LogWarning(GetName(), ": rejected non-finite capsule size");
    return;
  }
  _size = size;
  ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
  _direction = direction;
  ShapeChanged();
}

// Box2D has no capsule: two end circles and the box between them. The circles carry
// half density, since half of each lies inside the box.
void CapsuleCollider2D::BuildShapes(ShapeSink& sink) const {
  const Vector2 s = sink.AbsScale();
  const bool vertical = _direction == CapsuleDirection2D::Vertical;
  // Worked in scaled units so the caps stay round. Vertical, size (1,3), scale (1,2): across 1,
  // along 6, r 0.5, halfSeg 2.5, and back in local units hl 1.25 and hw 0.5.
  const float across = std::fabs(vertical ? _size.x : _size.y) * (vertical ? s.x : s.y);
  const float along = std::fabs(vertical ? _size.y : _size.x) * (vertical ? s.y : s.x);
  const float alongScale = vertical ? s.y : s.x;
  const float r = across * 0.5f;
  const float halfSeg = std::max(0.0f, along * 0.5f - r);
  const Vector2 o = Offset();
  // A capsule no longer than it is wide is just a circle. The scale test also protects the
  // division below.
  if (halfSeg <= b2_linearSlop || alongScale <= 0) {
    sink.AddCircle(o, r);
    return;
  }
  const float hl = halfSeg / alongScale;                          // local half segment
  const float hw = std::fabs(vertical ? _size.x : _size.y) * 0.5f;  // local half width
  const Vector2 axis = vertical ? Vector2(0, 1) : Vector2(1, 0);
  const Vector2 side = vertical ? Vector2(1, 0) : Vector2(0, 1);
  // These corners run counter-clockwise for a vertical capsule and clockwise for a horizontal one,
  // so AddPolygon has to take either winding.
  sink.AddPolygon({o - axis * hl - side * hw, o - axis * hl + side * hw, o + axis * hl + side * hw,
                   o + axis * hl - side * hw});
  sink.AddCircle(o + axis * hl, r, 0.5f);
  sink.AddCircle(o - axis * hl, r, 0.5f);
}

PolygonCollider2D::PolygonCollider2D() {
  _paths.push_back({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
}

void PolygonCollider2D::SetPathCount(int count) {
  if (count < 0) {
    Debug::LogWarning(GetName(), ": path count ", count, " refused");
    return;
  }
  // Added paths start empty, and BuildShapes skips them until SetPath fills them.
  _paths.resize(static_cast<size_t>(count));
  ShapeChanged();
}

// The reference points into _paths, so a later change to the path count or contents can invalidate
// or alter it.
const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  static const std::vector<Vector2> empty;
  if (index < 0 || index >= PathCount()) return empty;
  return _paths[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, const std::vector<Vector2>& points) {
  if (index < 0) {
    Debug::LogWarning(GetName(), ": path index ", index, " refused");
    return;
  }
  // All points are checked before anything is stored, so a refused call leaves the old path whole.
  for (Vector2 p : points)
    if (!p.IsFinite()) {
      Debug::LogWarning(GetName(), ": polygon path with a non-finite point refused");
      return;
    }
  if (points.size() < 3) {
    Debug::LogWarning(GetName(), ": polygon path of ", points.size(), " points is degenerate; refused");
    return;
  }
  // Setting index 3 when one path exists leaves 1 and 2 empty, which adds no shapes.
  if (index >= PathCount()) _paths.resize(static_cast<size_t>(index) + 1);
  _paths[static_cast<size_t>(index)] = points;
  ShapeChanged();
}

void PolygonCollider2D::CreatePrimitive(int sides, Vector2 scale) {
  if (sides < 3 || !scale.IsFinite()) {
    Debug::LogWarning(GetName(), ": primitive of ", sides, " sides refused");
    return;
  }
  std::vector<Vector2> pts;
  for (int i = 0; i < sides; ++i) {
    // Starts at the top and goes counter-clockwise; scale is the full width, not the radius. Four
    // sides at scale (1,1) give (0,0.5), (-0.5,0), (0,-0.5), (0.5,0).
    const float a = Mathf::PI * 0.5f + 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    pts.emplace_back(0.5f * scale.x * std::cos(a), 0.5f * scale.y * std::sin(a));
  }
  _paths.assign(1, pts);
  ShapeChanged();
}

void PolygonCollider2D::BuildShapes(ShapeSink& sink) const {
  const Vector2 o = Offset();
  for (const auto& path : _paths) {
    if (path.size() < 3) continue;
    std::vector<Vector2> pts;
    pts.reserve(path.size());
    for (Vector2 p : path) pts.push_back(p + o);
    sink.AddPolygon(pts);
  }
}

EdgeCollider2D::EdgeCollider2D() { _points = {{-0.5f, 0.0f}, {0.5f, 0.0f}}; }

void EdgeCollider2D::SetPoints(const std::vector<Vector2>& points) {
  for (Vector2 p : points)
    if (!p.IsFinite()) {
      Debug::LogWarning(GetName(), ": edge points with a non-finite point refused");
      return;
    }
  if (points.size() < 2) {
    Debug::LogWarning(GetName(), ": edge of ", points.size(), " points is degenerate; refused");
    return;
  }
  // Writing the same points again ends here, with no rebuild and no flush.
  if (points.size() == _points.size() && std::equal(points.begin(), points.end(), _points.begin(),
                                                    [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }))
    return;
  _points = points;
  ShapeChanged();
}

void EdgeCollider2D::SetEdgeRadius(float radius) {
  if (!std::isfinite(radius)) {
    Debug::LogWarning(GetName(), ": rejected non-finite edge radius");
    return;
  }
  _edgeRadius = std::max(0.0f, radius);
  ShapeChanged();
}

void EdgeCollider2D::BuildShapes(ShapeSink& sink) const {
  std::vector<Vector2> pts;
  pts.reserve(_points.size());
  const Vector2 o = Offset();
  for (Vector2 p : _points) pts.push_back(p + o);
  const Vector2 s = sink.AbsScale();
  sink.AddEdges(pts, _edgeRadius * std::max(s.x, s.y));
}

}  // namespace Engine
