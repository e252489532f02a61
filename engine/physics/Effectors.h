#pragma once
// A buoyancy effector acting through its object's trigger colliders (those marked
// UsedByEffector), and a position constraint that makes an object follow sources.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace PhysicsDetail { class World; }

// Fluid below a surface line: bodies overlapping the effector's colliders are pushed up
// by the weight of the fluid they displace, slowed by drag and carried by a flow.
class BuoyancyEffector2D final : public Component {
 public:
  ~BuoyancyEffector2D() override;
  void SetEnabled(bool value) { SetEnabledInternal(value); }

  // World height of the surface relative to this object's position.
  float SurfaceLevel() const { return _surfaceLevel; }
  void SetSurfaceLevel(float value);
  float Density() const { return _density; }
  void SetDensity(float value);
  float LinearDrag() const { return _linearDrag; }
  void SetLinearDrag(float value);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float value);
  float FlowAngle() const { return _flowAngle; }  // degrees, world
  void SetFlowAngle(float degrees);
  float FlowMagnitude() const { return _flowMagnitude; }
  void SetFlowMagnitude(float value);
  float FlowVariation() const { return _flowVariation; }
  void SetFlowVariation(float value);
  // Layers the effector acts on.
  int ColliderMask() const { return _colliderMask; }
  void SetColliderMask(int mask) { _colliderMask = mask; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsDetail::World;
  void Apply(float step);
  bool RejectNonFinite(float v, const char* what) const;
  float _surfaceLevel = 0;
  float _density = 2;
  float _linearDrag = 1;
  float _angularDrag = 0.1f;
  float _flowAngle = 0;
  float _flowMagnitude = 0;
  float _flowVariation = 0;
  int _colliderMask = -1;
  int _worldSlot = -1;
};

struct ConstraintSource {
  Ref<Transform> sourceTransform;
  float weight = 1;
};

// Places this object at the weighted mean of its sources plus an offset, after every
// LateUpdate and after every physics step, while active.
class PositionConstraint final : public Behaviour {
 public:
  ~PositionConstraint() override;
  bool ConstraintActive() const { return _active; }
  void SetConstraintActive(bool value) { _active = value; }
  float Weight() const { return _weight; }
  void SetWeight(float value);
  Vector3 TranslationOffset() const { return _offset; }
  void SetTranslationOffset(Vector3 offset);
  // Where the object goes when it has no live source or no weight.
  Vector3 TranslationAtRest() const { return _atRest; }
  void SetTranslationAtRest(Vector3 value);
  // Keeps the object's z; on by default, since the 2D game places depth by hand.
  bool KeepZ() const { return _keepZ; }
  void SetKeepZ(bool value) { _keepZ = value; }

  int SourceCount() const { return static_cast<int>(_sources.size()); }
  int AddSource(ConstraintSource source);
  void RemoveSource(int index);
  ConstraintSource GetSource(int index) const;
  void SetSource(int index, ConstraintSource source);
  void SetSources(const std::vector<ConstraintSource>& sources);
  // Moves the object now.
  void Evaluate();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { Evaluate(); }

 private:
  friend class PhysicsDetail::World;
  std::vector<ConstraintSource> _sources;
  bool _active = true;
  float _weight = 1;
  Vector3 _offset;
  Vector3 _atRest;
  bool _keepZ = true;
  int _worldSlot = -1;
};

}  // namespace Engine
