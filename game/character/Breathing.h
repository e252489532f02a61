#pragma once
// The living look of the hanging character: the torso's skin swells and settles in a
// slow breath while the character is alive. Only the picture moves; the piece's body
// and collider keep their shape.
#include "engine/core/Engine.h"

namespace Thumperoo {

class BodyPart;

class Breathing : public Engine::Behaviour {
 public:
  float period = 3.2f;    // seconds per breath
  float depth = 0.025f;   // how much the skin grows at the top of a breath

 protected:
  void Awake() override;
  void Update() override;

 private:
  Engine::Ref<BodyPart> _part;
  Engine::Ref<Engine::Transform> _breathing;  // the skin last scaled
};

}  // namespace Thumperoo
