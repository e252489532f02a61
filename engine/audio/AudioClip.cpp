/*
 * Turns a sound file into a clip in two stages. The constructor parses the WAV or Ogg header on
 * the calling thread for length and format and, if a device is open, queues the full decode on a
 * worker. DeviceChunk later takes that result, or decodes on the spot, and keeps the chunk until
 * the clip dies or another device is opened. Device epochs tell whether a chunk or a queued job
 * belongs to the device now open.
 */
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"

namespace Engine {

namespace {
// Keyed by the path exactly as given, so two spellings of one file make two clips.
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<AudioClip>> c;
  return c;
}

// Little-endian whatever the host. The top byte is widened to unsigned first, since shifting it as
// an int could reach the sign bit.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Header {
  float length = 0;
  int frequency = 0, channels = 0;
  const char* problem = nullptr;
};

// RIFF/WAVE: the "fmt " chunk gives the byte rate, the "data" chunk the size.
Header ReadWav(const std::vector<unsigned char>& f) {
  Header h;
  uint32_t byteRate = 0;
  // Chunks begin after the 12 bytes of "RIFF", size and "WAVE"; each has a 4-byte name and a
  // 4-byte size before its body.
  for (size_t at = 12; at + 8 <= f.size();) {
    const unsigned char* c = &f[at];
    const uint32_t size = U32(c + 4);
    // The fields read below lie within the first 16 bytes of the body, so both the stated size and
    // the file must cover them.
    if (!std::memcmp(c, "fmt ", 4) && size >= 16 && at + 8 + 16 <= f.size()) {
      h.channels = U16(c + 10);
      h.frequency = static_cast<int>(U32(c + 12));
      byteRate = U32(c + 16);
    } else if (!std::memcmp(c, "data", 4)) {
      // Without a usable format chunk before it, the data size cannot be turned into seconds.
      if (!byteRate || !h.frequency || !h.channels) break;
      const size_t avail = f.size() - (at + 8);
      // The stated size is capped at what the file holds, so a cut-off file gets its real length:
      // 176400 bytes at 88200 bytes a second give 2 s.
      h.length = static_cast<float>(std::min<size_t>(size, avail)) / static_cast<float>(byteRate);
      return h;
    }
    at += 8 + size + (size & 1);
  }
  h.problem = "no sound data in the WAV file";
  return h;
}

// Ogg Vorbis: the identification header gives the rate; the last page's granule position
// is the number of samples.
Header ReadOgg(const std::vector<unsigned char>& f) {
  Header h;
  static const unsigned char id[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  const unsigned char* begin = f.data();
  const unsigned char* end = begin + std::min<size_t>(f.size(), 512);
  const unsigned char* p = std::search(begin, end, std::begin(id), std::end(id));
  // Channels sit 11 bytes after the start of the match and the rate at 12 to 15, hence the 16
  // bytes required.
  if (p == end || p + 16 > begin + f.size()) {
    h.problem = "not an Ogg Vorbis file";
    return h;
  }
  h.channels = p[11];
  h.frequency = static_cast<int>(U32(p + 12));
  // Searches backwards from the last place a 27-byte page header fits, which keeps the granule
  // read in bounds. A file shorter than that skips the loop and counts as truncated.
  for (size_t at = f.size() >= 27 ? f.size() - 27 : 0; at > 0; --at) {
    if (std::memcmp(&f[at], "OggS", 4) != 0) continue;
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = (granule << 8) | f[at + 6 + static_cast<size_t>(i)];
    // All ones means that no packet ends on this page, so it gives no length. Otherwise 88200
    // samples at 44100 Hz make 2 s.
    if (h.frequency > 0 && granule != ~0ull) {
      h.length = static_cast<float>(static_cast<double>(granule) / h.frequency);
      return h;
    }
    break;
  }
  h.problem = "truncated Ogg file";
  return h;
}

Header ReadHeader(const std::string& full) {
  std::ifstream in(full, std::ios::binary);
  if (!in) return {0, 0, 0, "file not found"};
  std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The format is told by the leading bytes, not by the file extension.
  if (f.size() >= 12 && !std::memcmp(f.data(), "RIFF", 4) && !std::memcmp(f.data() + 8, "WAVE", 4)) return ReadWav(f);
  if (f.size() >= 4 && !std::memcmp(f.data(), "OggS", 4)) return ReadOgg(f);
  return {0, 0, 0, "neither WAV nor Ogg Vorbis"};
}
}  // namespace

// ---- decoding off the main thread

namespace AudioDetail {

namespace {

// Runs on the worker through Make, or on the caller's thread from DeviceChunk. The mixer converts
// the sound to the open device's format, which is why a chunk is tied to one device epoch.
Mix_Chunk* DecodeFile(const std::string& file, std::string* error) {
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  if (!c) *error = Mix_GetError();  // SDL keeps errors per thread
  return c;
}

}  // namespace

struct Decoded {
  Mix_Chunk* chunk = nullptr;
  std::string error;
};

// A clip's sound, decoded in load order by one worker; the clip's first play takes it.
struct DecodeJob : Engine::QueuedJob<Decoded> {
  // Already resolved when queued, so the worker never touches the asset root state.
  std::string file;
  unsigned epoch = 0;
  Decoded Make() const {
    Decoded d;
    d.chunk = DecodeFile(file, &d.error);
    return d;
  }
  static void Free(Decoded& d) {
    if (d.chunk) Mix_FreeChunk(d.chunk);
  }
};

namespace {

Engine::JobQueue<DecodeJob>& TheDecoder() {
  // Never destroyed: clips may be freed during static destruction at exit.
  static auto* d = new Engine::JobQueue<DecodeJob>();
  return *d;
}

}  // namespace

void StopDecoding() { TheDecoder().Stop(); }

}  // namespace AudioDetail

AudioClip::AudioClip(std::string path) : _path(std::move(path)) {
  size_t slash = _path.find_last_of('/');
  // "sounds/ui/click.ogg" becomes "click"; only the last extension goes, so "a.b.wav" becomes
  // "a.b".
  _name = _path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (size_t dot = _name.find_last_of('.'); dot != std::string::npos) _name.erase(dot);
  Header h = ReadHeader(Audio::ResolveAsset(_path));
  // Written as a negation so that a NaN length is refused along with zero.
  if (h.problem || !(h.length > 0)) {
    Debug::LogWarning("audio clip '", _path, "' cannot be played (", h.problem ? h.problem : "empty", "); it stays silent");
    return;
  }
  _valid = true;
  _length = h.length;
  _frequency = h.frequency;
  _channels = h.channels;
  // Without a device the clip is still valid and has its length, which is all that silent playback
  // needs.
  if (AudioDetail::DeviceOpen()) {
    _decode = std::make_shared<AudioDetail::DecodeJob>();
    _decode->file = Audio::ResolveAsset(_path);
    _decode->epoch = _deviceEpoch = AudioDetail::DeviceEpoch();
    AudioDetail::TheDecoder().Queue(_decode);
  }
}

AudioClip::~AudioClip() {
  // The result of a job still held here will not be taken by anyone, so the queue is told to let
  // go of it.
  if (_decode) AudioDetail::TheDecoder().Drop(*_decode);
  if (_chunk) Mix_FreeChunk(_chunk);
}

Mix_Chunk* AudioClip::DeviceChunk() {
  if (!_valid || !AudioDetail::DeviceOpen()) return nullptr;
  if (_deviceEpoch != AudioDetail::DeviceEpoch()) {
    // Decoded for another device (or none yet).
    if (_chunk) Mix_FreeChunk(_chunk);
    _chunk = nullptr;
    // A decode that failed for the earlier device gets one new attempt on this one.
    _deviceTried = false;
    _deviceEpoch = AudioDetail::DeviceEpoch();
  }
  if (!_chunk && !_deviceTried) {
    // One attempt per device: a file that fails is not decoded and logged again at each play.
    _deviceTried = true;
    std::string error;
    if (_decode && _decode->epoch == _deviceEpoch) {
      AudioDetail::Decoded d = AudioDetail::TheDecoder().Take(*_decode);
      _chunk = d.chunk;
      error = std::move(d.error);
    } else
      _chunk = AudioDetail::DecodeFile(Audio::ResolveAsset(_path), &error);
    if (_decode) AudioDetail::TheDecoder().Drop(*_decode);  // taken or of another device
    _decode.reset();
    // The length stays the header's (the decoded sound agrees to a millisecond), so it
    // does not change when a clip is first played.
    if (!_chunk) Debug::LogWarning("audio clip '", _path, "' cannot be decoded (", error, "); it stays silent");
  }
  return _chunk;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  auto& cache = Cache();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  auto clip = std::make_shared<AudioClip>(path);
  // Clips that failed to load are cached too, which keeps their warning to one per path until the
  // cache is cleared.
  cache.emplace(path, clip);
  return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace Engine
