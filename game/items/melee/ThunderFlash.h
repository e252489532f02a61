#pragma once
// The hammer's lightning while it stands: the bolt flickers and flips, bright at first,
// then dimmer, and sparks crackle where it lands. Its life is the strike's; the hammer
// takes it away.
#include "engine/async/MonoBehaviour.h"

namespace Engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace Engine

namespace Thumperoo {

class ThunderFlash : public Engine::MonoBehaviour {
 public:
  Engine::Ref<Engine::SpriteRenderer> bolt;
  Engine::Ref<Engine::ParticleSystem> sparks;
  float flickerInterval = 0.06f;  // real seconds between changes
  float brightFor = 0.7f;         // real seconds of the first, brightest flashes
  float crackleInterval = 0.35f;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float _age = 0, _nextFlicker = 0, _nextCrackle = 0;
};

}  // namespace Thumperoo
