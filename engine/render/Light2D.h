#pragma once
// A 2D light. Global lights multiply the colour of every world renderer that receives
// light: intensity 1 leaves the scene as drawn, 0.5 halves it, 0 turns it black. Several
// global lights add up; with none the scene is drawn at full light. The UI is not lit.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

enum class LightType { Global };

class Light2D final : public Behaviour {
 public:
  Light2D();
  ~Light2D() override;
  LightType lightType = LightType::Global;
  float intensity = 1;
  Color color = Color::white();

  // The sum of the active global lights (white when there are none); each channel is
  // capped at 1, so light darkens a scene but never washes it out.
  static Color GlobalLight();

 private:
  size_t _registryIndex = 0;
};

}  // namespace Engine
