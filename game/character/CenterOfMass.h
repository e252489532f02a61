#pragma once
// The torso's balance point. Standing it sits low, so the hanging torso rights itself;
// other systems shift it (death, dragging) and put it back.
#include "engine/core/Engine.h"

namespace Engine {
class Rigidbody2D;
}

namespace Thumperoo {

class CenterOfMass : public Engine::Behaviour {
 public:
  static constexpr Engine::Vector2 kStanding{0, -0.38f};
  static constexpr Engine::Vector2 kDead{0, 0.2f};
  static constexpr Engine::Vector2 kDragged{0, -0.25f};

  Engine::Vector2 rootCenter = kStanding;
  Engine::Ref<Engine::Rigidbody2D> rgbody;  // the torso's body, looked up on first use

  Engine::Vector2 CurCenter() const { return _curCenter; }
  // Local to the torso.
  void UpdateCenterOfMass(Engine::Vector2 center);
  void ResetCenter() { UpdateCenterOfMass(rootCenter); }

 protected:
  void Start() override { ResetCenter(); }

 private:
  Engine::Vector2 _curCenter;
};

}  // namespace Thumperoo
