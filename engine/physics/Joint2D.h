#pragma once
// Joints between the body on this object and a connected body (none: the world).
// Anchors are in the local space of each body's transform; a connected anchor with
// no connected body is a world point. Changes made while running take effect at once
// or, for ones Box2D cannot change in place, by rebuilding the joint before the next
// step. A joint whose reaction exceeds its break force or torque is removed after the
// step and OnJointBreak2D reaches the components of its object.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class b2Joint;
class b2Body;

namespace Engine {

class Rigidbody2D;
namespace PhysicsDetail { class World; }

struct JointMotor2D {
  float motorSpeed = 0;         // degrees per second
  float maxMotorTorque = 10000;
};

struct JointAngleLimits2D {
  float min = 0;  // degrees
  float max = 359;
};

class Joint2D : public Component {
 public:
  ~Joint2D() override;
  void SetEnabled(bool value) { SetEnabledInternal(value); }

  Rigidbody2D* AttachedRigidbody() const;
  Rigidbody2D* ConnectedBody() const;
  // Null connects to the world. A destroyed body is refused with a warning.
  void SetConnectedBody(const Ref<Rigidbody2D>& body);
  Vector2 Anchor() const { return _anchor; }
  void SetAnchor(Vector2 local);
  Vector2 ConnectedAnchor() const { return _connectedAnchor; }
  void SetConnectedAnchor(Vector2 anchor);
  // Computes the connected anchor from the anchor when the joint is first made (and
  // after the anchor or connected body change); re-enabling keeps the stored value.
  bool AutoConfigureConnectedAnchor() const { return _autoConnectedAnchor; }
  void SetAutoConfigureConnectedAnchor(bool value);
  bool EnableCollision() const { return _enableCollision; }
  void SetEnableCollision(bool value);
  float BreakForce() const { return _breakForce; }
  void SetBreakForce(float value);
  float BreakTorque() const { return _breakTorque; }
  void SetBreakTorque(float value);

  // Reaction on this joint's body over the last step (zero when inactive).
  Vector2 ReactionForce() const;
  float ReactionTorque() const;
  Vector2 GetReactionForce(float timeStep) const;
  float GetReactionTorque(float timeStep) const;

  // True while a Box2D joint stands for this component.
  bool IsActive() const { return _joint != nullptr; }
  bool IsBroken() const { return _broken; }

 protected:
  Joint2D() = default;
  // Builds the Box2D joint between own body and `other` (the connected body or the world).
  virtual b2Joint* CreateJoint(b2Body* own, b2Body* other) = 0;
  // Pushes settings that follow the bodies (stiffness from mass) before each step, for
  // joints that say they need it.
  virtual void UpdateJoint() {}
  virtual bool NeedsStepUpdate() const { return false; }
  // Settings that need a new Box2D joint.
  void Rebuild();
  // Forget auto-configured values so that they are measured again at the next build.
  virtual void ResetAutoValues() { _autoResolved = false; }
  bool UsesConnectedBody() const { return _usesConnectedBody; }
  // World positions of the two anchors as the transforms stand now.
  Vector2 WorldAnchor() const;
  Vector2 WorldConnectedAnchor() const;
  // Transform-local anchor -> Box2D body-local point.
  static Vector3 ToBodyLocal(b2Body* body, Vector2 world);
  b2Joint* BoxJoint() const { return _joint; }
  // Builds a pending joint now (for reads between steps).
  b2Joint* EnsureBuilt() const;
  bool RejectNonFinite(float v, const char* what) const;
  bool RejectNonFinite(Vector2 v, const char* what) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool _usesConnectedBody = true;
  bool _autoResolved = false;

 private:
  friend class PhysicsDetail::World;
  friend class Rigidbody2D;

  bool Build();
  void DestroyJoint();
  void MarkDirty();
  void Unlink();
  void Link();

  b2Joint* _joint = nullptr;
  Ref<Rigidbody2D> _connected;
  Rigidbody2D* _linkedOwn = nullptr;        // bodies whose joint lists hold this joint
  Rigidbody2D* _linkedConnected = nullptr;
  bool _connectedLost = false;
  Vector2 _anchor;
  Vector2 _connectedAnchor;
  bool _autoConnectedAnchor = true;
  bool _enableCollision = false;
  float _breakForce = Mathf::Infinity;
  float _breakTorque = Mathf::Infinity;
  bool _dirty = true;
  bool _broken = false;
  bool _warned = false;
  bool _anchorsCoincide = false;
  int _worldSlot = -1;
};

// Welds two bodies; a frequency above zero makes the hold on rotation springy.
class FixedJoint2D final : public Joint2D {
 public:
  float DampingRatio() const { return _dampingRatio; }
  void SetDampingRatio(float value);
  float Frequency() const { return _frequency; }
  void SetFrequency(float value);
  float ReferenceAngle() const { return _referenceAngle; }

 protected:
  b2Joint* CreateJoint(b2Body* own, b2Body* other) override;
  void UpdateJoint() override;
  bool NeedsStepUpdate() const override { return _frequency > 0; }

 private:
  float _dampingRatio = 0;
  float _frequency = 0;
  float _referenceAngle = 0;
};

class HingeJoint2D final : public Joint2D {
 public:
  bool UseMotor() const { return _useMotor; }
  void SetUseMotor(bool value);
  JointMotor2D Motor() const { return _motor; }
  void SetMotor(JointMotor2D motor);
  bool UseLimits() const { return _useLimits; }
  void SetUseLimits(bool value);
  JointAngleLimits2D Limits() const { return _limits; }
  void SetLimits(JointAngleLimits2D limits);
  float ReferenceAngle() const { return _referenceAngle; }
  // This body's angle relative to the connected one, from the reference, in degrees.
  float JointAngle() const;
  float JointSpeed() const;

 protected:
  b2Joint* CreateJoint(b2Body* own, b2Body* other) override;
  void UpdateJoint() override;

 private:
  bool _useMotor = false;
  JointMotor2D _motor;
  bool _useLimits = false;
  JointAngleLimits2D _limits;
  float _referenceAngle = 0;
};

// A spring along the line between the anchors.
// The connected anchor is not configured automatically: (0, 0) is the connected
// body's origin, or the world's.
class SpringJoint2D final : public Joint2D {
 public:
  SpringJoint2D() { SetAutoConfigureConnectedAnchor(false); }
  float Distance() const { return _distance; }
  void SetDistance(float value);
  bool AutoConfigureDistance() const { return _autoDistance; }
  void SetAutoConfigureDistance(bool value);
  float DampingRatio() const { return _dampingRatio; }
  void SetDampingRatio(float value);
  // Zero holds the distance rigidly.
  float Frequency() const { return _frequency; }
  void SetFrequency(float value);

 protected:
  b2Joint* CreateJoint(b2Body* own, b2Body* other) override;
  void UpdateJoint() override;
  bool NeedsStepUpdate() const override { return _frequency > 0; }
  void ResetAutoValues() override;

 private:
  float _distance = 1;
  bool _autoDistance = true;
  float _dampingRatio = 0;
  float _frequency = 1;
};

// Holds the anchors at a distance; with MaxDistanceOnly, at most that distance (a rope).
class DistanceJoint2D final : public Joint2D {
 public:
  DistanceJoint2D() { SetAutoConfigureConnectedAnchor(false); }
  float Distance() const { return _distance; }
  void SetDistance(float value);
  bool AutoConfigureDistance() const { return _autoDistance; }
  void SetAutoConfigureDistance(bool value);
  bool MaxDistanceOnly() const { return _maxDistanceOnly; }
  void SetMaxDistanceOnly(bool value);

 protected:
  b2Joint* CreateJoint(b2Body* own, b2Body* other) override;
  void UpdateJoint() override;
  void ResetAutoValues() override;

 private:
  float _distance = 1;
  bool _autoDistance = true;
  bool _maxDistanceOnly = false;
};

// Pulls the anchor toward a world target with a soft, force-limited spring: what
// drags a piece to a finger. It has no connected body.
class TargetJoint2D final : public Joint2D {
 public:
  TargetJoint2D() { _usesConnectedBody = false; }
  Vector2 Target() const { return _target; }
  // Setting a target turns the automatic target off.
  void SetTarget(Vector2 world);
  // When on, the target is the anchor's world position at the moment the joint is made.
  bool AutoConfigureTarget() const { return _autoTarget; }
  void SetAutoConfigureTarget(bool value);
  float MaxForce() const { return _maxForce; }
  void SetMaxForce(float value);
  float DampingRatio() const { return _dampingRatio; }
  void SetDampingRatio(float value);
  float Frequency() const { return _frequency; }
  void SetFrequency(float value);

 protected:
  b2Joint* CreateJoint(b2Body* own, b2Body* other) override;
  void UpdateJoint() override;
  bool NeedsStepUpdate() const override { return true; }

 private:
  Vector2 _target;
  bool _autoTarget = true;
  bool _targetSet = false;
  float _maxForce = 1000;
  float _dampingRatio = 1;
  float _frequency = 5;
};

// Drives the connected body toward an offset from this body, within force and torque
// limits. The offset is the connected body's position and angle in this body's frame.
class RelativeJoint2D final : public Joint2D {
 public:
  float MaxForce() const { return _maxForce; }
  void SetMaxForce(float value);
  float MaxTorque() const { return _maxTorque; }
  void SetMaxTorque(float value);
  float CorrectionScale() const { return _correctionScale; }
  void SetCorrectionScale(float value);
  bool AutoConfigureOffset() const { return _autoOffset; }
  void SetAutoConfigureOffset(bool value);
  Vector2 LinearOffset() const { return _linearOffset; }
  void SetLinearOffset(Vector2 value);
  float AngularOffset() const { return _angularOffset; }  // degrees
  void SetAngularOffset(float degrees);

 protected:
  b2Joint* CreateJoint(b2Body* own, b2Body* other) override;
  void UpdateJoint() override;
  void ResetAutoValues() override;

 private:
  float _maxForce = 10000;
  float _maxTorque = 10000;
  float _correctionScale = 0.3f;
  bool _autoOffset = true;
  Vector2 _linearOffset;
  float _angularOffset = 0;
};

}  // namespace Engine
