#pragma once
// The shared one-off particle effects that many items trigger without owning them:
// confetti, a mini explosion, the smoke of a toy that disappears, pine needles, a magic
// poof, a smoke puff and a colourful explosion. Made from the template resource
// "ParticleEffectManager" for the whole run.
#include <memory>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Container.h"

namespace Thumperoo {

class SimpleAudioManager;

// On the root of an effect: what its one emitted particle sets off. Each shot makes a
// child system emit its count where the effect was played (after its delay), and the
// effect's sound plays through the audio service, so the settings' mute applies.
class EffectBurst : public Engine::MonoBehaviour {
 public:
  struct Shot {
    Engine::Ref<Engine::ParticleSystem> system;
    int minCount = 1, maxCount = 1;
    float delay = 0;  // seconds of game time after the play
  };
  std::vector<Shot> shots;
  std::shared_ptr<Engine::AudioClip> sound;
  float soundVolume = 1;

  void Fire(Engine::Vector3 position);

 private:
  Engine::Routine Delayed(Engine::Ref<Engine::ParticleSystem> system, Engine::Vector3 position, int count, float delay);
};

class ParticleEffectManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr const char* RESOURCE = "ParticleEffectManager";
  // Registers the template resource the project container builds it from.
  static void RegisterResource();
  // The template: the manager with its seven effects below it, inactive until played.
  static Engine::GameObject* Build();

  Engine::Ref<Engine::ParticleSystem> _confettiEffect;
  Engine::Ref<Engine::ParticleSystem> _miniExplosionEffect;
  Engine::Ref<Engine::ParticleSystem> _disableSmokeEffect;
  Engine::Ref<Engine::ParticleSystem> _pineTreeEffect;
  Engine::Ref<Engine::ParticleSystem> _magicPoofEffect;
  Engine::Ref<Engine::ParticleSystem> _smokePuffEffect;
  Engine::Ref<Engine::ParticleSystem> _colorfulExplosionEffect;
  // Plays the effects' sounds; without it they stay silent. Asked of the container at the
  // first play, so the audio service is still made on its first real request.
  Engine::Ref<SimpleAudioManager> _audioManager;

  void Inject(Engine::Container& c) override;

  // Each activates its effect's object and emits its particle at the world position.
  void PlayConfettiEffect(Engine::Vector3 position) { PlayEffect(_confettiEffect.Get(), position); }
  void PlayMiniExplosionEffect(Engine::Vector3 position) { PlayEffect(_miniExplosionEffect.Get(), position); }
  void PlayDisableSmokeEffect(Engine::Vector3 position) { PlayEffect(_disableSmokeEffect.Get(), position); }
  void PlayPineTreeEffect(Engine::Vector3 position) { PlayEffect(_pineTreeEffect.Get(), position); }
  void PlayMagicPoofEffect(Engine::Vector3 position) { PlayEffect(_magicPoofEffect.Get(), position); }
  void PlaySmokePuffEffect(Engine::Vector3 position) { PlayEffect(_smokePuffEffect.Get(), position); }
  void PlayColorfulExplosionEffect(Engine::Vector3 position) { PlayEffect(_colorfulExplosionEffect.Get(), position); }

 private:
  void PlayEffect(Engine::ParticleSystem* effect, Engine::Vector3 position);
  Engine::Container* _container = nullptr;
};

}  // namespace Thumperoo
