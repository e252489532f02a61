/*
 * Plays sounds through separate sources, all made in Awake: a pair each for music and ambience,
 * and one each for one-shot, looping and collision sounds. Clips come straight from the caller or
 * by name from the SoundLibrary on the same object, and an unknown name gives no clip. Music and
 * ambience share SwitchPair, which starts the new clip on the idle source of the pair and fades
 * between the two. They also share baseVolume: each switch overwrites it, and it scales clips that
 * callers pass in directly.
 */
#include "game/audio/SimpleAudioManager.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

void SimpleAudioManager::Awake() {
  library = GetComponent<SoundLibrary>();
  for (int i = 0; i < 2; ++i) {
    auto* s = MakeSource("Music Sources " + std::to_string(i + 1));
    s->volume = 0.7f;
    s->loop = false;
    musicSources[i] = s;
  }
  for (int i = 0; i < 2; ++i) {
    auto* s = MakeSource("Ambience Source " + std::to_string(i + 1));
    s->loop = true;
    ambienceSources[i] = s;
  }
  sfxSources = MakeSource("SFX Source");
  loopingSFXSource = MakeSource("Looping SFX Source");
  collisionSFXSource = MakeSource("Collision SFX Source");
}

void SimpleAudioManager::Start() {
  if (auto* s = sfxSources.Get()) s->volume = baseVolume;
}

AudioSource* SimpleAudioManager::MakeSource(const std::string& name) {
  auto* g = GameObject::Create(name, transform());
  auto* s = g->AddComponent<AudioSource>();
  s->outputAudioMixerGroup = mixer;
  return s;
}

std::shared_ptr<AudioClip> SimpleAudioManager::ClipFromLibrary(const std::string& name) const {
  const SoundLibrary* lib = library.Get();
  return lib ? lib->GetClipFromName(name) : nullptr;
}

void SimpleAudioManager::PlayerAudio(const std::shared_ptr<AudioClip>& clip) { PlayerAudio(clip, 1.0f); }

// The volume is scaled by baseVolume as it stands at this call, so 0.5 under a base of 0.6 plays
// at 0.3. The version by name passes its volume on unscaled.
void SimpleAudioManager::PlayerAudio(const std::shared_ptr<AudioClip>& clip, float volume) {
  if (!clip) return;
  if (auto* s = sfxSources.Get()) s->PlayOneShot(clip, baseVolume * volume);
}

void SimpleAudioManager::PlaySFX(const std::string& name, float volume) {
  auto clip = ClipFromLibrary(name);
  if (!clip) return;
  if (auto* s = sfxSources.Get()) s->PlayOneShot(clip, volume);
}

void SimpleAudioManager::StopSFX() {
  if (auto* s = sfxSources.Get()) s->Stop();
}

void SimpleAudioManager::PlayLoopingSFX(const std::shared_ptr<AudioClip>& clip) { PlayLoopingSFX(clip, 1.0f); }

void SimpleAudioManager::PlayLoopingSFX(const std::shared_ptr<AudioClip>& clip, float volume) {
  AudioSource* s = loopingSFXSource.Get();
  if (!s) return;
  s->Stop();
  s->clip = clip;
  // Computed once: a later change of baseVolume does not reach a loop that is already playing.
  s->volume = baseVolume * volume;
  s->loop = true;
  if (clip) s->Play();
}

void SimpleAudioManager::PlayLoopingSFX(const std::string& name, float volume) {
  AudioSource* s = loopingSFXSource.Get();
  if (!s) return;
  // An unknown group leaves the channel with no clip: whatever looped before stops.
  auto clip = ClipFromLibrary(name);
  s->Stop();
  s->clip = clip;
  s->volume = volume;
  s->loop = true;
  if (clip) s->Play();
}

void SimpleAudioManager::SetLoopingSFXVolume(float volume) {
  if (auto* s = loopingSFXSource.Get()) s->volume = volume;
}

void SimpleAudioManager::StopLoopingSFX() {
  if (auto* s = loopingSFXSource.Get()) s->Stop();
}

// One channel for collisions: a new one cuts off the last, and an unknown name just silences it.
// IsPlayingCollisionSFX lets callers check before interrupting.
void SimpleAudioManager::PlayCollisionSFX(const std::string& name, float volume) {
  AudioSource* s = collisionSFXSource.Get();
  if (!s) return;
  auto clip = ClipFromLibrary(name);
  s->Stop();
  s->clip = clip;
  s->volume = volume;
  s->loop = false;
  if (clip) s->Play();
}

void SimpleAudioManager::StopCollisionSFX() {
  if (auto* s = collisionSFXSource.Get()) s->Stop();
}

bool SimpleAudioManager::IsPlayingCollisionSFX() const {
  const AudioSource* s = collisionSFXSource.Get();
  return s && s->IsPlaying();
}

void SimpleAudioManager::PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume, float fadeDuration) {
  SwitchPair(musicSources, activeMusicSourceIndex, _musicFade, clip, volume, fadeDuration, false);
}

void SimpleAudioManager::PlayAmbience(const std::shared_ptr<AudioClip>& clip, float volume, float fadeDuration) {
  SwitchPair(ambienceSources, activeAmbienceSourceIndex, _ambienceFade, clip, volume, fadeDuration, true);
}

void SimpleAudioManager::SwitchPair(std::array<Ref<AudioSource>, 2>& pair, int32_t& activeIndex, Coroutine& fade,
                                    const std::shared_ptr<AudioClip>& clip, float volume, float fadeDuration,
                                    bool ambience) {
  // Flips between 0 and 1, so the source that was active becomes the one to fade away. This
  // happens for a null clip too, which makes it a way to fade to silence for music.
  activeIndex = 1 - activeIndex;
  // Taken as references and not raw pointers because the fade keeps them across frames.
  Ref<AudioSource> active = pair[activeIndex], other = pair[1 - activeIndex];
  if (AudioSource* a = active.Get()) a->clip = clip;
  baseVolume = volume;
  if (clip) {
    if (AudioSource* a = active.Get()) a->Play();
  }
  // A fade still running on this pair would keep pulling the sources back its own way.
  if (fade.IsRunning()) StopCoroutine(fade);
  fade = {};
  // No time to fade over: the new source is at full volume at once (and a division by
  // zero or a fade that never ends is avoided).
  if (!(fadeDuration > 0)) {
    ApplyFade(active.Get(), other.Get(), 1.0f, ambience);
    return;
  }
  // A coroutine needs an active, enabled component to run on; otherwise the switch jumps straight
  // to the end of the fade.
  if (gameObject()->ActiveInHierarchy() && IsEnabled())
    fade = StartCoroutine(CrossFade(active, other, fadeDuration, ambience));
  else
    ApplyFade(active.Get(), other.Get(), 1.0f, ambience);
}

void SimpleAudioManager::ApplyFade(AudioSource* active, AudioSource* other, float p, bool ambience) const {
  // The last step of a fade usually overshoots 1, and the clamp makes it land exactly on the end
  // volumes. For music, p at 0.25 gives the new source 0.25 and the old one 0.75.
  p = Mathf::Clamp01(p);
  if (active) active->volume = Mathf::Lerp(0.0f, ambience ? baseVolume : 1.0f, p);
  if (other) other->volume = Mathf::Lerp(1.0f, ambience ? baseVolume : 0.0f, p);
}

Routine SimpleAudioManager::CrossFade(Ref<AudioSource> active, Ref<AudioSource> other, float fadeDuration,
                                      bool ambience) {
  float p = 0;
  while (p < 1) {
    // Needs a duration above zero, which SwitchPair ensures. With 0.02 seconds a frame, a fade of
    // 0.5 seconds advances by 0.04 each time and takes about 25 frames.
    p += Time::deltaTime / fadeDuration;
    ApplyFade(active.Get(), other.Get(), p, ambience);
    co_await NextFrame();
  }
}

}  // namespace Thumperoo
