#pragma once
// A prop that breaks after a number of hits: its sprite swaps to the broken picture,
// its particles burst and its breaking sound plays.
#include <memory>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace Engine {
class Container;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
}  // namespace Engine

namespace Thumperoo {

class SimpleAudioManager;

class Broken : public Engine::MonoBehaviour {
 public:
  Engine::Ref<Engine::ParticleSystem> particleSystem;
  std::shared_ptr<Engine::Sprite> image;        // intact
  std::shared_ptr<Engine::Sprite> imageBroken;
  Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
  std::shared_ptr<Engine::AudioClip> audioBreak;
  Engine::Ref<SimpleAudioManager> audioManager;
  int current = 0;      // hits left
  int countBroken = 1;  // hits needed

  void Inject(Engine::Container& c);
  // One hit: counts down and, on the last, breaks.
  void CheckObjectBroken();

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace Thumperoo
