#pragma once
// The shared particle effects, made from the template resource "ParticleEffectManager".
// The effects themselves arrive with the effects work.
#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

class ParticleEffectManager : public Engine::MonoBehaviour {
 public:
  static constexpr const char* RESOURCE = "ParticleEffectManager";
  // Registers the template resource the project container builds it from.
  static void RegisterResource();
};

}  // namespace Thumperoo
