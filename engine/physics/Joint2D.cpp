/*
 * Keeps a Box2D joint in step with each joint component. Setters store their value first, then
 * either push it into the live joint or call Rebuild, which drops the joint and marks it dirty for
 * a later Build. Build finds the two bodies, settles the connected anchor, lets the subclass's
 * CreateJoint make the joint, and links it into the joint lists of the rigidbodies. Values
 * measured from the scene are taken while _autoResolved is false and then kept across rebuilds
 * until something clears that flag. Angles are held in degrees and converted to radians where they
 * meet Box2D.
 */
#include "engine/physics/Joint2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/World.h"

namespace Engine {

using PhysicsDetail::FromB2;
using PhysicsDetail::ToB2;
using PhysicsDetail::World;

Joint2D::~Joint2D() {
  if (_joint) DestroyJoint();
  World::Get().Remove(this);
}

// Turns away NaN and negative infinity but lets positive infinity pass, since that is the default
// break force and torque. Setters that need a finite number test for it themselves.
bool Joint2D::RejectNonFinite(float v, const char* what) const {
  if (!std::isnan(v) && !(std::isinf(v) && v < 0)) return false;
  Debug::LogWarning("Joint on ", GetName(), ": rejected ", what, " ", v);
  return true;
}

bool Joint2D::RejectNonFinite(Vector2 v, const char* what) const {
  if (v.IsFinite()) return false;
  Debug::LogWarning("Joint on ", GetName(), ": rejected non-finite ", what);
  return true;
}

Rigidbody2D* Joint2D::AttachedRigidbody() const { return GetComponent<Rigidbody2D>(); }
Rigidbody2D* Joint2D::ConnectedBody() const { return _connected.Get(); }

void Joint2D::MarkDirty() {
  _dirty = true;
  World::Get().JointsChanged();
}

void Joint2D::OnEnable() {
  World::Get().Add(this);
  MarkDirty();
}

// _autoResolved is left alone, so enabling again builds from the stored anchor, distance and
// reference angle instead of measuring new ones.
void Joint2D::OnDisable() {
  DestroyJoint();
  MarkDirty();
  World::Get().Remove(this);
}

void Joint2D::OnDestroy() {
  DestroyJoint();
  World::Get().Remove(this);
}

// Build stores a null _linkedConnected when the other side is the world, so only real rigidbodies
// are given an entry.
void Joint2D::Link() {
  if (_linkedOwn) _linkedOwn->_joints.push_back(this);
  if (_linkedConnected && _linkedConnected != _linkedOwn) _linkedConnected->_joints.push_back(this);
}

// Works from the pointers stored by Build, not from _connected: SetConnectedBody has already
// replaced that reference when the old joint is torn down, and the old body's list is the one to
// clean.
void Joint2D::Unlink() {
  for (Rigidbody2D* rb : {_linkedOwn, _linkedConnected}) {
    if (!rb) continue;
    rb->_joints.erase(std::remove(rb->_joints.begin(), rb->_joints.end(), this), rb->_joints.end());
  }
  _linkedOwn = _linkedConnected = nullptr;
}

void Joint2D::DestroyJoint() {
  if (!_joint) return;
  World& w = World::Get();
  // Box2D does not allow joints to be destroyed during a step, so while the world is locked the
  // joint and its links stay as they are.
  if (w.Locked()) return;
  w.B2().DestroyJoint(_joint);
  _joint = nullptr;
  Unlink();
}

// Only drops the joint; the new one comes with the next Build. Several setters in a row therefore
// cost one build, and in between those guarded by BoxJoint() merely store values for CreateJoint
// to read.
void Joint2D::Rebuild() {
  DestroyJoint();
  MarkDirty();
}

// Lets const getters read a joint that is still waiting to be built. The result is null when the
// joint is broken, inactive, lacks a usable body or the world is locked, so callers must check it.
b2Joint* Joint2D::EnsureBuilt() const {
  auto* self = const_cast<Joint2D*>(this);
  if (!_joint && _dirty && !_broken && IsActiveAndEnabled() && !World::Get().Locked()) {
    // Must come before Build: CreateJoint takes anchors from the transforms but converts them with
    // the Box2D bodies' positions, so the two have to agree.
    World::Get().SyncTransforms();
    self->Build();
  }
  return _joint;
}

// Returns true if a joint exists afterwards. The early failures leave _dirty set, so a later
// attempt can succeed once the bodies are ready.
bool Joint2D::Build() {
  if (_joint) return true;
  if (_broken || !IsActiveAndEnabled()) return false;
  World& w = World::Get();
  if (w.Locked()) return false;
  Rigidbody2D* own = AttachedRigidbody();
  if (!own || !own->_body || !own->IsActiveAndEnabled()) {
    // Only a missing Rigidbody2D earns the warning. One that is inactive or has no Box2D body yet
    // is a passing state, so the joint waits quietly.
    if (!own && !_warned) {
      Debug::LogWarning("Joint on ", GetName(), " needs a Rigidbody2D on its object; it does nothing");
      _warned = true;
    }
    return false;
  }
  b2Body* other = w.Ground();
  Rigidbody2D* con = nullptr;
  // Index 0 means no body was ever chosen and the ground stands in. A nonzero index whose Get()
  // returns null means the chosen body is gone, and the joint must not fall back to the world.
  if (_usesConnectedBody && _connected.Id().index != 0) {
    con = _connected.Get();
    if (!con) {
      _connectedLost = true;  // its body went; the joint waits for a new one
      return false;
    }
    if (!con->_body || !con->IsActiveAndEnabled()) return false;
    other = con->_body;
  }
  // Box2D requires two different bodies for a joint.
  if (other == own->_body) {
    if (!_warned) {
      Debug::LogWarning("Joint on ", GetName(), " is connected to its own body; it does nothing");
      _warned = true;
    }
    return false;
  }
  // A freshly measured connected anchor is the anchor's own world point; building from
  // that point itself keeps the round trip through the transform out of the joint.
  _anchorsCoincide = !_autoResolved && _autoConnectedAnchor && _usesConnectedBody;
  // The flag stays set through CreateJoint, where WorldConnectedAnchor answers with WorldAnchor.
  // _connectedAnchor is stored for later builds: with unrotated, unscaled transforms at (5,0) and
  // (2,0) and an anchor of (1,0), the world point is (6,0) and the stored value (4,0).
  if (_anchorsCoincide) {
    const Vector2 world = WorldAnchor();
    _connectedAnchor = con ? Vector2(con->transform()->InverseTransformPoint(world)) : world;
  }
  _joint = CreateJoint(own->_body, other);
  _anchorsCoincide = false;
  // Set only after CreateJoint, because the subclasses check this flag there to decide whether to
  // measure their distance, angle or offset.
  _autoResolved = true;
  _dirty = false;
  if (!_joint) return false;
  // Leads from a bare b2Joint back to its component.
  _joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
  _linkedOwn = own;
  _linkedConnected = con;
  Link();
  return true;
}

Vector2 Joint2D::WorldAnchor() const { return Vector2(transform()->TransformPoint(Vector3(_anchor.x, _anchor.y, 0))); }

// _connectedAnchor is in the connected body's space when there is one and a world point otherwise,
// so it is returned unchanged in the latter case.
Vector2 Joint2D::WorldConnectedAnchor() const {
  if (_anchorsCoincide) return WorldAnchor();
  if (!_usesConnectedBody) return _connectedAnchor;
  if (Rigidbody2D* con = _connected.Get())
    return Vector2(con->transform()->TransformPoint(Vector3(_connectedAnchor.x, _connectedAnchor.y, 0)));
  return _connectedAnchor;
}

// Expects a world point, so anchors go through WorldAnchor or WorldConnectedAnchor first.
Vector3 Joint2D::ToBodyLocal(b2Body* body, Vector2 world) { return Vector2(FromB2(body->GetLocalPoint(ToB2(world)))); }

void Joint2D::SetConnectedBody(const Ref<Rigidbody2D>& body) {
  Rigidbody2D* rb = body.Get();
  // A null reference with index 0 is a valid request for the world; a nonzero index with no object
  // behind it is a destroyed body.
  if (body.Id().index != 0 && (!rb || rb->IsDestroyPending())) {
    Debug::LogWarning("Joint on ", GetName(), ": connected body is destroyed; joint unchanged");
    return;
  }
  if (body.Id() == _connected.Id() && !_connectedLost) return;
  _connected = body;
  _connectedLost = false;
  // A new pairing may fail for a new reason, so it gets its own warning.
  _warned = false;
  ResetAutoValues();
  Rebuild();
}

void Joint2D::SetAnchor(Vector2 local) {
  if (RejectNonFinite(local, "anchor")) return;
  _anchor = local;
  // Clears the one flag behind all measured values, so the next build also takes a fresh reference
  // angle for a weld or hinge, and a fresh distance or offset where that is automatic.
  ResetAutoValues();
  Rebuild();
}

// Leaves _autoResolved as it is, so a distance or reference angle already measured survives the
// rebuild.
void Joint2D::SetConnectedAnchor(Vector2 anchor) {
  if (RejectNonFinite(anchor, "connected anchor")) return;
  _connectedAnchor = anchor;
  _autoConnectedAnchor = false;  // an anchor given by hand stays
  Rebuild();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool value) {
  if (_autoConnectedAnchor == value) return;
  _autoConnectedAnchor = value;
  // Turning it off keeps the current anchor and joint. That path does not touch the World, which
  // matters because SpringJoint2D and DistanceJoint2D call this from their constructors.
  if (value) {
    ResetAutoValues();
    Rebuild();
  }
}

void Joint2D::SetEnableCollision(bool value) {
  if (_enableCollision == value) return;
  _enableCollision = value;
  Rebuild();
}

void Joint2D::SetBreakForce(float value) {
  if (RejectNonFinite(value, "break force")) return;
  _breakForce = std::max(0.0f, value);
  // Break limits are not part of the Box2D joint, so the World is told but nothing is rebuilt.
  World::Get().JointsChanged();
}

void Joint2D::SetBreakTorque(float value) {
  if (RejectNonFinite(value, "break torque")) return;
  _breakTorque = std::max(0.0f, value);
  World::Get().JointsChanged();
}

// Box2D keeps an impulse and multiplies it by the inverse step: an impulse of 2 over 0.02 s is 2 *
// 50 = 100. The negated test also turns away a NaN step.
Vector2 Joint2D::GetReactionForce(float timeStep) const {
  if (!_joint || !(timeStep > 0)) return {};
  Vector2 f = FromB2(_joint->GetReactionForce(1.0f / timeStep));
  // Box2D reports the force on body B; report the one on this joint's body.
  Rigidbody2D* own = _linkedOwn;
  // Holds for RelativeJoint2D, which makes its own body A. The other joints make it body B and
  // need no flip.
  if (own && _joint->GetBodyA() == own->_body) f = -f;
  return f;
}

float Joint2D::GetReactionTorque(float timeStep) const {
  if (!_joint || !(timeStep > 0)) return 0;
  float t = _joint->GetReactionTorque(1.0f / timeStep);
  Rigidbody2D* own = _linkedOwn;
  if (own && _joint->GetBodyA() == own->_body) t = -t;
  return t;
}

Vector2 Joint2D::ReactionForce() const { return GetReactionForce(Time::fixedDeltaTime); }
float Joint2D::ReactionTorque() const { return GetReactionTorque(Time::fixedDeltaTime); }

// ---- fixed ----------------------------------------------------------------------

static float ClampNonNegative(float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; }

void FixedJoint2D::SetDampingRatio(float value) {
  if (RejectNonFinite(value, "damping ratio")) return;
  _dampingRatio = ClampNonNegative(value);
  if (BoxJoint()) UpdateJoint();
}

void FixedJoint2D::SetFrequency(float value) {
  if (RejectNonFinite(value, "frequency")) return;
  _frequency = ClampNonNegative(value);
  if (BoxJoint()) UpdateJoint();
  // NeedsStepUpdate depends on the frequency being above zero, so the World is told when it may
  // have changed.
  World::Get().JointsChanged();
}

b2Joint* FixedJoint2D::CreateJoint(b2Body* own, b2Body* other) {
  b2WeldJointDef d;
  d.bodyA = other;
  d.bodyB = own;
  d.localAnchorA = ToB2(Vector2(ToBodyLocal(other, WorldConnectedAnchor())));
  d.localAnchorB = ToB2(Vector2(ToBodyLocal(own, WorldAnchor())));
  // Own minus other matches Box2D's body B minus body A: 90 and 30 degrees give 60. Measured once,
  // so a weld rebuilt after the bodies have turned pulls them back to the first relative angle.
  if (!_autoResolved) _referenceAngle = (own->GetAngle() - other->GetAngle()) * Mathf::Rad2Deg;
  d.referenceAngle = _referenceAngle * Mathf::Deg2Rad;
  d.collideConnected = EnableCollision();
  // At frequency 0 the definition keeps zero stiffness, which Box2D treats as a rigid weld.
  if (_frequency > 0) b2AngularStiffness(d.stiffness, d.damping, _frequency, _dampingRatio, other, own);
  return World::Get().B2().CreateJoint(&d);
}

// Needs a live joint. Stiffness for a given frequency depends on the bodies' inertia, so it is
// worked out again and written only if it differs.
void FixedJoint2D::UpdateJoint() {
  auto* j = static_cast<b2WeldJoint*>(BoxJoint());
  float k = 0, c = 0;
  if (_frequency > 0) b2AngularStiffness(k, c, _frequency, _dampingRatio, j->GetBodyA(), j->GetBodyB());
  if (j->GetStiffness() != k) j->SetStiffness(k);
  if (j->GetDamping() != c) j->SetDamping(c);
}

// ---- hinge ----------------------------------------------------------------------

b2Joint* HingeJoint2D::CreateJoint(b2Body* own, b2Body* other) {
  b2RevoluteJointDef d;
  d.bodyA = other;
  d.bodyB = own;
  d.localAnchorA = ToB2(Vector2(ToBodyLocal(other, WorldConnectedAnchor())));
  d.localAnchorB = ToB2(Vector2(ToBodyLocal(own, WorldAnchor())));
  if (!_autoResolved) _referenceAngle = (own->GetAngle() - other->GetAngle()) * Mathf::Rad2Deg;
  d.referenceAngle = _referenceAngle * Mathf::Deg2Rad;
  d.collideConnected = EnableCollision();
  d.enableLimit = _useLimits;
  // Box2D needs lower <= upper, so limits given in reverse are swapped here: 90 and -45 become -45
  // and 90. _limits keeps them as given.
  d.lowerAngle = std::min(_limits.min, _limits.max) * Mathf::Deg2Rad;
  d.upperAngle = std::max(_limits.min, _limits.max) * Mathf::Deg2Rad;
  d.enableMotor = _useMotor;
  d.motorSpeed = _motor.motorSpeed * Mathf::Deg2Rad;
  d.maxMotorTorque = _motor.maxMotorTorque;
  return World::Get().B2().CreateJoint(&d);
}

void HingeJoint2D::UpdateJoint() {}

void HingeJoint2D::SetUseMotor(bool value) {
  _useMotor = value;
  if (auto* j = static_cast<b2RevoluteJoint*>(BoxJoint())) j->EnableMotor(value);
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
  if (!std::isfinite(motor.motorSpeed) || std::isnan(motor.maxMotorTorque)) {
    Debug::LogWarning("Joint on ", GetName(), ": rejected non-finite motor");
    return;
  }
  motor.maxMotorTorque = ClampNonNegative(motor.maxMotorTorque);
  _motor = motor;
  if (auto* j = static_cast<b2RevoluteJoint*>(BoxJoint())) {
    j->SetMotorSpeed(motor.motorSpeed * Mathf::Deg2Rad);
    j->SetMaxMotorTorque(motor.maxMotorTorque);
  }
}

void HingeJoint2D::SetUseLimits(bool value) {
  _useLimits = value;
  if (auto* j = static_cast<b2RevoluteJoint*>(BoxJoint())) j->EnableLimit(value);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
  if (!std::isfinite(limits.min) || !std::isfinite(limits.max)) {
    Debug::LogWarning("Joint on ", GetName(), ": rejected non-finite angle limits");
    return;
  }
  _limits = limits;
  if (auto* j = static_cast<b2RevoluteJoint*>(BoxJoint()))
    j->SetLimits(std::min(limits.min, limits.max) * Mathf::Deg2Rad, std::max(limits.min, limits.max) * Mathf::Deg2Rad);
}

// Goes through EnsureBuilt, so a read straight after a change that dropped the joint still gets an
// angle; 0 means no joint could be built.
float HingeJoint2D::JointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(EnsureBuilt());
  return j ? j->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

float HingeJoint2D::JointSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(EnsureBuilt());
  return j ? j->GetJointSpeed() * Mathf::Rad2Deg : 0.0f;
}

// ---- spring and distance --------------------------------------------------------

static void ApplyDistance(b2DistanceJoint* j, float length, float frequency, float ratio, bool maxOnly) {
  // Anchors may coincide, but Box2D wants a length above zero. Only the joint sees the raised
  // value; the caller's stored distance is unchanged.
  length = std::max(length, b2_linearSlop);
  j->SetLength(length);
  if (frequency > 0) {
    // A spring: free to stretch, pulled back toward its length.
    j->SetMinLength(0.0f);
    j->SetMaxLength(1e5f);  // no upper stop within any scene
    float k, c;
    b2LinearStiffness(k, c, frequency, ratio, j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(k);
    j->SetDamping(c);
  } else {
    j->SetMinLength(maxOnly ? 0.0f : length);
    j->SetMaxLength(length);
    j->SetStiffness(0);
    j->SetDamping(0);
  }
}

// worldA is the anchor on the other body and worldB the one on own. The lengths set here are
// provisional, as both callers run ApplyDistance on the result straight away.
static b2Joint* MakeDistance(Joint2D& self, b2Body* own, b2Body* other, Vector2 worldA, Vector2 worldB, bool collide) {
  (void)self;
  b2DistanceJointDef d;
  d.bodyA = other;
  d.bodyB = own;
  d.localAnchorA = other->GetLocalPoint(ToB2(worldA));
  d.localAnchorB = own->GetLocalPoint(ToB2(worldB));
  d.collideConnected = collide;
  d.length = std::max(Vector2::Distance(worldA, worldB), b2_linearSlop);
  d.minLength = d.length;
  d.maxLength = d.length;
  return World::Get().B2().CreateJoint(&d);
}

void SpringJoint2D::ResetAutoValues() { _autoResolved = false; }

b2Joint* SpringJoint2D::CreateJoint(b2Body* own, b2Body* other) {
  const Vector2 a = WorldConnectedAnchor(), b = WorldAnchor();
  // Measured on the first build only: anchors at (0,0) and (3,4) give 5. Later builds reuse it
  // even if the bodies have moved apart.
  if (_autoDistance && !_autoResolved) _distance = Vector2::Distance(a, b);
  b2Joint* j = MakeDistance(*this, own, other, a, b, EnableCollision());
  ApplyDistance(static_cast<b2DistanceJoint*>(j), _distance, _frequency, _dampingRatio, false);
  return j;
}

void SpringJoint2D::UpdateJoint() {
  auto* j = static_cast<b2DistanceJoint*>(BoxJoint());
  // At zero frequency ApplyDistance has already set zero stiffness and damping, and neither
  // depends on mass.
  if (_frequency <= 0) return;
  float k, c;
  b2LinearStiffness(k, c, _frequency, _dampingRatio, j->GetBodyA(), j->GetBodyB());
  if (j->GetStiffness() != k) j->SetStiffness(k);
  if (j->GetDamping() != c) j->SetDamping(c);
}

void SpringJoint2D::SetDistance(float value) {
  // RejectNonFinite lets positive infinity through, so the second test stops it, without a
  // warning.
  if (RejectNonFinite(value, "distance") || !std::isfinite(value)) return;
  _distance = std::max(0.0f, value);
  _autoDistance = false;
  if (auto* j = static_cast<b2DistanceJoint*>(BoxJoint())) ApplyDistance(j, _distance, _frequency, _dampingRatio, false);
}

void SpringJoint2D::SetAutoConfigureDistance(bool value) {
  _autoDistance = value;
  if (value) {
    // Cleared so that the rebuild measures the distance between the anchors as they stand then.
    _autoResolved = false;
    Rebuild();
  }
}

void SpringJoint2D::SetDampingRatio(float value) {
  if (RejectNonFinite(value, "damping ratio")) return;
  _dampingRatio = ClampNonNegative(value);
  if (auto* j = static_cast<b2DistanceJoint*>(BoxJoint())) ApplyDistance(j, _distance, _frequency, _dampingRatio, false);
}

void SpringJoint2D::SetFrequency(float value) {
  if (RejectNonFinite(value, "frequency")) return;
  _frequency = ClampNonNegative(value);
  // The full ApplyDistance is needed, not UpdateJoint: going to or from zero also changes the
  // length limits, and UpdateJoint returns early at zero.
  if (auto* j = static_cast<b2DistanceJoint*>(BoxJoint())) ApplyDistance(j, _distance, _frequency, _dampingRatio, false);
  World::Get().JointsChanged();
}

void DistanceJoint2D::ResetAutoValues() { _autoResolved = false; }

b2Joint* DistanceJoint2D::CreateJoint(b2Body* own, b2Body* other) {
  const Vector2 a = WorldConnectedAnchor(), b = WorldAnchor();
  if (_autoDistance && !_autoResolved) _distance = Vector2::Distance(a, b);
  b2Joint* j = MakeDistance(*this, own, other, a, b, EnableCollision());
  // Frequency 0 selects the branch without a spring, where _maxDistanceOnly decides whether the
  // anchors may come closer than the distance.
  ApplyDistance(static_cast<b2DistanceJoint*>(j), _distance, 0, 0, _maxDistanceOnly);
  return j;
}

void DistanceJoint2D::UpdateJoint() {}

void DistanceJoint2D::SetDistance(float value) {
  if (RejectNonFinite(value, "distance") || !std::isfinite(value)) return;
  _distance = std::max(0.0f, value);
  _autoDistance = false;
  if (auto* j = static_cast<b2DistanceJoint*>(BoxJoint())) ApplyDistance(j, _distance, 0, 0, _maxDistanceOnly);
}

void DistanceJoint2D::SetAutoConfigureDistance(bool value) {
  _autoDistance = value;
  if (value) {
    _autoResolved = false;
    Rebuild();
  }
}

void DistanceJoint2D::SetMaxDistanceOnly(bool value) {
  _maxDistanceOnly = value;
  if (auto* j = static_cast<b2DistanceJoint*>(BoxJoint())) ApplyDistance(j, _distance, 0, 0, _maxDistanceOnly);
}

// ---- target ---------------------------------------------------------------------

// Box2D's mouse joint with no stiffness only damps; a frequency of zero means as stiff
// as the step allows instead.
static float TargetFrequency(float f) {
  // Half the step rate: a 0.02 s step gives 25, so a request for 60 becomes 25. The floor on the
  // step keeps the division away from zero.
  const float limit = 0.5f / std::max(Time::fixedDeltaTime, 1e-4f);
  return f > 0 ? std::min(f, limit) : limit;
}

b2Joint* TargetJoint2D::CreateJoint(b2Body* own, b2Body* ground) {
  b2MouseJointDef d;
  d.bodyA = ground;
  d.bodyB = own;
  d.target = ToB2(WorldAnchor());  // Box2D takes the body's anchor from the first target
  d.maxForce = _maxForce;
  b2LinearStiffness(d.stiffness, d.damping, TargetFrequency(_frequency), _dampingRatio, ground, own);
  // Set regardless of EnableCollision(), so the dragged body still collides with any shapes on the
  // ground body.
  d.collideConnected = true;
  auto* j = static_cast<b2MouseJoint*>(World::Get().B2().CreateJoint(&d));
  // The real target goes in only after creation. Given in the definition, it would become the
  // body's anchor, and the joint would hold the wrong point of the body.
  if (_autoTarget) _target = WorldAnchor();
  j->SetTarget(ToB2(_target));
  return j;
}

// Runs before each step, since both the body's mass and the cap from Time::fixedDeltaTime can
// change while the joint lives.
void TargetJoint2D::UpdateJoint() {
  auto* j = static_cast<b2MouseJoint*>(BoxJoint());
  float k, c;
  b2LinearStiffness(k, c, TargetFrequency(_frequency), _dampingRatio, j->GetBodyA(), j->GetBodyB());
  if (j->GetStiffness() != k) j->SetStiffness(k);
  if (j->GetDamping() != c) j->SetDamping(c);
}

void TargetJoint2D::SetTarget(Vector2 world) {
  if (RejectNonFinite(world, "target")) return;
  _target = world;
  _autoTarget = false;
  _targetSet = true;
  if (auto* j = static_cast<b2MouseJoint*>(BoxJoint())) j->SetTarget(ToB2(world));
}

void TargetJoint2D::SetAutoConfigureTarget(bool value) {
  _autoTarget = value;
  // With a live joint the anchor's present position becomes the target at once, without a rebuild.
  // Otherwise CreateJoint picks it up.
  if (value && BoxJoint()) {
    _target = WorldAnchor();
    static_cast<b2MouseJoint*>(BoxJoint())->SetTarget(ToB2(_target));
  }
}

void TargetJoint2D::SetMaxForce(float value) {
  if (RejectNonFinite(value, "max force")) return;
  _maxForce = ClampNonNegative(value);
  if (auto* j = static_cast<b2MouseJoint*>(BoxJoint())) j->SetMaxForce(_maxForce);
}

void TargetJoint2D::SetDampingRatio(float value) {
  if (RejectNonFinite(value, "damping ratio")) return;
  _dampingRatio = ClampNonNegative(value);
  if (BoxJoint()) UpdateJoint();
}

void TargetJoint2D::SetFrequency(float value) {
  if (RejectNonFinite(value, "frequency")) return;
  _frequency = ClampNonNegative(value);
  if (BoxJoint()) UpdateJoint();
}

// ---- relative -------------------------------------------------------------------

void RelativeJoint2D::ResetAutoValues() { _autoResolved = false; }

b2Joint* RelativeJoint2D::CreateJoint(b2Body* own, b2Body* other) {
  b2MotorJointDef d;
  // Own is body A here, the reverse of the other joints, because Box2D's motor joint takes its
  // offset as body B's pose in body A's frame.
  d.bodyA = own;
  d.bodyB = other;
  if (_autoOffset && !_autoResolved) {
    // With own at (1,0) unrotated and other at (4,2), the offset is (3,2). Angles of 10 and 40
    // degrees give 30.
    _linearOffset = FromB2(own->GetLocalPoint(other->GetPosition()));
    _angularOffset = (other->GetAngle() - own->GetAngle()) * Mathf::Rad2Deg;
  }
  d.linearOffset = ToB2(_linearOffset);
  d.angularOffset = _angularOffset * Mathf::Deg2Rad;
  d.maxForce = _maxForce;
  d.maxTorque = _maxTorque;
  // Box2D accepts a correction factor only from 0 to 1.
  d.correctionFactor = Mathf::Clamp01(_correctionScale);
  d.collideConnected = EnableCollision();
  return World::Get().B2().CreateJoint(&d);
}

void RelativeJoint2D::UpdateJoint() {}

void RelativeJoint2D::SetMaxForce(float value) {
  if (RejectNonFinite(value, "max force")) return;
  _maxForce = ClampNonNegative(value);
  if (auto* j = static_cast<b2MotorJoint*>(BoxJoint())) j->SetMaxForce(_maxForce);
}

void RelativeJoint2D::SetMaxTorque(float value) {
  if (RejectNonFinite(value, "max torque")) return;
  _maxTorque = ClampNonNegative(value);
  if (auto* j = static_cast<b2MotorJoint*>(BoxJoint())) j->SetMaxTorque(_maxTorque);
}

void RelativeJoint2D::SetCorrectionScale(float value) {
  if (RejectNonFinite(value, "correction scale") || !std::isfinite(value)) return;
  _correctionScale = Mathf::Clamp01(value);
  if (auto* j = static_cast<b2MotorJoint*>(BoxJoint())) j->SetCorrectionFactor(_correctionScale);
}

void RelativeJoint2D::SetAutoConfigureOffset(bool value) {
  _autoOffset = value;
  if (value) {
    _autoResolved = false;
    Rebuild();
  }
}

void RelativeJoint2D::SetLinearOffset(Vector2 value) {
  if (RejectNonFinite(value, "linear offset")) return;
  _linearOffset = value;
  // One flag covers both offsets, so setting either by hand also keeps the other at its stored
  // value in later builds.
  _autoOffset = false;
  if (auto* j = static_cast<b2MotorJoint*>(BoxJoint())) j->SetLinearOffset(ToB2(value));
}

void RelativeJoint2D::SetAngularOffset(float degrees) {
  if (RejectNonFinite(degrees, "angular offset") || !std::isfinite(degrees)) return;
  _angularOffset = degrees;
  _autoOffset = false;
  if (auto* j = static_cast<b2MotorJoint*>(BoxJoint())) j->SetAngularOffset(degrees * Mathf::Deg2Rad);
}

}  // namespace Engine
