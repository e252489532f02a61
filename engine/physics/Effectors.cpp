/*
 * Pushes Box2D bodies about as a fluid would, and makes an object follow a weighted set of
 * transforms. Both components register with the physics World while enabled and leave it on
 * disable or destruction. The fluid side first sums, per dynamic body, the area below a horizontal
 * surface line, then turns that area and its centroid into lift, drag and flow. The follower works
 * out a target from its sources, blends toward it from a rest position, and writes the transform
 * only when the result differs.
 */
#include "engine/physics/Effectors.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/World.h"

namespace Engine {

using PhysicsDetail::FromB2;
using PhysicsDetail::ToB2;
using PhysicsDetail::World;

// ---- buoyancy -------------------------------------------------------------------

BuoyancyEffector2D::~BuoyancyEffector2D() { World::Get().Remove(this); }

// An effector that is disabled and then destroyed reaches Remove twice, so Remove has to accept
// one that is no longer registered.
void BuoyancyEffector2D::OnEnable() { World::Get().Add(this); }
void BuoyancyEffector2D::OnDisable() { World::Get().Remove(this); }

// Returns true when the value must be dropped; the setters then keep their previous value.
bool BuoyancyEffector2D::RejectNonFinite(float v, const char* what) const {
  if (std::isfinite(v)) return false;
  Debug::LogWarning("BuoyancyEffector2D on ", GetName(), ": rejected non-finite ", what);
  return true;
}

void BuoyancyEffector2D::SetSurfaceLevel(float v) {
  if (!RejectNonFinite(v, "surface level")) _surfaceLevel = v;
}
// Negative input becomes 0, since a negative density would turn the lift downward.
void BuoyancyEffector2D::SetDensity(float v) {
  if (!RejectNonFinite(v, "density")) _density = std::max(0.0f, v);
}
// Clamping at 0 keeps the divisor in Apply at 1 or more, so the kept share of velocity stays
// between 0 and 1.
void BuoyancyEffector2D::SetLinearDrag(float v) {
  if (!RejectNonFinite(v, "linear drag")) _linearDrag = std::max(0.0f, v);
}
void BuoyancyEffector2D::SetAngularDrag(float v) {
  if (!RejectNonFinite(v, "angular drag")) _angularDrag = std::max(0.0f, v);
}
void BuoyancyEffector2D::SetFlowAngle(float v) {
  if (!RejectNonFinite(v, "flow angle")) _flowAngle = v;
}
void BuoyancyEffector2D::SetFlowMagnitude(float v) {
  if (!RejectNonFinite(v, "flow magnitude")) _flowMagnitude = v;
}
void BuoyancyEffector2D::SetFlowVariation(float v) {
  if (!RejectNonFinite(v, "flow variation")) _flowVariation = v;
}

// Area of a shape and, below the surface, the submerged area and its centroid.
static void Submerged(const b2Fixture* f, float surface, float& total, float& area, Vector2& centroid) {
  const b2Transform& xf = f->GetBody()->GetTransform();
  total = area = 0;
  centroid = {};
  switch (f->GetType()) {
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(f->GetShape());
      total = Mathf::PI * c->m_radius * c->m_radius;
      // The centre goes to world space because the surface is a world height; the radius needs no
      // change, as a body transform only rotates and moves.
      PhysicsDetail::SubmergedCircle(FromB2(b2Mul(xf, c->m_p)), c->m_radius, surface, area, centroid);
      break;
    }
    case b2Shape::e_polygon: {
      const auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
      Vector2 pts[b2_maxPolygonVertices];
      for (int i = 0; i < p->m_count; ++i) pts[i] = FromB2(b2Mul(xf, p->m_vertices[i]));
      Vector2 c;
      // An infinitely high surface puts the whole polygon under, so the same routine yields the
      // full area; its centroid is not used.
      PhysicsDetail::SubmergedPolygon(pts, p->m_count, Mathf::Infinity, total, c);
      PhysicsDetail::SubmergedPolygon(pts, p->m_count, surface, area, centroid);
      break;
    }
    default: break;  // edges displace nothing
  }
}

// A small private generator, so flow variation never shifts the game's random sequence.
static float FlowNoise() {
  static uint32_t state = 0x9e3779b9u;
  state = state * 1664525u + 1013904223u;
  // The top 24 bits fit a float exactly, giving a value from -1 up to but not including 1.
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

// Runs in two passes, so a body made of several fixtures gets one set of forces from its combined
// submerged area. The step must be above zero, because drag divides by it.
void BuoyancyEffector2D::Apply(float step) {
  if (!IsActiveAndEnabled()) return;
  const float surface = transform()->Position().y + _surfaceLevel;
  const b2Vec2 g = World::Get().B2().GetGravity();
  struct Acc {
    b2Body* body;
    float total, area;
    Vector2 moment;
  };
  // Kept between steps: nothing here calls out, so one set of buffers serves every effector.
  static std::vector<Acc> acc;
  // Fixtures already counted: one overlapping two of the effector's colliders must not displace
  // fluid twice.
  static std::vector<const b2Fixture*> seen;
  acc.clear();
  seen.clear();
  for (Collider2D* own : gameObject()->Index<PhysicsDetail::ObjectColliders>().list) {
    if (!own->UsedByEffector() || !own->IsActiveAndEnabled()) continue;
    b2Body* host = own->HostBody();
    if (!host) continue;
    for (b2ContactEdge* ce = host->GetContactList(); ce; ce = ce->next) {
      b2Contact* c = ce->contact;
      if (!c->IsTouching()) continue;
      const b2Fixture* fa = c->GetFixtureA();
      const b2Fixture* fb = c->GetFixtureB();
      // The host body's contact list also covers its other colliders, so contacts that don't
      // involve this one give null and are skipped.
      const b2Fixture* other = World::ColliderOf(fa) == own ? fb : (World::ColliderOf(fb) == own ? fa : nullptr);
      if (!other || other->IsSensor()) continue;
      b2Body* b = const_cast<b2Body*>(other->GetBody());
      if (b->GetType() != b2_dynamicBody) continue;
      const Collider2D* oc = World::ColliderOf(other);
      // One bit per layer: mask 5 admits layers 0 and 2, and -1 admits every layer.
      if (!oc || !((_colliderMask >> oc->gameObject()->Layer()) & 1)) continue;
      if (std::find(seen.begin(), seen.end(), other) != seen.end()) continue;
      seen.push_back(other);
      float total, area;
      Vector2 centroid;
      Submerged(other, surface, total, area, centroid);
      auto it = std::find_if(acc.begin(), acc.end(), [&](const Acc& a) { return a.body == b; });
      if (it == acc.end()) {
        acc.push_back({b, 0, 0, {}});
        it = acc.end() - 1;
      }
      it->area += area;
      // Weighting by area lets the later division give the joint centroid: area 1 at x 0 and area
      // 3 at x 4 give 12 / 4 = 3.
      it->moment += centroid * area;
    }
  }
  for (Acc& a : acc) {
    // Bodies touching the collider but wholly above the surface stop here, which also avoids
    // dividing by zero below.
    if (a.area <= 0) continue;
    // The whole body's area, to know what share of it is under the surface.
    float total = 0;
    for (b2Fixture* f = a.body->GetFixtureList(); f; f = f->GetNext()) {
      if (f->IsSensor()) continue;
      float t, s;
      Vector2 c;
      // Only the full area matters here, so the surface is put below everything.
      Submerged(f, -Mathf::Infinity, t, s, c);
      total += t;
    }
    // Fixtures outside the fluid count in the total: 1 submerged out of 4 gives a share of 0.25,
    // which scales drag and flow but not lift.
    const float share = total > 0 ? Mathf::Clamp01(a.area / total) : 1.0f;
    const Vector2 centroid = a.moment / a.area;
    // Weight of the displaced fluid, up against gravity, at the submerged centroid.
    const b2Vec2 lift = (-_density * a.area) * g;
    // With density 2, area 0.5 and gravity -9.81, the lift is 9.81 upward.
    a.body->ApplyForce(lift, ToB2(centroid), true);
    // Drag as damping of the submerged share, stable at any drag value.
    const float keep = 1.0f / (1.0f + step * _linearDrag * share);
    const b2Vec2 v = a.body->GetLinearVelocityFromWorldPoint(ToB2(centroid));
    // Over one step this force changes velocity by (keep - 1) * v. Step 0.02, drag 5 and share 0.5
    // give keep = 1 / 1.05, a loss of about 5%.
    a.body->ApplyForce((a.body->GetMass() * (keep - 1.0f) / step) * v, ToB2(centroid), true);
    const float keepW = 1.0f / (1.0f + step * _angularDrag * share);
    // Box2D reports inertia about the body's origin; subtracting mass times squared centre
    // distance moves it to the centre of mass, which torque acts about.
    const float inertia = a.body->GetInertia() - a.body->GetMass() * b2Dot(a.body->GetLocalCenter(), a.body->GetLocalCenter());
    a.body->ApplyTorque(inertia * a.body->GetAngularVelocity() * (keepW - 1.0f) / step, true);
    if (_flowMagnitude != 0 || _flowVariation != 0) {
      // Drawn afresh for each body and step: magnitude 10 with variation 2 gives 8 to 12.
      const float m = _flowMagnitude + _flowVariation * FlowNoise();
      const float ang = _flowAngle * Mathf::Deg2Rad;
      a.body->ApplyForce((m * share) * b2Vec2(std::cos(ang), std::sin(ang)), ToB2(centroid), true);
    }
  }
}

// ---- position constraint ----------------------------------------------------------

PositionConstraint::~PositionConstraint() { World::Get().Remove(this); }

void PositionConstraint::OnEnable() { World::Get().Add(this); }
void PositionConstraint::OnDisable() { World::Get().Remove(this); }

void PositionConstraint::SetWeight(float value) {
  if (!std::isfinite(value)) {
    Debug::LogWarning("PositionConstraint on ", GetName(), ": rejected non-finite weight");
    return;
  }
  _weight = Mathf::Clamp01(value);
}

void PositionConstraint::SetTranslationOffset(Vector3 offset) {
  if (!offset.IsFinite()) {
    Debug::LogWarning("PositionConstraint on ", GetName(), ": rejected non-finite offset");
    return;
  }
  _offset = offset;
}

void PositionConstraint::SetTranslationAtRest(Vector3 value) {
  if (!value.IsFinite()) {
    Debug::LogWarning("PositionConstraint on ", GetName(), ": rejected non-finite rest position");
    return;
  }
  _atRest = value;
}

int PositionConstraint::AddSource(ConstraintSource source) {
  _sources.push_back(source);
  return static_cast<int>(_sources.size()) - 1;
}

// Later sources move down by one, so indices returned earlier by AddSource may no longer match.
void PositionConstraint::RemoveSource(int index) {
  if (index < 0 || index >= SourceCount()) {
    Debug::LogWarning("PositionConstraint on ", GetName(), ": no source ", index);
    return;
  }
  _sources.erase(_sources.begin() + index);
}

// A bad index quietly gives a default source with no transform.
ConstraintSource PositionConstraint::GetSource(int index) const {
  if (index < 0 || index >= SourceCount()) return {};
  return _sources[static_cast<size_t>(index)];
}

void PositionConstraint::SetSource(int index, ConstraintSource source) {
  if (index < 0 || index >= SourceCount()) {
    Debug::LogWarning("PositionConstraint on ", GetName(), ": no source ", index);
    return;
  }
  _sources[static_cast<size_t>(index)] = source;
}

void PositionConstraint::SetSources(const std::vector<ConstraintSource>& sources) { _sources = sources; }

void PositionConstraint::Evaluate() {
  if (!_active || !IsActiveAndEnabled()) return;
  Vector3 sum;
  float weights = 0;
  for (const ConstraintSource& s : _sources) {
    Transform* t = s.sourceTransform.Get();
    // Written as a negated test so that a NaN weight is skipped too; sources are stored unchecked.
    if (!t || !(s.weight > 0)) continue;
    sum += t->Position() * s.weight;
    weights += s.weight;
  }
  // Dividing by the summed weights means they needn't add up to 1. The offset applies only when a
  // source counts, not to the rest position.
  const Vector3 target = weights > 0 ? sum / weights + _offset : _atRest;
  // With rest x 0, target x 8 and weight 0.25, the object goes to x 2.
  Vector3 p = Vector3::LerpUnclamped(_atRest, target, _weight);
  const Vector3 cur = transform()->Position();
  if (_keepZ) p.z = cur.z;
  // Differences of up to a millionth of a unit are ignored, so a settled object's transform isn't
  // rewritten on every call.
  if ((p - cur).sqrMagnitude() > 1e-12f) transform()->SetPosition(p);
}

}  // namespace Engine
