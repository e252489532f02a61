#pragma once
// The library's internals: the Box2D world and everything that ties components to it.
// Not for game code.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"

namespace Engine {
class BuoyancyEffector2D;
class Collider2D;
class GameObject;
class Joint2D;
class PositionConstraint;
class Rigidbody2D;
class Transform;
}  // namespace Engine

namespace Engine::PhysicsDetail {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// One Box2D shape of a collider, in the frame of the body that carries it.
struct ShapeDesc {
  enum Kind : uint8_t { Circle, Polygon, Edge };
  Kind kind = Polygon;
  int count = 0;  // vertices (circle: 1, edge: 2)
  b2Vec2 v[b2_maxPolygonVertices];
  float radius = 0;        // circle radius, or the rounding of an edge
  float densityScale = 1;  // parts that overlap (capsule ends) carry less
  bool SameAs(const ShapeDesc& o) const;
};

// Turns a collider's local description into body-frame shapes, checking each one so
// that nothing Box2D would assert on gets through.
class ShapeSink {
 public:
  ShapeSink(const Collider2D& collider, const Transform& own, const Transform& host,
            std::vector<ShapeDesc>& out);
  // |lossy scale| of the collider's object, for sizes that scale with it.
  Vector2 AbsScale() const { return _absScale; }
  Vector2 ToBody(Vector2 local) const;
  void AddCircle(Vector2 localCenter, float radius, float densityScale = 1);
  void AddPolygon(const std::vector<Vector2>& localPoints, float densityScale = 1);
  void AddEdges(const std::vector<Vector2>& localPoints, float radius);
  void Warn(const std::string& what) const;

 private:
  const Collider2D& _collider;
  const Transform& _own;
  std::vector<ShapeDesc>& _out;
  bool _sameFrame = false;
  Vector2 _hostPos;
  float _cos = 1, _sin = 0;
  Vector2 _absScale{1, 1};
};

// The components of an object that get its contact callbacks: every one but the
// transform and this library's own. Kept with the object until its components change,
// so delivering an event looks nothing up.
struct ContactReceivers final : ComponentIndex {
  explicit ContactReceivers(const GameObject& g);
  std::vector<Component*> list;
};

// The colliders on an object, kept the same way.
struct ObjectColliders final : ComponentIndex {
  explicit ObjectColliders(const GameObject& g);
  std::vector<Collider2D*> list;
};

enum class EventKind : uint8_t { Enter, Stay, Exit };

struct ContactEvent {
  EventKind kind = EventKind::Enter;
  bool trigger = false;
  bool enabled = true;
  uint64_t key = 0;
  Ref<Collider2D> a, b;
  Ref<Rigidbody2D> ra, rb;
  Vector2 va, vb;  // body velocities before the solver
  // The contact points, in the queue's point list; normals point from a toward b.
  uint32_t firstPoint = 0, pointCount = 0;
};

// Events waiting for delivery with their points in one list, so a step's events fill
// buffers that are kept from step to step instead of a list of points each.
struct EventQueue {
  std::vector<ContactEvent> events;
  std::vector<ContactPoint2D> points;
  bool empty() const { return events.empty(); }
  void clear() {
    events.clear();
    points.clear();
  }
};

struct PairState {
  Ref<Collider2D> a, b;  // a has the lower handle index
  // The same two, valid while the pair exists: a pair ends before its fixtures go.
  Collider2D* ca = nullptr;
  Collider2D* cb = nullptr;
  std::vector<b2Contact*> contacts;
  uint64_t key = 0;
  bool trigger = false;
  uint64_t enterStep = 0;
  size_t activeSlot = 0;
};

class World final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
 public:
  static World& Get();
  b2World& B2() { return *_world; }
  b2Body* Ground() { return _ground; }
  bool Locked() const { return _world->IsLocked(); }

  void Reset();
  bool Simulate(float step);
  void SyncTransforms();
  uint64_t StepCount() const { return _stepCount; }
  Physics2D::StepTimes& Times() { return _times; }

  // Registries; each component keeps its slot for O(1) removal.
  void Add(Rigidbody2D* rb);
  void Remove(Rigidbody2D* rb);
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Add(Joint2D* j);
  void Remove(Joint2D* j);
  void Add(BuoyancyEffector2D* e);
  void Remove(BuoyancyEffector2D* e);
  void Add(PositionConstraint* p);
  void Remove(PositionConstraint* p);
  void BodyOrderChanged() { _orderDirty = true; }
  // Some joint waits to be built, needs per-step settings, or may break: the per-step
  // joint passes only run while one does.
  void JointsChanged() { _jointsNeedVisit = true; _breakablesKnown = false; }
  int BodyCount() const { return static_cast<int>(_bodies.size()); }
  int JointCount() const;

  // Layers.
  std::string layerNames[32];
  uint32_t layerMasks[32];
  void ResetLayers();
  void RefilterLayers(int a, int b);

  // Exits caused outside a step (a collider turned off or destroyed, a body disabled)
  // go out as soon as the operation that caused them finishes.
  void FlushImmediate();
  bool IsInStep() const { return _inStep; }

  // Whether any component on the collider's object or its body's object could want
  // contact callbacks (anything but transforms and this library's own components).
  static bool HasListeners(const Collider2D* c);
  static bool IsPhysicsComponent(const Object* c);

  // Box2D callbacks.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

  static Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
  }

 private:
  World();
  void CreateWorld();
  void SortBodies();
  void PreStep(float step);
  void PostStep(float step);
  void CollectStays();
  void CheckJointBreaks(float step, std::vector<Ref<Joint2D>>& broken);
  void Deliver(const EventQueue& queue);
  void DeliverOne(const ContactEvent& e, const EventQueue& queue, bool sideA);
  static void FillPoints(ContactEvent& e, const PairState& p, EventQueue& queue);
  // An empty queue with the capacity of earlier ones, and its return once delivered.
  EventQueue TakeQueue();
  void ReturnQueue(EventQueue&& q);
  static uint64_t PairKey(const Collider2D* a, const Collider2D* b);
  static Vector2 PreStepVelocity(const Ref<Rigidbody2D>& r);
  template <class T>
  static void AddTo(std::vector<T*>& list, T* item);
  template <class T>
  static void SwapRemove(std::vector<T*>& list, T* item);

  b2World* _world = nullptr;
  b2Body* _ground = nullptr;
  std::vector<Rigidbody2D*> _bodies;
  std::vector<Collider2D*> _colliders;
  std::vector<Joint2D*> _joints;
  std::vector<BuoyancyEffector2D*> _effectors;
  std::vector<PositionConstraint*> _constraints;
  bool _orderDirty = false;
  bool _inStep = false;
  uint64_t _stepCount = 0;

  std::unordered_map<uint64_t, PairState> _pairs;
  std::vector<PairState*> _activePairs;  // map nodes keep their address
  EventQueue _events;     // queued inside the step
  EventQueue _immediate;  // caused outside a step
  std::vector<EventQueue> _spareQueues;
  std::vector<Ref<Joint2D>> _broken;
  // The receivers of the event being delivered, as a stack: a handler may cause a
  // nested delivery (turning a collider off) and may destroy receivers.
  std::vector<Ref<Component>> _receivers;
  // What a collision callback receives, one per level of nested delivery, reused.
  std::vector<std::unique_ptr<Collision2D>> _collisions;
  int _inDelivery = 0;
  bool _jointsNeedVisit = true;
  bool _breakablesKnown = false;
  bool _anyBreakable = false;
  Physics2D::StepTimes _times;
};

}  // namespace Engine::PhysicsDetail
