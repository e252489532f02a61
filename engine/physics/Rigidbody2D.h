#pragma once
// A rigid body on a Box2D body. Colliders on this object and on children without a
// body of their own make up its shape. Angles are degrees, angular velocity degrees
// per second; the body and its transform follow each other (see README.md).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace Engine {

class Collider2D;
class Joint2D;
namespace PhysicsDetail { class World; }

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class RigidbodySleepMode2D { NeverSleep, StartAwake, StartAsleep };

struct RigidbodyConstraints2D {
  enum : int {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
  };
};

class Rigidbody2D final : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  RigidbodyType2D BodyType() const { return _type; }
  void SetBodyType(RigidbodyType2D type);
  bool IsKinematic() const { return _type == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool value) { SetBodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
  // A body that is not simulated keeps its pose and has no contacts or joints in effect.
  bool Simulated() const { return _simulated; }
  void SetSimulated(bool value);

  float Mass() const;
  void SetMass(float mass);
  // Mass from the colliders' density and area instead of Mass.
  bool UseAutoMass() const { return _useAutoMass; }
  void SetUseAutoMass(bool value);
  float Inertia() const;
  float GravityScale() const { return _gravityScale; }
  void SetGravityScale(float value);
  float Drag() const { return _drag; }
  void SetDrag(float value);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float value);

  Vector2 Velocity() const;
  void SetVelocity(Vector2 v);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  Vector2 Position() const;
  void SetPosition(Vector2 p);
  float Rotation() const;
  void SetRotation(float degrees);
  // Moves through the next step by velocity, so contacts on the way respond.
  void MovePosition(Vector2 p);
  void MoveRotation(float degrees);

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddRelativeForce(Vector2 localForce, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // Local to the body (unscaled, in its rotated frame).
  Vector2 CenterOfMass() const;
  void SetCenterOfMass(Vector2 local);
  void ResetCenterOfMass();
  Vector2 WorldCenterOfMass() const;

  int Constraints() const { return _constraints; }
  void SetConstraints(int flags);
  bool FreezeRotation() const { return (_constraints & RigidbodyConstraints2D::FreezeRotation) != 0; }
  void SetFreezeRotation(bool value);

  RigidbodySleepMode2D SleepMode() const { return _sleepMode; }
  void SetSleepMode(RigidbodySleepMode2D mode);
  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }
  void Sleep();
  void WakeUp();

  Vector2 GetPoint(Vector2 worldPoint) const;
  Vector2 GetRelativePoint(Vector2 localPoint) const;
  Vector2 GetPointVelocity(Vector2 worldPoint) const;
  Vector2 GetRelativePointVelocity(Vector2 localPoint) const;

  int AttachedColliderCount() const { return static_cast<int>(_colliders.size()); }
  const std::vector<Collider2D*>& AttachedColliders() const { return _colliders; }
  bool IsTouching(const Collider2D* other) const;
  bool IsTouchingLayers(int layerMask = -1) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;

 private:
  friend class PhysicsDetail::World;
  friend class Collider2D;
  friend class Joint2D;

  bool EnsureBody();
  void DestroyBody();
  void ApplyMass();
  void ApplyFlags();
  void ReattachColliders();
  void TeleportToTransform();
  bool RejectNonFinite(Vector2 v, const char* what) const;
  bool RejectNonFinite(float v, const char* what) const;

  b2Body* _body = nullptr;
  RigidbodyType2D _type = RigidbodyType2D::Dynamic;
  bool _simulated = true;
  float _mass = 1.0f;
  bool _useAutoMass = false;
  float _gravityScale = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  int _constraints = RigidbodyConstraints2D::None;
  RigidbodySleepMode2D _sleepMode = RigidbodySleepMode2D::StartAwake;
  bool _customCenter = false;
  Vector2 _centerOfMass;
  // Pending moves for the next step.
  bool _hasMovePosition = false;
  bool _hasMoveRotation = false;
  Vector2 _movePosition;
  float _moveRotation = 0;
  Vector2 _savedVelocity;
  float _savedAngularVelocity = 0;
  bool _moveApplied = false;
  // Frozen axes are held where they were at the start of the step.
  Vector2 _frozenPosition;
  Vector2 _preStepVelocity;
  bool _wasAwake = false;
  // Velocities given before the Box2D body exists (object not active yet).
  Vector2 _initialVelocity;
  float _initialAngularVelocity = 0;
  uint32_t _poseVersion = 0;
  Transform* _tf = nullptr;  // this object's transform, kept for the per-step loops
  int _depth = 0;
  int _worldSlot = -1;
  std::vector<Collider2D*> _colliders;
  std::vector<Joint2D*> _joints;  // joints that use this body (own or connected)
};

}  // namespace Engine
