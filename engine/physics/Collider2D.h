#pragma once
// Colliders: box, circle, capsule, polygon and edge. A collider belongs to the nearest
// Rigidbody2D on its object or above it (a compound body); without one it is static.
// Shapes follow the transform's scale; points and sizes are in the object's local units.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;
class b2Fixture;

namespace Engine {

class Rigidbody2D;
class BuoyancyEffector2D;
class Physics2D;
namespace PhysicsDetail {
class World;
class ShapeSink;
struct ShapeDesc;
}  // namespace PhysicsDetail

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // Colliders are components with an on/off switch but no per-frame updates.
  void SetEnabled(bool value) { SetEnabledInternal(value); }

  bool IsTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool value);
  Vector2 Offset() const { return _offset; }
  void SetOffset(Vector2 offset);
  float Friction() const { return _friction; }
  void SetFriction(float value);
  float Bounciness() const { return _bounciness; }
  void SetBounciness(float value);
  // Used for the body's mass only when it has UseAutoMass.
  float Density() const { return _density; }
  void SetDensity(float value);
  // Lets an effector on this object act through this collider.
  bool UsedByEffector() const { return _usedByEffector; }
  void SetUsedByEffector(bool value) { _usedByEffector = value; }

  // The body this collider moves with; null when it is static.
  Rigidbody2D* AttachedRigidbody() const { return _rigidbody; }
  // World-space axis-aligned bounds of the live shape (empty when the collider is off).
  Bounds GetBounds() const;
  bool OverlapPoint(Vector2 point) const;
  // The point of the collider nearest to `point`; the point itself when inside.
  Vector2 ClosestPoint(Vector2 point) const;
  // Distance from `point` to the collider's surface; 0 when inside.
  float DistanceToPoint(Vector2 point) const;
  bool IsTouching(const Collider2D* other) const;
  bool IsTouchingLayers(int layerMask = -1) const;
  // Box2D shapes now standing for this collider (a concave polygon is several).
  int ShapeCount() const { return static_cast<int>(_fixtures.size()); }

 protected:
  Collider2D();
  // Describes the shape in the object's local space through the sink.
  virtual void BuildShapes(PhysicsDetail::ShapeSink& sink) const = 0;
  // A geometry parameter changed: rebuild the shapes.
  void ShapeChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLayerChanged() override;
  void OnTransformParentChanged() override;

 private:
  friend class PhysicsDetail::World;
  friend class Rigidbody2D;
  friend class BuoyancyEffector2D;
  friend class Physics2D;

  void Attach();
  void Detach();
  void Rebuild(bool forceRecreate);
  void ApplyMaterial();
  Rigidbody2D* FindBody() const;
  b2Body* HostBody() const;
  Transform* HostTransform() const;
  bool CheckMoved();

  bool _isTrigger = false;
  Vector2 _offset;
  float _friction = 0.4f;
  float _bounciness = 0.0f;
  float _density = 1.0f;
  bool _usedByEffector = false;

  Rigidbody2D* _rigidbody = nullptr;  // attached body, or null with _staticBody set
  b2Body* _staticBody = nullptr;      // own static body when there is no Rigidbody2D
  std::vector<b2Fixture*> _fixtures;
  std::vector<PhysicsDetail::ShapeDesc> _shapes;  // what _fixtures were built from
  uint32_t _poseVersion = 0;
  Transform* _tf = nullptr;  // this object's transform, kept for the per-step loops
  int _worldSlot = -1;
  // Cached "does any component here want contact callbacks" (see World).
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 Size() const { return _size; }
  void SetSize(Vector2 size);

 protected:
  void BuildShapes(PhysicsDetail::ShapeSink& sink) const override;

 private:
  Vector2 _size{1, 1};
};

class CircleCollider2D final : public Collider2D {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius);

 protected:
  void BuildShapes(PhysicsDetail::ShapeSink& sink) const override;

 private:
  float _radius = 0.5f;
};

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D final : public Collider2D {
 public:
  Vector2 Size() const { return _size; }
  void SetSize(Vector2 size);
  CapsuleDirection2D Direction() const { return _direction; }
  void SetDirection(CapsuleDirection2D direction);

 protected:
  void BuildShapes(PhysicsDetail::ShapeSink& sink) const override;

 private:
  Vector2 _size{0.5f, 1.0f};
  CapsuleDirection2D _direction = CapsuleDirection2D::Vertical;
};

// Any simple polygon, one or more paths; concave ones or ones of more than eight
// points are split into convex pieces.
class PolygonCollider2D final : public Collider2D {
 public:
  PolygonCollider2D();
  int PathCount() const { return static_cast<int>(_paths.size()); }
  void SetPathCount(int count);
  const std::vector<Vector2>& GetPath(int index) const;
  void SetPath(int index, const std::vector<Vector2>& points);
  // The first path.
  const std::vector<Vector2>& Points() const { return GetPath(0); }
  void SetPoints(const std::vector<Vector2>& points) { SetPath(0, points); }
  // A regular polygon of `sides` around the offset, as a starting shape.
  void CreatePrimitive(int sides, Vector2 scale = {1, 1});

 protected:
  void BuildShapes(PhysicsDetail::ShapeSink& sink) const override;

 private:
  std::vector<std::vector<Vector2>> _paths;
};

// An open chain of segments. Points may be rewritten every frame: shapes are updated in
// place while the number of segments stays the same, so contacts carry on.
class EdgeCollider2D final : public Collider2D {
 public:
  EdgeCollider2D();
  const std::vector<Vector2>& Points() const { return _points; }
  void SetPoints(const std::vector<Vector2>& points);
  int PointCount() const { return static_cast<int>(_points.size()); }
  int EdgeCount() const { return _points.size() > 1 ? static_cast<int>(_points.size()) - 1 : 0; }
  float EdgeRadius() const { return _edgeRadius; }
  void SetEdgeRadius(float radius);

 protected:
  void BuildShapes(PhysicsDetail::ShapeSink& sink) const override;

 private:
  std::vector<Vector2> _points;
  float _edgeRadius = 0.0f;
};

}  // namespace Engine
