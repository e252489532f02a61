/*
 * Plays voices on SDL_mixer channels. DeviceStart picks the clip's own chunk or builds a resampled
 * copy, claims a channel and marks it with a fresh token; DeviceUpdate then passes on changes of
 * volume, pitch and pause, and DeviceStop gives the channel back. The token is kept both in the
 * voice and in the device's owner table, and a voice may touch a channel only while the two match.
 * Starting and updating do nothing while no device is open.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine::AudioDetail {

namespace {
struct Device {
  bool open = false;
  unsigned epoch = 0;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  std::vector<uint64_t> owner;  // per mixer channel: the token of the voice on it
  // Starts at 1 because 0 marks a channel without an owner and a voice without a channel.
  uint64_t nextToken = 1;
  bool warnedFormat = false;
};
Device& D() {
  static Device d;
  return d;
}

constexpr int kFirstChannels = 32, kMaxChannels = 256;
constexpr float kPitchStep = 1.02f;

// Rounds pitch to whole 2% steps, so tiny changes do not rebuild the copy: 1.1 gives 4.81, rounded
// to 5, and plays at about 1.104, while 1.005 gives 0 and plays the clip unchanged.
int PitchStep(float pitch) {
  return pitch > 0 ? static_cast<int>(std::lround(std::log(pitch) / std::log(kPitchStep))) : 0;
}

// The channel number alone is not enough: the mixer reuses a channel once its sound ends, and the
// earlier voice would then halt or alter someone else's sound.
bool Owns(const Voice& v) {
  const Device& d = D();
  return v.channel >= 0 && v.channel < static_cast<int>(d.owner.size()) && d.owner[v.channel] == v.token;
}

int ToMixVolume(float volume) {
  return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

// A copy of the clip's samples that plays at `pitch` from `offset` seconds: linear
// interpolation over 16-bit frames. Looping copies wrap round to the offset, so the loop
// goes on seamlessly from where it was.
bool BuildVariant(Voice& v, Mix_Chunk* src, float pitch, float offset) {
  const Device& d = D();
  if (d.format != AUDIO_S16SYS) {
    if (!D().warnedFormat) Debug::LogWarning("audio: device format is not 16-bit; pitch is not applied");
    D().warnedFormat = true;
    return false;
  }
  const int ch = d.channels;
  const auto* in = reinterpret_cast<const Sint16*>(src->abuf);
  // A frame is one 16-bit sample per channel: 400 bytes in stereo are 100 frames.
  const size_t frames = src->alen / (sizeof(Sint16) * static_cast<size_t>(ch));
  if (frames < 2) return false;
  double start = std::fmod(static_cast<double>(offset) * d.frequency, static_cast<double>(frames));
  if (start < 0) start = 0;
  // A loop needs the whole clip, a single pass only what is left. With 44100 frames, starting at
  // 22050 with pitch 2, that is 22050 output frames looped and 11025 otherwise.
  const double span = v.loop ? static_cast<double>(frames) : static_cast<double>(frames) - start;
  const size_t outFrames = static_cast<size_t>(span / pitch);
  if (outFrames == 0) return false;
  v.ownBuffer.assign(outFrames * ch * sizeof(Sint16), 0);
  auto* out = reinterpret_cast<Sint16*>(v.ownBuffer.data());
  for (size_t i = 0; i < outFrames; ++i) {
    double pos = start + static_cast<double>(i) * pitch;
    if (v.loop) pos = std::fmod(pos, static_cast<double>(frames));
    size_t a = std::min(static_cast<size_t>(pos), frames - 1);
    // The last frame blends into the first when looping and into itself otherwise, so nothing is
    // read past the end.
    size_t b = a + 1 < frames ? a + 1 : (v.loop ? 0 : a);
    float t = static_cast<float>(pos - static_cast<double>(a));
    for (int c = 0; c < ch; ++c)
      out[i * ch + c] = static_cast<Sint16>(in[a * ch + c] + (in[b * ch + c] - in[a * ch + c]) * t);
  }
  // The chunk points into ownBuffer without copying it, so the buffer must not change until the
  // channel is halted.
  v.ownChunk = Mix_QuickLoad_RAW(v.ownBuffer.data(), static_cast<Uint32>(v.ownBuffer.size()));
  return v.ownChunk != nullptr;
}

void FreeVariant(Voice& v) {
  if (v.ownChunk) Mix_FreeChunk(v.ownChunk);  // frees the chunk record, not our buffer
  v.ownChunk = nullptr;
  v.ownBuffer.clear();
  v.ownBuffer.shrink_to_fit();
}
}  // namespace

bool DeviceOpen() { return D().open; }
unsigned DeviceEpoch() { return D().epoch; }

float PlayablePitch(float pitch) {
  // The negated test sends NaN to frozen as well as low and negative pitches.
  if (!(pitch > 0.05f)) return 0.0f;
  return std::min(pitch, 4.0f);
}

bool OpenDevice() {
  Device& d = D();
  if (d.open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning("audio: no audio system (", SDL_GetError(), "); sound is silent");
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Debug::LogWarning("audio: no audio device (", Mix_GetError(), "); sound is silent");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int channels = 0;
  // Reads back the format in use, since BuildVariant counts frames and channels by it.
  Mix_QuerySpec(&d.frequency, &d.format, &channels);
  d.channels = channels;
  d.owner.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
  d.open = true;
  // Makes each clip drop the chunk it decoded for an earlier device.
  ++d.epoch;
  Debug::Log("audio: device open, ", d.frequency, " Hz, ", d.channels, " channels");
  return true;
}

void CloseDevice() {
  Device& d = D();
  if (!d.open) return;
  // The worker decodes through the mixer, so it has to stop before the mixer closes.
  StopDecoding();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.open = false;
  // With the table empty Owns is false for voices that are left, so stopping them later touches no
  // channel.
  d.owner.clear();
}

int PlayingChannels() { return D().open ? Mix_Playing(-1) : 0; }

void DeviceStart(Voice& v, float volume, float pitch, bool paused) {
  Device& d = D();
  // Frees the old channel and copy first, so this also serves as a restart from v.time. Each early
  // return below leaves the channel at -1, and DeviceUpdate then tries again.
  DeviceStop(v);
  if (!d.open || !v.clip || pitch <= 0) return;
  Mix_Chunk* base = v.clip->DeviceChunk();
  if (!base) return;
  const int step = PitchStep(pitch);
  Mix_Chunk* chunk = base;
  // An unpitched sound from the beginning shares the clip's chunk. If no copy can be built, that
  // chunk plays instead, from its start and at normal pitch.
  if (step != 0 || v.time > 0) {
    if (BuildVariant(v, base, std::pow(kPitchStep, static_cast<float>(step)), v.time)) chunk = v.ownChunk;
  }
  int ch = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
  // Doubles the channels from 32 up to 256 while none is free.
  while (ch < 0 && static_cast<int>(d.owner.size()) < kMaxChannels) {
    d.owner.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(d.owner.size()) * 2)), 0);
    ch = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
  }
  if (ch < 0) {
    FreeVariant(v);
    return;  // every channel busy: this sound is dropped, its time still runs
  }
  v.channel = ch;
  v.token = d.nextToken++;
  d.owner[static_cast<size_t>(ch)] = v.token;
  v.pitchStep = step;
  v.appliedVolume = ToMixVolume(volume);
  Mix_Volume(ch, v.appliedVolume);
  v.devicePaused = paused;
  if (paused) Mix_Pause(ch);
}

void DeviceUpdate(Voice& v, float volume, float pitch, bool paused) {
  if (!D().open) return;
  const bool frozen = pitch <= 0;
  // A voice that lost its channel keeps the old number, so a negative channel singles out those
  // not started. A clip that ran out is not started again here; AudioSource::Step ends it by time.
  if (!Owns(v)) {
    // Never started (frozen, or no channel free) or the clip ran out on the device.
    if (v.channel < 0 && !frozen && !paused) DeviceStart(v, volume, pitch, paused);
    return;
  }
  if (!frozen && PitchStep(pitch) != v.pitchStep) {
    DeviceStart(v, volume, pitch, paused);  // again from where it is, at the new pitch
    return;
  }
  const int vol = ToMixVolume(volume);
  if (vol != v.appliedVolume) Mix_Volume(v.channel, v.appliedVolume = vol);
  // A frozen voice keeps its channel, merely paused, and goes on from the same spot when the pitch
  // rises again.
  const bool pause = paused || frozen;
  if (pause != v.devicePaused) {
    v.devicePaused = pause;
    if (pause) {
      Mix_Pause(v.channel);
    } else {
      Mix_Resume(v.channel);
    }
  }
}

void DeviceStop(Voice& v) {
  if (Owns(v)) {
    // Halted before FreeVariant, because the mixer may still be reading the voice's buffer. A
    // second call finds no owned channel and changes nothing.
    Mix_HaltChannel(v.channel);
    D().owner[static_cast<size_t>(v.channel)] = 0;
  }
  v.channel = -1;
  v.token = 0;
  FreeVariant(v);
}

}  // namespace Engine::AudioDetail
