#pragma once
// Pulls the character's torso and loose items into orbit around the object that
// carries it (the tornado): each captured body gets its own target joint whose
// target circles the magnet.
#include <utility>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"
#include "engine/services/Container.h"

namespace Engine {
class TargetJoint2D;
class GameObject;
}  // namespace Engine

namespace Thumperoo {

class PlonkoController;

class StuffMagnet : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr float kJointDamping = 1;
  static constexpr float kJointFrequency = 5;

  Engine::Ref<PlonkoController> plonko;
  float radius = 10;
  int affectedLayer = Engine::Physics2D::AllLayers;
  std::vector<Engine::Ref<Engine::GameObject>> listAffectedObjects;
  Engine::Ref<Engine::TargetJoint2D> tJoint;
  float plonkoRotateSpeed = 10;  // rad/s
  float plonkoRotateRadius = 0.7f;
  float stuffRotateRadius = 1.2f;
  Engine::Vector2 plonkoOffset, stuffOffset;
  // Captured object and its joint; few entries, so a list serves as the map.
  std::vector<std::pair<Engine::Ref<Engine::GameObject>, Engine::Ref<Engine::TargetJoint2D>>> tJointDic;
  float angle = 0;  // rad
  bool isEnable = false;

  void Inject(Engine::Container& c) override;
  void EnableMagnet(bool flag);
  void EnableDragPart();
  void RemoveDragPart();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Capture();
  static bool Excluded(const Engine::Collider2D* c);

  // Whether this magnet's torso joint raised the dragger's flag, so letting go lowers
  // it again (unless a finger is dragging by then).
  bool _raisedDragging = false;
};

}  // namespace Thumperoo
