#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

// Position, rotation and scale relative to a parent. World values are derived on
// demand (hierarchies here are shallow); every change bumps a version counter on the
// transform and its descendants so that physics can tell code moved a body.
class Transform final : public Component {
 public:
  Vector3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quaternion q);
  Vector3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vector3 s);
  Vector3 LocalEulerAngles() const { return _localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const { return Rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  Vector3 LossyScale() const;

  Vector3 Right() const { return Rotation() * Vector3::right(); }
  Vector3 Up() const { return Rotation() * Vector3::up(); }
  Vector3 Forward() const { return Rotation() * Vector3::forward(); }
  // Turns so that +x (right) points along v, as 2D code aims things.
  void SetRight(Vector3 v);
  void SetUp(Vector3 v);

  void Translate(Vector3 delta, bool worldSpace = false);
  void Rotate(float zDegrees);

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;

  Transform* Parent() const { return _parent; }
  Transform* Root() const;
  // worldPositionStays keeps the world pose; otherwise the local pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return _children; }
  // Direct child by name, or a path "a/b/c" through children.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Changes whenever this transform or an ancestor moves (or is re-parented).
  uint32_t PoseVersion() const;
  // The physics write-back: world xy and the rotation about z, keeping z depth and any
  // flip about x or y. Bumps PoseVersion like any move; physics records the versions
  // after its whole write-back so its own writes never read as moves by code.
  void SetWorldPoseFromPhysics(Vector2 position, float zDegrees);

 private:
  friend class GameObject;
  friend class Runtime;
  void MarkMoved();
  Vector3 _localPosition;
  Quaternion _localRotation;
  Vector3 _localScale = Vector3::one();
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  uint32_t _poseVersion = 0;  // this transform's own moves; see PoseVersion
};

}  // namespace Engine
