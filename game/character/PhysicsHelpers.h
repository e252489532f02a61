#pragma once
// Small physics helpers used on the character and on props.
#include "engine/core/Engine.h"

namespace Engine {
class Rigidbody2D;
}

namespace Thumperoo {

// Caps the body's speed every physics step, so a falling or flung piece never outruns
// the room.
class LimitFallVelocity : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Rigidbody2D> rb;  // found when first updated
  float maxFallVelocity = 7;

 protected:
  void Start() override;
  void FixedUpdate() override;
};

// Turns two bone sprites along the line between two anchors, every frame.
class BoneRotation : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> anchor1, anchor2, bone_01, bone_02;

 protected:
  void Update() override;
};

}  // namespace Thumperoo
