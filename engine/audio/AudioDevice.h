#pragma once
// The SDL_mixer side, shared by the library's sources only. A voice is one sound of a
// source: its main clip or a one-shot.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

struct Mix_Chunk;

namespace Engine {
class AudioSource;
}

namespace Engine::AudioDetail {

struct Voice;
void DeviceStop(Voice& v);

// Held by unique_ptr: the device channel and the buffer it reads stay put.
struct Voice {
  Voice() = default;
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;
  ~Voice() { DeviceStop(*this); }

  std::shared_ptr<AudioClip> clip;
  float volumeScale = 1;  // one-shots only
  bool oneShot = false;
  bool loop = false;
  float time = 0;  // seconds into the clip (wrapped for loops)
  bool paused = false;  // by its source

  // Device state.
  int channel = -1;
  uint64_t token = 0;
  int pitchStep = 0;  // the pitch the channel plays at, in steps of 2%
  int appliedVolume = -1;
  bool devicePaused = false;
  std::vector<uint8_t> ownBuffer;  // a re-pitched or re-started copy of the clip
  Mix_Chunk* ownChunk = nullptr;
};

bool DeviceOpen();
unsigned DeviceEpoch();  // changes each time a device opens
// Starts, updates or stops the device channel of a voice. `pitch` 0 means frozen.
void DeviceStart(Voice& v, float volume, float pitch, bool paused);
void DeviceUpdate(Voice& v, float volume, float pitch, bool paused);
void DeviceStop(Voice& v);
bool OpenDevice();
void CloseDevice();
// Stops decoding clips off the main thread (before the device closes).
void StopDecoding();
int PlayingChannels();

// The pitch a voice plays and advances at: 0 (frozen) at or below 0.05, at most 4.
float PlayablePitch(float pitch);

// True while the application is suspended and sound stands still.
bool Suspended();
// Sources with voices are stepped each frame.
void Track(AudioSource* s);
void Record(AudioPlayRecord r);

}  // namespace Engine::AudioDetail
