/*
 * Keeps a component and its Box2D body in agreement. Settings live in member fields and are copied
 * to the body when there is one, so they can be set before it exists and are handed over in
 * EnsureBody. Enabling makes or revives the body, then attaches colliders, then works out mass,
 * because mass depends on the attached fixtures. Creating, moving or reshaping the body is tested
 * against World::Locked() first, since Box2D does not allow it during its step. _poseVersion
 * records the transform version the body last matched, and the world's sync teleports the body
 * when the two differ.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/World.h"

namespace Engine {

using PhysicsDetail::FromB2;
using PhysicsDetail::ToB2;
using PhysicsDetail::World;

// Anything other than Kinematic or Static becomes a dynamic body.
static b2BodyType ToB2Type(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

Rigidbody2D::~Rigidbody2D() {
  if (_body) DestroyBody();
}

// True means the value was refused and the caller must return without storing it. A NaN or
// infinity let into the solver would spread to other bodies through contacts and joints.
bool Rigidbody2D::RejectNonFinite(Vector2 v, const char* what) const {
  if (v.IsFinite()) return false;
  Debug::LogWarning("Rigidbody2D on ", GetName(), ": rejected non-finite ", what);
  return true;
}

bool Rigidbody2D::RejectNonFinite(float v, const char* what) const {
  if (std::isfinite(v)) return false;
  Debug::LogWarning("Rigidbody2D on ", GetName(), ": rejected non-finite ", what);
  return true;
}

// ---- lifecycle ------------------------------------------------------------------

void Rigidbody2D::Awake() { World::Get(); }

// Returns true if a body exists on return, and false if the world is locked and none could be
// made. _tf is refreshed even when the body already exists, because the world's step loops read it
// without a null check.
bool Rigidbody2D::EnsureBody() {
  _tf = transform();
  if (_body) return true;
  World& w = World::Get();
  if (w.Locked()) return false;
  b2BodyDef bd;
  bd.type = ToB2Type(_type);
  const Vector3 p = transform()->Position();
  const float a = transform()->Rotation().ZAngle() * Mathf::Deg2Rad;
  // A non-finite transform must not reach Box2D, so the body starts at the origin, and a bad angle
  // becomes 0.
  bd.position = p.IsFinite() ? b2Vec2(p.x, p.y) : b2Vec2(0, 0);
  bd.angle = std::isfinite(a) ? a : 0.0f;
  bd.linearVelocity = ToB2(_initialVelocity);
  bd.angularVelocity = _initialAngularVelocity * Mathf::Deg2Rad;
  bd.linearDamping = _drag;
  bd.angularDamping = _angularDrag;
  bd.gravityScale = _gravityScale;
  bd.fixedRotation = FreezeRotation();
  bd.allowSleep = _sleepMode != RigidbodySleepMode2D::NeverSleep;
  bd.awake = _sleepMode != RigidbodySleepMode2D::StartAsleep;
  bd.enabled = _simulated;
  // Lets code that holds only the Box2D body find its way back to this component.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  _body = w.B2().CreateBody(&bd);
  // The body was just built from this pose, so recording its version keeps the next SyncTransforms
  // from teleporting it again.
  _poseVersion = transform()->PoseVersion();
  w.Add(this);
  return true;
}

void Rigidbody2D::DestroyBody() {
  World& w = World::Get();
  // Joints go before the body, because Box2D destroys any joint still attached to a body it
  // removes. The loop runs over a copy, so it stays valid if a joint takes itself off _joints.
  // Marking them dirty makes PreStep try to build them again.
  for (Joint2D* j : std::vector<Joint2D*>(_joints)) {
    j->DestroyJoint();
    j->MarkDirty();
  }
  _joints.clear();
  if (_body && !w.Locked()) w.B2().DestroyBody(_body);
  _body = nullptr;
  w.Remove(this);
}

void Rigidbody2D::OnEnable() {
  World& w = World::Get();
  if (!_body) {
    EnsureBody();
  } else {
    // The body was kept while disabled. Add does not list it twice, as an item that already has a
    // slot is left in place. The teleport comes before SetEnabled so that collision starts at the
    // current pose, not the old one.
    w.Add(this);
    TeleportToTransform();
    if (!w.Locked()) _body->SetEnabled(_simulated);
  }
  w.BodyOrderChanged();
  ReattachColliders();
  // Must follow ReattachColliders, since it sums over the fixtures of _colliders.
  ApplyMass();
  for (Joint2D* j : std::vector<Joint2D*>(_joints)) j->MarkDirty();
  World::Get().JointsChanged();  // pending joints waiting for this body try again
  w.FlushImmediate();
}

// The Box2D body is only switched off, not destroyed, so OnEnable can bring it back. Switching it
// off ends its contacts, and the flush delivers the resulting exit events.
void Rigidbody2D::OnDisable() {
  World& w = World::Get();
  if (_body && !w.Locked()) _body->SetEnabled(false);
  ReattachColliders();
  w.FlushImmediate();
}

void Rigidbody2D::OnDestroy() {
  World& w = World::Get();
  // Each attached collider looks for a new host before the body goes. The copy guards against
  // _colliders changing during Detach and Attach.
  for (Collider2D* c : std::vector<Collider2D*>(_colliders)) {
    c->Detach();
    c->Attach();
  }
  if (_body) DestroyBody();
  w.FlushImmediate();
}

// A new parent changes the body's depth, which sets the parents-first order of write-back, and may
// change which body the colliders below belong to.
void Rigidbody2D::OnTransformParentChanged() {
  World::Get().BodyOrderChanged();
  ReattachColliders();
  World::Get().FlushImmediate();
}

// Colliders below this object join the nearest live body above them; whenever this
// body comes or goes, each of them looks again.
void Rigidbody2D::ReattachColliders() {
  std::vector<Collider2D*> below;
  gameObject()->GetComponentsInChildren(below, false);
  // Adds colliders still attached here but no longer found below this object, for example after
  // being moved to another parent.
  for (Collider2D* c : _colliders)
    if (std::find(below.begin(), below.end(), c) == below.end()) below.push_back(c);
  for (Collider2D* c : below) {
    // Colliders going down with this object detach themselves in their own OnDisable.
    if (!c->IsActiveAndEnabled() || !c->gameObject()->ActiveInHierarchy() || c->IsDestroyPending()) continue;
    // Leaves a correctly attached collider alone, as detaching it would end its contacts and begin
    // them again.
    if (c->FindBody() == c->_rigidbody && c->HostBody()) continue;
    c->Detach();
    c->Attach();
  }
}

void Rigidbody2D::TeleportToTransform() {
  if (!_body) return;
  World& w = World::Get();
  if (w.Locked()) return;
  const Vector3 p = transform()->Position();
  const float target = transform()->Rotation().ZAngle();
  // Taken before the finite check, so a bad pose is skipped once and not retried at each sync
  // until the transform changes again.
  _poseVersion = transform()->PoseVersion();
  if (!p.IsFinite() || !std::isfinite(target)) return;
  // Keep the body's angle continuous so hinge limits and angles do not jump a turn.
  const float cur = _body->GetAngle() * Mathf::Rad2Deg;
  // Adds the shortest turn to the current angle. A body at 350 degrees whose transform reads 10
  // goes to 370, not back to 10.
  const float a = cur + Mathf::DeltaAngle(cur, target);
  _body->SetTransform(b2Vec2(p.x, p.y), a * Mathf::Deg2Rad);
  if (_type != RigidbodyType2D::Static) _body->SetAwake(true);
}

// Box2D derives mass from fixture density; the engine's default is a set mass with the
// inertia of the shapes scaled to it, and a centre of mass that code may move.
void Rigidbody2D::ApplyMass() {
  if (!_body || _type != RigidbodyType2D::Dynamic || World::Get().Locked()) return;
  for (Collider2D* c : _colliders)
    for (size_t i = 0; i < c->_fixtures.size(); ++i) {
      // Triggers add no mass. Without auto mass, a density of 1 only sets the proportions between
      // shapes, and the total is scaled to _mass below.
      float d = c->_isTrigger ? 0.0f : (_useAutoMass ? c->_density : 1.0f);
      if (i < c->_shapes.size()) d *= c->_shapes[i].densityScale;
      c->_fixtures[i]->SetDensity(d);
    }
  // Box2D does not update mass when a density changes, so this call is needed before reading the
  // mass data.
  _body->ResetMassData();
  if (_useAutoMass && !_customCenter) return;
  b2MassData md;
  _body->GetMassData(&md);
  const float m0 = md.mass;
  const b2Vec2 c0 = md.center;
  // Box2D gives inertia about the body's origin. Subtracting mass times squared centre distance
  // moves it to the centre of mass, where it can be scaled.
  float ic = md.I - m0 * b2Dot(c0, c0);
  const float m = _useAutoMass ? m0 : _mass;
  // Inertia scales with mass: with 2 at m0 = 4, a set mass of 1 gives 0.5. If the centre is then
  // (1, 0), the value stored below is 0.5 + 1 * 1 = 1.5 about the origin.
  ic = (m0 > 0 && ic > 0) ? ic * (m / m0) : 0.0f;
  const b2Vec2 c = _customCenter ? ToB2(_centerOfMass) : c0;
  md.mass = m;
  md.center = c;
  // Box2D wants inertia about the centre strictly positive, or none at all.
  md.I = ic > 1e-9f ? ic + m * b2Dot(c, c) : 0.0f;
  _body->SetMassData(&md);
}

// ---- type and settings ----------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (_type == type) return;
  _type = type;
  World& w = World::Get();
  if (_body && !w.Locked()) {
    // SetType makes Box2D recompute mass from densities, so ApplyMass must follow to restore a set
    // mass or centre. It also drops the body's contacts, whose exit events the final flush
    // delivers.
    _body->SetType(ToB2Type(type));
    ApplyMass();
    if (type != RigidbodyType2D::Static) _body->SetAwake(true);
  }
  w.FlushImmediate();
}

void Rigidbody2D::SetSimulated(bool value) {
  if (_simulated == value) return;
  _simulated = value;
  World& w = World::Get();
  // On an inactive component only the field changes; OnEnable applies it later.
  if (_body && IsActiveAndEnabled() && !w.Locked()) {
    if (value) TeleportToTransform();
    _body->SetEnabled(value);
  }
  w.FlushImmediate();
}

// With a dynamic body this is the mass in effect, which under auto mass can differ from _mass.
float Rigidbody2D::Mass() const {
  if (_body && _type == RigidbodyType2D::Dynamic) return _body->GetMass();
  return _mass;
}

void Rigidbody2D::SetMass(float mass) {
  if (RejectNonFinite(mass, "mass")) return;
  // Zero and negative masses are raised too, so _mass stays positive.
  if (mass < 0.0001f) {
    Debug::LogWarning("Rigidbody2D on ", GetName(), ": mass ", mass, " raised to 0.0001");
    mass = 0.0001f;
  }
  _mass = mass;
  ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool value) {
  _useAutoMass = value;
  ApplyMass();
}

float Rigidbody2D::Inertia() const {
  if (!_body) return 0;
  // Converts from the body's origin to its centre of mass: GetInertia of 6, mass 2 and centre (1,
  // 0) give 4.
  return _body->GetInertia() - _body->GetMass() * b2Dot(_body->GetLocalCenter(), _body->GetLocalCenter());
}

void Rigidbody2D::SetGravityScale(float value) {
  if (RejectNonFinite(value, "gravity scale")) return;
  _gravityScale = value;
  if (_body) _body->SetGravityScale(value);
}

void Rigidbody2D::SetDrag(float value) {
  if (RejectNonFinite(value, "drag")) return;
  _drag = std::max(0.0f, value);
  if (_body) _body->SetLinearDamping(_drag);
}

void Rigidbody2D::SetAngularDrag(float value) {
  if (RejectNonFinite(value, "angular drag")) return;
  _angularDrag = std::max(0.0f, value);
  if (_body) _body->SetAngularDamping(_angularDrag);
}

void Rigidbody2D::SetConstraints(int flags) {
  // Drops unknown bits, so 12 becomes 4. Only the rotation freeze is handed to Box2D; frozen
  // position axes are restored by the world's PostStep.
  _constraints = flags & RigidbodyConstraints2D::FreezeAll;
  if (_body && !World::Get().Locked()) {
    _body->SetFixedRotation(FreezeRotation());  // also resets the mass data
    ApplyMass();
  }
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  SetConstraints(value ? (_constraints | RigidbodyConstraints2D::FreezeRotation)
                       : (_constraints & ~RigidbodyConstraints2D::FreezeRotation));
}

// StartAsleep takes effect only when EnsureBody creates the body. Here it acts like StartAwake,
// and NeverSleep also wakes a sleeping body.
void Rigidbody2D::SetSleepMode(RigidbodySleepMode2D mode) {
  _sleepMode = mode;
  if (_body) _body->SetSleepingAllowed(mode != RigidbodySleepMode2D::NeverSleep);
}

// Without a body this is false, so IsSleeping reports true.
bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }
void Rigidbody2D::Sleep() {
  // Box2D also clears velocity and pending forces when a body is put to sleep.
  if (_body) _body->SetAwake(false);
}
void Rigidbody2D::WakeUp() {
  if (_body) _body->SetAwake(true);
}

// ---- motion ---------------------------------------------------------------------

Vector2 Rigidbody2D::Velocity() const { return _body ? FromB2(_body->GetLinearVelocity()) : _initialVelocity; }

void Rigidbody2D::SetVelocity(Vector2 v) {
  if (RejectNonFinite(v, "velocity")) return;
  if (_body)
    _body->SetLinearVelocity(ToB2(v));
  else
    _initialVelocity = v;
}

float Rigidbody2D::AngularVelocity() const {
  return _body ? _body->GetAngularVelocity() * Mathf::Rad2Deg : _initialAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (RejectNonFinite(degreesPerSecond, "angular velocity")) return;
  if (_body)
    _body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
  else
    _initialAngularVelocity = degreesPerSecond;
}

Vector2 Rigidbody2D::Position() const {
  if (_body) return FromB2(_body->GetPosition());
  return Vector2(transform()->Position());
}

float Rigidbody2D::Rotation() const {
  if (_body) return _body->GetAngle() * Mathf::Rad2Deg;
  return transform()->Rotation().ZAngle();
}

// Direct pose changes move the transform too, so reads of either agree at once.
void Rigidbody2D::SetPosition(Vector2 p) {
  if (RejectNonFinite(p, "position")) return;
  // Only the transform is moved here. If a body exists, its version no longer matches and the next
  // sync carries the pose over. The z coordinate is kept.
  if (!_body || World::Get().Locked()) {
    transform()->SetPosition(Vector3(p.x, p.y, transform()->Position().z));
    return;
  }
  _body->SetTransform(ToB2(p), _body->GetAngle());
  if (_type != RigidbodyType2D::Static) _body->SetAwake(true);
  transform()->SetWorldPoseFromPhysics(p, _body->GetAngle() * Mathf::Rad2Deg);
  // Must come after the transform write, otherwise the next sync would take that write for a move
  // by other code.
  _poseVersion = transform()->PoseVersion();
}

// The angle is used as given, without wrapping: 730 leaves the body two full turns and 10 degrees
// round.
void Rigidbody2D::SetRotation(float degrees) {
  if (RejectNonFinite(degrees, "rotation")) return;
  if (!_body || World::Get().Locked()) {
    transform()->SetWorldPoseFromPhysics(Vector2(transform()->Position()), degrees);
    return;
  }
  _body->SetTransform(_body->GetPosition(), degrees * Mathf::Deg2Rad);
  if (_type != RigidbodyType2D::Static) _body->SetAwake(true);
  transform()->SetWorldPoseFromPhysics(FromB2(_body->GetPosition()), degrees);
  _poseVersion = transform()->PoseVersion();
}

// Only stores the target, and a later call before the step replaces it. PreStep turns it into a
// velocity: from x = 1 to 1.5 with a step of 0.02 is 25 units per second. PostStep then puts the
// earlier velocity back.
void Rigidbody2D::MovePosition(Vector2 p) {
  if (RejectNonFinite(p, "move position")) return;
  _movePosition = p;
  _hasMovePosition = true;
}

// PreStep turns by the shorter way, so from 350 to 10 degrees is +20, not -340.
void Rigidbody2D::MoveRotation(float degrees) {
  if (RejectNonFinite(degrees, "move rotation")) return;
  _moveRotation = degrees;
  _hasMoveRotation = true;
}

// An impulse changes velocity at once, while a force is gathered and acts during the next step.
// Both wake the body.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (RejectNonFinite(force, "force")) return;
  if (!_body || _type != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse)
    _body->ApplyLinearImpulseToCenter(ToB2(force), true);
  else
    _body->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddRelativeForce(Vector2 localForce, ForceMode2D mode) {
  if (RejectNonFinite(localForce, "force")) return;
  if (!_body) return;
  // Rotates the vector without moving it: on a body turned 90 degrees, (1, 0) becomes (0, 1).
  // AddForce does the dynamic check.
  AddForce(FromB2(_body->GetWorldVector(ToB2(localForce))), mode);
}

// A line of force that misses the centre of mass also turns the body.
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  if (RejectNonFinite(force, "force") || RejectNonFinite(worldPoint, "force position")) return;
  if (!_body || _type != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse)
    _body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  else
    _body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (RejectNonFinite(torque, "torque")) return;
  if (!_body || _type != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse)
    _body->ApplyAngularImpulse(torque, true);
  else
    _body->ApplyTorque(torque, true);
}

Vector2 Rigidbody2D::CenterOfMass() const {
  if (_body) return FromB2(_body->GetLocalCenter());
  return _customCenter ? _centerOfMass : Vector2();
}

void Rigidbody2D::SetCenterOfMass(Vector2 local) {
  if (RejectNonFinite(local, "centre of mass")) return;
  // The flag makes every later ApplyMass use this centre instead of the one from the shapes, until
  // ResetCenterOfMass clears it.
  _customCenter = true;
  _centerOfMass = local;
  ApplyMass();
}

void Rigidbody2D::ResetCenterOfMass() {
  _customCenter = false;
  ApplyMass();
}

Vector2 Rigidbody2D::WorldCenterOfMass() const {
  if (_body) return FromB2(_body->GetWorldCenter());
  return Position();
}

Vector2 Rigidbody2D::GetPoint(Vector2 worldPoint) const {
  // With a body at (2, 0) turned 90 degrees, world point (2, 1) gives local (1, 0). Transform
  // scale plays no part.
  return _body ? FromB2(_body->GetLocalPoint(ToB2(worldPoint))) : worldPoint - Position();
}
Vector2 Rigidbody2D::GetRelativePoint(Vector2 localPoint) const {
  return _body ? FromB2(_body->GetWorldPoint(ToB2(localPoint))) : localPoint + Position();
}
Vector2 Rigidbody2D::GetPointVelocity(Vector2 worldPoint) const {
  // Includes spin: at 2 radians per second, a point 3 units right of the centre of mass gains 6
  // upward.
  return _body ? FromB2(_body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : Vector2();
}
Vector2 Rigidbody2D::GetRelativePointVelocity(Vector2 localPoint) const {
  return _body ? FromB2(_body->GetLinearVelocityFromLocalPoint(ToB2(localPoint))) : Vector2();
}

bool Rigidbody2D::IsTouching(const Collider2D* other) const {
  if (!_body || !other) return false;
  for (b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) {
    // Box2D lists a contact as soon as bounding boxes overlap, so the shapes themselves may still
    // be apart.
    if (!ce->contact->IsTouching()) continue;
    if (World::ColliderOf(ce->contact->GetFixtureA()) == other || World::ColliderOf(ce->contact->GetFixtureB()) == other)
      return true;
  }
  return false;
}

bool Rigidbody2D::IsTouchingLayers(int layerMask) const {
  if (!_body) return false;
  for (b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) {
    if (!ce->contact->IsTouching()) continue;
    // This body may be on either side of the contact, so the fixture belonging to the other body
    // is picked.
    const b2Fixture* f = ce->contact->GetFixtureA()->GetBody() == _body ? ce->contact->GetFixtureB()
                                                                         : ce->contact->GetFixtureA();
    const Collider2D* c = World::ColliderOf(f);
    // Tests the bit of the other object's layer: layer 3 passes with mask 8. The default mask of
    // -1 has every bit set and accepts all layers.
    if (c && ((layerMask >> c->gameObject()->Layer()) & 1)) return true;
  }
  return false;
}

}  // namespace Engine
