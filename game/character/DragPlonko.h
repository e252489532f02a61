#pragma once
// Finger dragging of the character's pieces: one soft joint per finger, so two fingers
// drag two limbs at once. The controller reads whether a finger is dragging (the idle
// face turns cautious) and items may block dragging or take a piece from the finger.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/physics/Physics2D.h"
#include "engine/services/Container.h"

namespace Engine {
class Camera;
class TargetJoint2D;
}  // namespace Engine

namespace Thumperoo {

class BodyPart;
class PlonkoController;
class TouchManager;

class DragPlonko : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  int dragLayers = Engine::Physics2D::AllLayers;
  float maxForce = 1000;
  float damping = 1;
  float frequency = 5;
  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<TouchManager> touchManager;
  // Finger id and the joint it drags with; at most ten fingers, so a list serves.
  std::vector<std::pair<int32_t, Engine::Ref<Engine::TargetJoint2D>>> dicTargets;
  Engine::Ref<Engine::Camera> cam;

  bool Dragging() const { return _dragging; }
  // Other holders of the torso (the tornado) count as dragging too.
  void SetDragging(bool value) { _dragging = value; }
  bool BlockDragging() const { return _blockDragging; }
  void SetBlockDragging(bool value) { _blockDragging = value; }

  void Inject(Engine::Container& c) override;
  // Takes `part` from the finger that holds it (an item takes it over).
  void RemoveDragPart(BodyPart* part);
  // The joint finger `fingerId` drags with, if any.
  Engine::TargetJoint2D* JointOf(int32_t fingerId) const;

 protected:
  void Awake() override;
  void Update() override;

  bool _dragging = false;
  bool _blockDragging = false;

 private:
  void Grab(int32_t fingerId, Engine::Vector2 p);
  void Release(size_t index);
  void ReleaseAll();
};

}  // namespace Thumperoo
