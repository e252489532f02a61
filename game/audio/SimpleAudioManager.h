#pragma once
// The game's audio service: a fixed set of sources on named child objects, one per
// channel. One-shot effects overlap on one source and are scaled by the base volume
// that the settings panel switches; a looping channel and a collision channel play one
// clip at a time; music and ambience each keep a pair of sources and cross-fade
// between them. By-name plays pick a random clip of a SoundLibrary group.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/SoundLibrary.h"

namespace Thumperoo {

class SimpleAudioManager : public Engine::MonoBehaviour {
 public:
  // Output of every source; read when the channels are made. May be absent.
  std::shared_ptr<Engine::AudioMixerGroup> mixer;
  // Global effects volume: 1 on, 0 muted.
  float baseVolume = 1.0f;

  std::array<Engine::Ref<Engine::AudioSource>, 2> musicSources;
  std::array<Engine::Ref<Engine::AudioSource>, 2> ambienceSources;
  Engine::Ref<Engine::AudioSource> sfxSources;
  Engine::Ref<Engine::AudioSource> loopingSFXSource;
  Engine::Ref<Engine::AudioSource> collisionSFXSource;
  int32_t activeMusicSourceIndex = 0;
  int32_t activeAmbienceSourceIndex = 0;
  Engine::Ref<SoundLibrary> library;

  // One-shots on the effects source.
  void PlayerAudio(const std::shared_ptr<Engine::AudioClip>& clip);
  void PlayerAudio(const std::shared_ptr<Engine::AudioClip>& clip, float volume);
  // A random clip of the group at `volume`, not scaled by the base volume.
  void PlaySFX(const std::string& name, float volume);
  void StopSFX();

  void PlayLoopingSFX(const std::shared_ptr<Engine::AudioClip>& clip);
  void PlayLoopingSFX(const std::shared_ptr<Engine::AudioClip>& clip, float volume);
  void PlayLoopingSFX(const std::string& name, float volume);
  void SetLoopingSFXVolume(float volume);
  void StopLoopingSFX();

  void PlayCollisionSFX(const std::string& name, float volume);
  void StopCollisionSFX();
  bool IsPlayingCollisionSFX() const;

  void SetBaseVolume(float volume) { baseVolume = volume; }

  // Switch to the other source of the pair and cross-fade over fadeDuration seconds of
  // game time. Both set the base volume to `volume`. A missing clip still switches and
  // fades, without playing. A fade of 0 seconds or less switches at once.
  void PlayMusic(const std::shared_ptr<Engine::AudioClip>& clip, float volume, float fadeDuration);
  void PlayAmbience(const std::shared_ptr<Engine::AudioClip>& clip, float volume, float fadeDuration);

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::AudioSource* MakeSource(const std::string& name);
  std::shared_ptr<Engine::AudioClip> ClipFromLibrary(const std::string& name) const;
  // Music fades the new source 0 -> 1 and the old 1 -> 0; ambience fades both toward the
  // base volume.
  void ApplyFade(Engine::AudioSource* active, Engine::AudioSource* other, float p, bool ambience) const;
  void SwitchPair(std::array<Engine::Ref<Engine::AudioSource>, 2>& pair, int32_t& activeIndex, Engine::Coroutine& fade,
                  const std::shared_ptr<Engine::AudioClip>& clip, float volume, float fadeDuration, bool ambience);
  Engine::Routine CrossFade(Engine::Ref<Engine::AudioSource> active, Engine::Ref<Engine::AudioSource> other,
                            float fadeDuration, bool ambience);

  Engine::Coroutine _musicFade, _ambienceFade;
};

}  // namespace Thumperoo
