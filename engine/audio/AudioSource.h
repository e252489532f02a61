#pragma once
// Plays clips on its object: one main clip (Play, with loop) and any number of
// overlapping one-shots (PlayOneShot). Sound time runs on the unscaled clock, so pausing
// the game (timeScale 0) does not pause sound; Application::suspended does.
//
// Pitch: SDL_mixer has no per-channel pitch, so a sound at a pitch other than 1 plays a
// re-sampled copy of its clip (linear interpolation), in steps of 2%. When the pitch of a
// playing sound moves to another step, the sound restarts from the same place at the new
// pitch (loops stay seamless). Pitch also scales how fast the sound's time runs; at or
// below 0.05 the sound stands still, and pitch is at most 4.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace Engine {

namespace AudioDetail {
struct Voice;
}

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0..1; applies to one-shots too, live
  float pitch = 1;
  bool loop = false;  // read when Play starts; turned off while playing, the pass under way finishes
  bool mute = false;  // silent, but time runs as if heard
  bool playOnAwake = false;  // plays `clip` each time the source is enabled
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // none: full volume

  // Starts `clip` from the start (again, if it was playing). One-shots go on.
  void Play();
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever plays, at volume × volumeScale. Null does nothing.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

  // The main clip or a one-shot is sounding (false while paused by Pause).
  bool IsPlaying() const;
  bool IsPaused() const { return _paused; }
  // Seconds into the main clip (within the clip for loops), 0 when it is not playing.
  float PlaybackTime() const;
  float ClipLength() const { return clip ? clip->Length() : 0.0f; }

  // Per frame, by the audio system: advances sound time by dt seconds of the unscaled clock.
  void Step(float dt);
  // Re-applies volume, pause and pitch to the device.
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float Volume(float scale) const;
  std::unique_ptr<AudioDetail::Voice> Start(const std::shared_ptr<AudioClip>& c, bool oneShot, bool looping, float scale);
  std::unique_ptr<AudioDetail::Voice> _main;
  std::vector<std::unique_ptr<AudioDetail::Voice>> _oneShots;
  bool _paused = false;
};

}  // namespace Engine
