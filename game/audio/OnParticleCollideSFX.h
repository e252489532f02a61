#pragma once
// Sits on a particle effect and now and then plays a sound when its particles hit
// something: at most once per interval, and then only about three hits in ten.
#include <memory>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

namespace Thumperoo {

class OnParticleCollideSFX : public Engine::MonoBehaviour {
 public:
  Engine::Ref<Engine::AudioSource> sfxSource;
  std::shared_ptr<Engine::AudioClip> poisonClip;
  float sfxInterval = 0.5f;
  float lastPlaySFXTime = 0;

  // A particle of this object's system hit `other`.
  void OnParticleCollision(Engine::GameObject* other);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Ref<Engine::ParticleSystem> _system;
  int _listener = 0;
};

}  // namespace Thumperoo
