// The physics world over Box2D. One step (Simulate, run once per fixed step), in order:
//   1. Contact events queued outside a step (colliders switched off or destroyed since)
//      are delivered.
//   2. Before the step: transforms moved by code are pushed to their bodies and colliders
//      (parents first); joints not built yet are built and those that follow a moving
//      target are updated; effectors (buoyancy) apply their forces; frozen positions,
//      MovePosition / MoveRotation (as a one-step velocity) and each body's velocity
//      before the solver are taken.
//   3. Box2D steps; its callbacks only gather begin and end contacts (with the
//      velocities of step 2), nothing is delivered inside the step.
//   4. After the step: one-step move velocities are put back, frozen axes held, and the
//      bodies' poses written back to their transforms (parents first); position
//      constraints are evaluated.
//   5. Enter events get their contact points as the solver left them, and stay events
//      are gathered for the pairs that touched before this step and have listeners.
//   6. Joints whose reaction force or torque passed their break limit are marked.
//   7. The step's enter, stay and exit events are delivered, each to both sides' objects
//      (handlers may create, destroy and move freely).
//   8. Broken joints tell their object's components (OnJointBreak2D) and are destroyed;
//      contact events those handlers queued are delivered.
#include "engine/physics/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Effectors.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine::PhysicsDetail {

// ---- shapes ---------------------------------------------------------------------

bool ShapeDesc::SameAs(const ShapeDesc& o) const {
  if (kind != o.kind || count != o.count) return false;
  if (std::fabs(radius - o.radius) > 1e-6f || densityScale != o.densityScale) return false;
  for (int i = 0; i < count; ++i)
    if (std::fabs(v[i].x - o.v[i].x) > 1e-6f || std::fabs(v[i].y - o.v[i].y) > 1e-6f) return false;
  return true;
}

ShapeSink::ShapeSink(const Collider2D& collider, const Transform& own, const Transform& host,
                     std::vector<ShapeDesc>& out)
    : _collider(collider), _own(own), _out(out), _sameFrame(&own == &host) {
  const Vector3 hp = host.Position();
  _hostPos = {hp.x, hp.y};
  const float a = host.Rotation().ZAngle() * Mathf::Deg2Rad;
  _cos = std::cos(a);
  _sin = std::sin(a);
  const Vector3 s = own.LossyScale();
  _absScale = {std::fabs(s.x), std::fabs(s.y)};
}

Vector2 ShapeSink::ToBody(Vector2 local) const {
  float dx, dy;
  if (_sameFrame) {
    // On the body's own object: no trip through world space, so no rounding from it.
    const Vector3 v = _own.TransformVector(Vector3(local.x, local.y, 0));
    dx = v.x;
    dy = v.y;
  } else {
    const Vector3 w = _own.TransformPoint(Vector3(local.x, local.y, 0));
    dx = w.x - _hostPos.x;
    dy = w.y - _hostPos.y;
  }
  return {_cos * dx + _sin * dy, -_sin * dx + _cos * dy};
}

void ShapeSink::Warn(const std::string& what) const {
  Debug::LogWarning(_collider.GetName(), ": ", what);
}

void ShapeSink::AddCircle(Vector2 localCenter, float radius, float densityScale) {
  if (!std::isfinite(radius) || radius <= 0.5f * b2_linearSlop) {
    Warn("circle of radius " + std::to_string(radius) + " is degenerate; no shape made");
    return;
  }
  const Vector2 c = ToBody(localCenter);
  if (!c.IsFinite()) {
    Warn("circle centre is not finite; no shape made");
    return;
  }
  ShapeDesc d;
  d.kind = ShapeDesc::Circle;
  d.count = 1;
  d.v[0] = ToB2(c);
  d.radius = radius;
  d.densityScale = densityScale;
  _out.push_back(d);
}

void ShapeSink::AddPolygon(const std::vector<Vector2>& localPoints, float densityScale) {
  constexpr int maxV = b2_maxPolygonVertices;
  const float minArea = b2_linearSlop * b2_linearSlop;
  Loop pts;
  pts.reserve(localPoints.size());
  for (Vector2 p : localPoints) {
    const Vector2 b = ToBody(p);
    if (!b.IsFinite()) {
      Warn("polygon point is not finite; no shape made");
      return;
    }
    pts.push_back(b);
  }
  CleanLoop(pts, b2_linearSlop);
  if (pts.size() < 3 || SignedArea(pts) <= minArea) {
    Warn("polygon is degenerate (its points enclose no area); no shape made");
    return;
  }
  std::vector<Loop> pieces;
  if (IsConvex(pts) && static_cast<int>(pts.size()) <= maxV) {
    pieces.push_back(pts);
  } else if (!ConvexPieces(pts, maxV, pieces)) {
    Loop hull = ConvexHull(pts);
    ReduceConvex(hull, maxV);
    pieces.assign(1, hull);
    Warn("polygon crosses itself; its convex hull stands in for it");
  }
  int made = 0;
  for (Loop& piece : pieces) {
    CleanLoop(piece, b2_linearSlop);
    if (!IsUsableConvex(piece, maxV, b2_linearSlop, minArea)) continue;
    ShapeDesc d;
    d.kind = ShapeDesc::Polygon;
    d.count = static_cast<int>(piece.size());
    for (int i = 0; i < d.count; ++i) d.v[i] = ToB2(piece[static_cast<size_t>(i)]);
    d.densityScale = densityScale;
    _out.push_back(d);
    ++made;
  }
  if (made == 0)
    Warn("polygon is degenerate; no shape made");
  else if (static_cast<int>(pts.size()) > maxV)
    Warn("polygon of " + std::to_string(pts.size()) + " points is split into " + std::to_string(made) +
         " convex pieces of at most " + std::to_string(maxV));
}

void ShapeSink::AddEdges(const std::vector<Vector2>& localPoints, float radius) {
  int skipped = 0, made = 0;
  for (size_t i = 0; i + 1 < localPoints.size(); ++i) {
    const Vector2 a = ToBody(localPoints[i]), b = ToBody(localPoints[i + 1]);
    if (!a.IsFinite() || !b.IsFinite() || (b - a).magnitude() <= b2_linearSlop) {
      ++skipped;
      continue;
    }
    ShapeDesc d;
    d.kind = ShapeDesc::Edge;
    d.count = 2;
    d.v[0] = ToB2(a);
    d.v[1] = ToB2(b);
    d.radius = std::isfinite(radius) ? std::max(0.0f, radius) : 0.0f;
    _out.push_back(d);
    ++made;
  }
  if (made == 0)
    Warn("edge is degenerate (no segment of usable length); no shape made");
  else if (skipped > 0)
    Warn("edge: " + std::to_string(skipped) + " segment(s) of no length skipped");
}

// ---- world ------------------------------------------------------------------------

World& World::Get() {
  // Never destroyed: components may outlive static destruction order at exit.
  static World* w = new World();
  static const bool installed = (Physics2D::Install(), true);
  (void)installed;
  return *w;
}

World::World() {
  CreateWorld();
  ResetLayers();
}

void World::CreateWorld() {
  _world = new b2World(b2Vec2(0.0f, -9.81f));
  _world->SetContactListener(this);
  _world->SetContactFilter(this);
  _world->SetDestructionListener(this);
  b2BodyDef bd;
  _ground = _world->CreateBody(&bd);
}

void World::ResetLayers() {
  static const char* defaults[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
                                     "NoSelfCollision", "IgnoreWall", "NoCollision", "Wall", "Ground",
                                     "Player", "VodooDoll", "Soccer/Ball"};
  for (int i = 0; i < 32; ++i) {
    layerNames[i] = defaults[i] ? defaults[i] : "";
    layerMasks[i] = 0xFFFFFFFFu;
  }
}

void World::Reset() {
  // Anything still registered lost its world with it.
  for (Rigidbody2D* rb : _bodies) { rb->_body = nullptr; rb->_worldSlot = -1; rb->_colliders.clear(); rb->_joints.clear(); }
  for (Collider2D* c : _colliders) {
    c->_fixtures.clear();
    c->_shapes.clear();
    c->_staticBody = nullptr;
    c->_rigidbody = nullptr;
    c->_worldSlot = -1;
  }
  for (Joint2D* j : _joints) { j->_joint = nullptr; j->_linkedOwn = j->_linkedConnected = nullptr; j->_worldSlot = -1; }
  for (BuoyancyEffector2D* e : _effectors) e->_worldSlot = -1;
  for (PositionConstraint* p : _constraints) p->_worldSlot = -1;
  _bodies.clear();
  _colliders.clear();
  _joints.clear();
  _effectors.clear();
  _constraints.clear();
  _pairs.clear();
  _activePairs.clear();
  _events.clear();
  _immediate.clear();
  _broken.clear();
  delete _world;
  CreateWorld();
  ResetLayers();
  _stepCount = 0;
  _orderDirty = false;
  Physics2D::velocityIterations = 8;
  Physics2D::positionIterations = 3;
  Physics2D::queriesHitTriggers = true;
  Physics2D::queriesStartInColliders = true;
  Physics2D::autoSimulation = true;
  Physics2D::autoSyncTransforms = false;
}

template <class T>
void World::AddTo(std::vector<T*>& list, T* item) {
  if (item->_worldSlot >= 0) return;
  item->_worldSlot = static_cast<int>(list.size());
  list.push_back(item);
}

template <class T>
void World::SwapRemove(std::vector<T*>& list, T* item) {
  const int slot = item->_worldSlot;
  if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<size_t>(slot)] != item) return;
  list[static_cast<size_t>(slot)] = list.back();
  list[static_cast<size_t>(slot)]->_worldSlot = slot;
  list.pop_back();
  item->_worldSlot = -1;
}

void World::Add(Rigidbody2D* rb) {
  AddTo(_bodies, rb);
  _orderDirty = true;
}
void World::Remove(Rigidbody2D* rb) {
  SwapRemove(_bodies, rb);
  _orderDirty = true;
}
void World::Add(Collider2D* c) { AddTo(_colliders, c); }
void World::Remove(Collider2D* c) { SwapRemove(_colliders, c); }
void World::Add(Joint2D* j) {
  AddTo(_joints, j);
  JointsChanged();
}
void World::Remove(Joint2D* j) {
  SwapRemove(_joints, j);
  JointsChanged();
}
void World::Add(BuoyancyEffector2D* e) { AddTo(_effectors, e); }
void World::Remove(BuoyancyEffector2D* e) { SwapRemove(_effectors, e); }
void World::Add(PositionConstraint* p) { AddTo(_constraints, p); }
void World::Remove(PositionConstraint* p) { SwapRemove(_constraints, p); }

int World::JointCount() const { return _world->GetJointCount(); }

static int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->Parent(); p; p = p->Parent()) ++d;
  return d;
}

// Parents are written back before children, so a child's world pose is set against
// its parent's new pose.
void World::SortBodies() {
  if (!_orderDirty) return;
  for (Rigidbody2D* rb : _bodies) rb->_depth = Depth(rb->transform());
  std::stable_sort(_bodies.begin(), _bodies.end(),
                   [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->_depth < b->_depth; });
  for (size_t i = 0; i < _bodies.size(); ++i) _bodies[i]->_worldSlot = static_cast<int>(i);
  _orderDirty = false;
}

void World::SyncTransforms() {
  if (_world->IsLocked()) return;
  SortBodies();
  for (size_t i = 0; i < _bodies.size(); ++i) {
    Rigidbody2D* rb = _bodies[i];
    if (rb->_body && rb->_tf->PoseVersion() != rb->_poseVersion) rb->TeleportToTransform();
  }
  for (size_t i = 0; i < _colliders.size(); ++i) {
    Collider2D* c = _colliders[i];
    if (c->_tf->PoseVersion() != c->_poseVersion) c->CheckMoved();
  }
}

void World::RefilterLayers(int a, int b) {
  if (_world->IsLocked()) return;
  for (Collider2D* c : _colliders) {
    const int l = c->gameObject()->Layer();
    if (l != a && l != b) continue;
    for (b2Fixture* f : c->_fixtures) f->Refilter();
  }
}

// ---- the step -----------------------------------------------------------------

bool World::Simulate(float step) {
  if (!std::isfinite(step) || step <= 0.0f) {
    Debug::LogWarning("Physics2D.Simulate: step ", step, " is not a positive time; nothing simulated");
    return false;
  }
  if (_inStep || _world->IsLocked()) {
    Debug::LogWarning("Physics2D.Simulate: called during a step; ignored");
    return false;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  FlushImmediate();
  PreStep(step);
  _inStep = true;
  ++_stepCount;
  const Clock::time_point box2dStarted = Clock::now();
  _world->Step(step, std::max(1, Physics2D::velocityIterations), std::max(1, Physics2D::positionIterations));
  _times.box2dSeconds += std::chrono::duration<double>(Clock::now() - box2dStarted).count();
  _inStep = false;
  PostStep(step);
  CollectStays();
  _broken.clear();
  CheckJointBreaks(step, _broken);

  EventQueue events = TakeQueue();
  std::swap(events, _events);
  Deliver(events);
  ReturnQueue(std::move(events));

  std::vector<Ref<Joint2D>> broken;
  broken.swap(_broken);
  for (Ref<Joint2D>& r : broken) {
    Joint2D* j = r.Get();
    if (!j) continue;
    GameObject* g = j->gameObject();
    std::vector<Ref<Component>> receivers;
    for (auto& up : g->Components()) receivers.emplace_back(up.get());
    for (Ref<Component>& rc : receivers) {
      Component* c = rc.Get();
      Joint2D* jj = r.Get();
      if (!c || !jj) continue;
      Runtime::SafeInvoke(c, "OnJointBreak2D", [&] { c->OnJointBreak2D(*jj); });
    }
    if (Joint2D* jj = r.Get()) Object::Destroy(jj);
  }
  FlushImmediate();
  _times.stepSeconds += std::chrono::duration<double>(Clock::now() - started).count();
  ++_times.steps;
  return true;
}

void World::PreStep(float step) {
  SyncTransforms();
  if (_jointsNeedVisit) {
    _jointsNeedVisit = false;
    for (size_t i = 0; i < _joints.size(); ++i) {
      Joint2D* j = _joints[i];
      if (!j->_joint && j->_dirty && !j->_broken) j->Build();
      if (j->_joint && j->NeedsStepUpdate()) {
        j->UpdateJoint();
        _jointsNeedVisit = true;
      }
      // One whose bodies are not ready yet is tried again next step.
      if (!j->_joint && j->_dirty && !j->_broken && j->IsActiveAndEnabled()) _jointsNeedVisit = true;
    }
  }
  for (size_t i = 0; i < _effectors.size(); ++i) _effectors[i]->Apply(step);
  for (Rigidbody2D* rb : _bodies) {
    b2Body* b = rb->_body;
    if (!b || !b->IsEnabled()) continue;
    if (rb->_constraints & RigidbodyConstraints2D::FreezePosition) rb->_frozenPosition = FromB2(b->GetPosition());
    if (rb->_hasMovePosition || rb->_hasMoveRotation) {
      rb->_savedVelocity = FromB2(b->GetLinearVelocity());
      rb->_savedAngularVelocity = b->GetAngularVelocity();
      if (rb->_hasMovePosition)
        b->SetLinearVelocity(ToB2((rb->_movePosition - FromB2(b->GetPosition())) / step));
      if (rb->_hasMoveRotation) {
        const float cur = b->GetAngle() * Mathf::Rad2Deg;
        b->SetAngularVelocity(Mathf::DeltaAngle(cur, rb->_moveRotation) * Mathf::Deg2Rad / step);
      }
      rb->_hasMovePosition = rb->_hasMoveRotation = false;
      rb->_moveApplied = true;
      b->SetAwake(true);
    }
    rb->_wasAwake = b->IsAwake();
    rb->_preStepVelocity = FromB2(b->GetLinearVelocity());
  }
}

void World::PostStep(float /*step*/) {
  SortBodies();
  for (Rigidbody2D* rb : _bodies) {
    b2Body* b = rb->_body;
    if (!b || !b->IsEnabled()) continue;
    if (rb->_moveApplied) {
      // The move is a one-step velocity; the body keeps what it had before.
      b->SetLinearVelocity(ToB2(rb->_savedVelocity));
      b->SetAngularVelocity(rb->_savedAngularVelocity);
      rb->_moveApplied = false;
    }
    const int freeze = rb->_constraints & RigidbodyConstraints2D::FreezePosition;
    if (freeze && b->GetType() == b2_dynamicBody) {
      b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
      if (freeze & RigidbodyConstraints2D::FreezePositionX) { p.x = rb->_frozenPosition.x; v.x = 0; }
      if (freeze & RigidbodyConstraints2D::FreezePositionY) { p.y = rb->_frozenPosition.y; v.y = 0; }
      b->SetTransform(p, b->GetAngle());
      b->SetLinearVelocity(v);
    }
  }
  // Parents before children. A body's version is taken once its own write is done: only
  // bodies above it (written earlier) can move it, so our own writes never read as moves
  // by code. The same holds for the colliders it carries. A resting body is written
  // too when a body above it moved it along.
  for (Rigidbody2D* rb : _bodies) {
    b2Body* b = rb->_body;
    // A static body moved along by one above it is placed at the next sync instead.
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    Transform* t = rb->_tf;
    if (!rb->_wasAwake && !b->IsAwake() && t->PoseVersion() == rb->_poseVersion) continue;
    t->SetWorldPoseFromPhysics(FromB2(b->GetPosition()), b->GetAngle() * Mathf::Rad2Deg);
    rb->_poseVersion = t->PoseVersion();
    for (Collider2D* c : rb->_colliders) c->_poseVersion = c->_tf->PoseVersion();
  }
  for (size_t i = 0; i < _constraints.size(); ++i) _constraints[i]->Evaluate();
}

// ---- contacts -----------------------------------------------------------------

uint64_t World::PairKey(const Collider2D* a, const Collider2D* b) {
  uint64_t ia = a->GetInstanceId().index, ib = b->GetInstanceId().index;
  if (ia > ib) std::swap(ia, ib);
  return (ia << 32) | ib;
}

// Each fixture carries its object's layer in its filter's group field (the default
// Box2D filter, which would read it, is replaced by this one), so the test never
// leaves the fixtures Box2D hands over.
bool World::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const int la = fa->GetFilterData().groupIndex & 31, lb = fb->GetFilterData().groupIndex & 31;
  return ((layerMasks[la] >> lb) & 1u) != 0;
}

Vector2 World::PreStepVelocity(const Ref<Rigidbody2D>& r) {
  const Rigidbody2D* rb = r.Get();
  return rb ? rb->_preStepVelocity : Vector2();
}

void World::FillPoints(ContactEvent& e, const PairState& p, EventQueue& queue) {
  e.firstPoint = static_cast<uint32_t>(queue.points.size());
  e.pointCount = 0;
  e.enabled = true;
  if (p.trigger) return;
  for (b2Contact* c : p.contacts) {
    if (!c->IsTouching()) continue;
    e.enabled = e.enabled && c->IsEnabled();
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    const b2Manifold* m = c->GetManifold();
    const bool flip = ColliderOf(c->GetFixtureA())->GetInstanceId() != e.a.Id();
    const Vector2 n = flip ? -FromB2(wm.normal) : FromB2(wm.normal);
    for (int i = 0; i < m->pointCount; ++i) {
      ContactPoint2D cp;
      cp.point = FromB2(wm.points[i]);
      cp.normal = n;
      cp.separation = wm.separations[i];
      cp.normalImpulse = m->points[i].normalImpulse;
      cp.tangentImpulse = m->points[i].tangentImpulse;
      queue.points.push_back(cp);
      ++e.pointCount;
    }
  }
}

EventQueue World::TakeQueue() {
  if (_spareQueues.empty()) return {};
  EventQueue q = std::move(_spareQueues.back());
  _spareQueues.pop_back();
  return q;
}

void World::ReturnQueue(EventQueue&& q) {
  q.clear();
  _spareQueues.push_back(std::move(q));
}

void World::BeginContact(b2Contact* contact) {
  Collider2D* ca = ColliderOf(contact->GetFixtureA());
  Collider2D* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb) return;
  const uint64_t key = PairKey(ca, cb);
  PairState& p = _pairs[key];
  p.contacts.push_back(contact);
  if (p.contacts.size() > 1) return;
  if (ca->GetInstanceId().index > cb->GetInstanceId().index) std::swap(ca, cb);
  p.a = ca;
  p.b = cb;
  p.ca = ca;
  p.cb = cb;
  p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  p.enterStep = _stepCount;
  p.key = key;
  p.activeSlot = _activePairs.size();
  _activePairs.push_back(&p);
  ContactEvent e;
  e.kind = EventKind::Enter;
  e.key = key;
  e.trigger = p.trigger;
  e.a = ca;
  e.b = cb;
  e.ra = ca->AttachedRigidbody();
  e.rb = cb->AttachedRigidbody();
  e.va = PreStepVelocity(e.ra);
  e.vb = PreStepVelocity(e.rb);
  EventQueue& queue = _inStep ? _events : _immediate;
  FillPoints(e, p, queue);
  queue.events.push_back(e);
}

void World::EndContact(b2Contact* contact) {
  Collider2D* ca = ColliderOf(contact->GetFixtureA());
  Collider2D* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb) return;
  const uint64_t key = PairKey(ca, cb);
  auto it = _pairs.find(key);
  if (it == _pairs.end()) return;
  PairState& p = it->second;
  auto ci = std::find(p.contacts.begin(), p.contacts.end(), contact);
  if (ci != p.contacts.end()) p.contacts.erase(ci);
  if (!p.contacts.empty()) return;
  ContactEvent e;
  e.kind = EventKind::Exit;
  e.key = key;
  e.trigger = p.trigger;
  e.a = p.a;
  e.b = p.b;
  if (Collider2D* a = p.a.Get()) e.ra = a->AttachedRigidbody();
  if (Collider2D* b = p.b.Get()) e.rb = b->AttachedRigidbody();
  e.va = PreStepVelocity(e.ra);
  e.vb = PreStepVelocity(e.rb);
  (_inStep ? _events : _immediate).events.push_back(e);
  const size_t slot = p.activeSlot;
  if (slot < _activePairs.size() && _activePairs[slot] == &p) {
    _activePairs[slot] = _activePairs.back();
    _activePairs[slot]->activeSlot = slot;
    _activePairs.pop_back();
  }
  _pairs.erase(it);
}

void World::CollectStays() {
  // Enter events carry the contact as the solver left it, not as it began.
  for (ContactEvent& e : _events.events) {
    if (e.kind != EventKind::Enter) continue;
    auto it = _pairs.find(e.key);
    if (it != _pairs.end()) FillPoints(e, it->second, _events);
  }
  for (PairState* pp : _activePairs) {
    PairState& p = *pp;
    if (p.enterStep == _stepCount) continue;
    Collider2D* a = p.ca;
    Collider2D* b = p.cb;
    if (!HasListeners(a) && !HasListeners(b)) continue;
    ContactEvent e;
    e.kind = EventKind::Stay;
    e.key = p.key;
    e.trigger = p.trigger;
    e.a = p.a;
    e.b = p.b;
    e.ra = a->AttachedRigidbody();
    e.rb = b->AttachedRigidbody();
    e.va = PreStepVelocity(e.ra);
    e.vb = PreStepVelocity(e.rb);
    FillPoints(e, p, _events);
    _events.events.push_back(e);
  }
}

bool World::IsPhysicsComponent(const Object* c) {
  return dynamic_cast<const Transform*>(c) || dynamic_cast<const Rigidbody2D*>(c) ||
         dynamic_cast<const Collider2D*>(c) || dynamic_cast<const Joint2D*>(c) ||
         dynamic_cast<const BuoyancyEffector2D*>(c) || dynamic_cast<const PositionConstraint*>(c);
}

ContactReceivers::ContactReceivers(const GameObject& g) {
  for (auto& c : g.Components())
    if (!World::IsPhysicsComponent(c.get())) list.push_back(c.get());
}

ObjectColliders::ObjectColliders(const GameObject& g) { g.GetComponents(list); }

static const std::vector<Component*>& ReceiversOf(const GameObject* g) {
  static const std::vector<Component*> none;
  return g ? g->Index<ContactReceivers>().list : none;
}

bool World::HasListeners(const Collider2D* c) {
  const GameObject* g = c->gameObject();
  const GameObject* bg = c->_rigidbody ? c->_rigidbody->gameObject() : nullptr;
  return !ReceiversOf(g).empty() || (bg != g && !ReceiversOf(bg).empty());
}

void World::Deliver(const EventQueue& queue) {
  // Handlers may add listeners to objects mid-delivery: each event looks afresh (the
  // receivers are looked up again only for objects whose components changed).
  ++_inDelivery;
  for (const ContactEvent& e : queue.events) {
    DeliverOne(e, queue, true);
    DeliverOne(e, queue, false);
  }
  --_inDelivery;
}

static void CollectReceivers(const GameObject* g, std::vector<Ref<Component>>& out) {
  if (!g || !g->ActiveInHierarchy()) return;
  for (Component* c : ReceiversOf(g)) out.emplace_back(c);
}

void World::DeliverOne(const ContactEvent& e, const EventQueue& queue, bool sideA) {
  Collider2D* self = (sideA ? e.a : e.b).Get();
  if (!self) return;
  const Ref<Collider2D>& other = sideA ? e.b : e.a;
  const Ref<Rigidbody2D>& selfBodyRef = sideA ? e.ra : e.rb;
  Rigidbody2D* selfBody = selfBodyRef.Get();
  GameObject* g = self->gameObject();
  GameObject* bg = selfBody ? selfBody->gameObject() : nullptr;
  if (bg == g) bg = nullptr;
  // This event's receivers sit on top of the stack, above those of any delivery this one
  // is nested in; handlers may destroy them, so they are held as handles.
  const size_t base = _receivers.size();
  CollectReceivers(g, _receivers);
  CollectReceivers(bg, _receivers);
  struct Pop {
    std::vector<Ref<Component>>& stack;
    size_t base;
    ~Pop() { stack.resize(base); }
  } pop{_receivers, base};
  if (_receivers.size() == base) return;

  if (e.trigger) {
    for (size_t i = base; i < _receivers.size(); ++i) {
      Component* c = _receivers[i].Get();
      Collider2D* o = other.Get();
      if (!c || !o) continue;
      switch (e.kind) {
        case EventKind::Enter: Runtime::SafeInvoke(c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(*o); }); break;
        case EventKind::Stay: Runtime::SafeInvoke(c, "OnTriggerStay2D", [&] { c->OnTriggerStay2D(*o); }); break;
        case EventKind::Exit: Runtime::SafeInvoke(c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(*o); }); break;
      }
    }
    return;
  }
  if (_collisions.size() < static_cast<size_t>(_inDelivery)) _collisions.push_back(std::make_unique<Collision2D>());
  Collision2D& col = *_collisions[static_cast<size_t>(_inDelivery) - 1];
  col.collider = other;
  col.otherCollider = self;
  col.rigidbody = sideA ? e.rb : e.ra;
  col.otherRigidbody = selfBodyRef;
  col.relativeVelocity = sideA ? e.vb - e.va : e.va - e.vb;
  col.enabled = e.enabled;
  const auto first = queue.points.begin() + e.firstPoint;
  col.contacts.assign(first, first + e.pointCount);
  // Stored normals point from a toward b; the receiver sees them from the other side.
  if (sideA)
    for (ContactPoint2D& cp : col.contacts) cp.normal = -cp.normal;
  for (size_t i = base; i < _receivers.size(); ++i) {
    Component* c = _receivers[i].Get();
    if (!c) continue;
    switch (e.kind) {
      case EventKind::Enter: Runtime::SafeInvoke(c, "OnCollisionEnter2D", [&] { c->OnCollisionEnter2D(col); }); break;
      case EventKind::Stay: Runtime::SafeInvoke(c, "OnCollisionStay2D", [&] { c->OnCollisionStay2D(col); }); break;
      case EventKind::Exit: Runtime::SafeInvoke(c, "OnCollisionExit2D", [&] { c->OnCollisionExit2D(col); }); break;
    }
  }
}

void World::FlushImmediate() {
  if (_immediate.empty() || _inStep) return;
  // Nested flushes (a handler turning more colliders off) deliver in order.
  while (!_immediate.empty()) {
    EventQueue events = TakeQueue();
    std::swap(events, _immediate);
    Deliver(events);
    ReturnQueue(std::move(events));
  }
}

// ---- joints -----------------------------------------------------------------

void World::CheckJointBreaks(float step, std::vector<Ref<Joint2D>>& broken) {
  if (_breakablesKnown && !_anyBreakable) return;
  _breakablesKnown = true;
  _anyBreakable = false;
  const float inv = 1.0f / step;
  for (size_t i = 0; i < _joints.size(); ++i) {
    Joint2D* j = _joints[i];
    if (j->_breakForce == Mathf::Infinity && j->_breakTorque == Mathf::Infinity) continue;
    _anyBreakable = true;
    if (!j->_joint) continue;
    const b2Vec2 f = j->_joint->GetReactionForce(inv);
    const float t = j->_joint->GetReactionTorque(inv);
    if (f.Length() > j->_breakForce || std::fabs(t) > j->_breakTorque) broken.emplace_back(j);
  }
  for (Ref<Joint2D>& r : broken) {
    Joint2D* j = r.Get();
    j->DestroyJoint();
    j->_broken = true;
    j->_dirty = false;
  }
}

void World::SayGoodbye(b2Joint* joint) {
  auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer);
  if (!j) return;
  j->_joint = nullptr;
  j->Unlink();
  j->_dirty = true;
  JointsChanged();
}

void World::SayGoodbye(b2Fixture* fixture) {
  Collider2D* c = ColliderOf(fixture);
  if (!c) return;
  for (size_t i = 0; i < c->_fixtures.size(); ++i)
    if (c->_fixtures[i] == fixture) {
      c->_fixtures.erase(c->_fixtures.begin() + static_cast<long>(i));
      if (i < c->_shapes.size()) c->_shapes.erase(c->_shapes.begin() + static_cast<long>(i));
      break;
    }
}

}  // namespace Engine::PhysicsDetail
