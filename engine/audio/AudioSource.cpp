/*
 * Plays one main clip and any number of overlapping one-shots, each as a Voice. Start records the
 * play, starts the voice on the device and has the source tracked, after which the audio tick
 * calls Step each frame to advance time, remove ended voices and refresh the rest. Time is counted
 * here, not read from the device, so silent playback ends at the same moment.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Engine {

using AudioDetail::Voice;

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

float AudioSource::Volume(float scale) const {
  if (mute) return 0.0f;
  // The cap comes after the group gain: 0.5 through a +20 dB group is 5, heard as 1. A NaN result
  // becomes silence.
  float v = std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f);
  if (outputAudioMixerGroup) v *= outputAudioMixerGroup->Gain();
  return std::isfinite(v) ? std::min(v, 1.0f) : 0.0f;
}

std::unique_ptr<Voice> AudioSource::Start(const std::shared_ptr<AudioClip>& c, bool oneShot, bool looping, float scale) {
  // Comes first so that the very first play already finds the device open.
  Audio::Install();
  const float heard = Volume(scale);
  AudioPlayRecord r;
  r.clip = c->Path();
  r.volume = heard;
  r.pitch = pitch;
  r.source = gameObject() ? gameObject()->name : std::string();
  r.oneShot = oneShot;
  r.loop = looping;
  r.time = Time::time;
  r.frame = Time::frameCount;
  AudioDetail::Record(std::move(r));
  auto v = std::make_unique<Voice>();
  v->clip = c;
  v->oneShot = oneShot;
  v->loop = looping;
  v->volumeScale = scale;
  v->paused = _paused;
  AudioDetail::DeviceStart(*v, heard, AudioDetail::PlayablePitch(pitch), _paused || AudioDetail::Suspended());
  AudioDetail::Track(this);
  return v;
}

void AudioSource::Play() {
  _main.reset();
  _paused = false;
  // Play lifts a pause for the one-shots too; their channels resume at the next Refresh.
  for (auto& v : _oneShots) v->paused = false;
  if (!clip || !clip->IsValid()) return;  // a bad clip was logged when it loaded
  _main = Start(clip, false, loop, 1.0f);
}

void AudioSource::Stop() {
  // Destroying a voice halts its channel, so no separate device call is needed.
  _main.reset();
  _oneShots.clear();
  _paused = false;
}

void AudioSource::Pause() {
  _paused = true;
  Refresh();
}

void AudioSource::UnPause() {
  _paused = false;
  Refresh();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !oneShot->IsValid()) return;
  // Such a one-shot still runs and is recorded, at volume 0.
  if (!std::isfinite(volumeScale)) volumeScale = 0;
  _oneShots.push_back(Start(oneShot, true, false, volumeScale));
}

bool AudioSource::IsPlaying() const { return !_paused && (_main || !_oneShots.empty()); }

float AudioSource::PlaybackTime() const { return _main ? _main->time : 0.0f; }

// Reads the public fields afresh, which is how a changed volume, pitch or mute reaches sounds
// already playing.
void AudioSource::Refresh() {
  const bool pause = _paused || AudioDetail::Suspended();
  const float p = AudioDetail::PlayablePitch(pitch);
  auto apply = [&](Voice& v) {
    v.paused = _paused;
    AudioDetail::DeviceUpdate(v, Volume(v.volumeScale), p, pause);
  };
  if (_main) apply(*_main);
  for (auto& v : _oneShots) apply(*v);
}

void AudioSource::Step(float dt) {
  const float p = AudioDetail::PlayablePitch(pitch);
  // Returns false once a voice has played to its end.
  auto advance = [&](Voice& v) {
    if (v.paused) return true;
    const float len = v.clip->Length();
    // Follows the pitch: 0.1 s at pitch 2 moves 0.2 s through the clip, and a frozen voice stays
    // put.
    v.time += dt * p;
    if (v.loop) {
      // Keeps the overshoot: 1.6 s in a 1.5 s loop becomes 0.1 s.
      if (len > 0 && v.time >= len) v.time = std::fmod(v.time, len);
      return true;
    }
    return v.time < len;
  };
  // Looping turned off while the main clip plays: the pass under way finishes, then it ends.
  if (_main && !loop) _main->loop = false;
  if (_main && !advance(*_main)) _main.reset();
  _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(), [&](auto& v) { return !advance(*v); }),
                  _oneShots.end());
  Refresh();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine
