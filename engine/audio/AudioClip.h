#pragma once
// A sound loaded from a WAV or OGG (Vorbis) file, by path relative to the assets folder
// ("sounds/ui/click.ogg"; absolute paths pass through). Loads are cached by path. A file
// that is missing or cannot be read is logged by name once and gives a clip that plays
// silence, with length 0.
#include <memory>
#include <string>

struct Mix_Chunk;

namespace Engine {

namespace AudioDetail {
struct DecodeJob;
}

class AudioClip {
 public:
  // Never null.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // Drops the cache (clips still held elsewhere stay usable).
  static void ClearCache();

  const std::string& Path() const { return _path; }
  // The file name without folder and extension.
  const std::string& Name() const { return _name; }
  float Length() const { return _length; }
  bool IsValid() const { return _valid; }
  int Frequency() const { return _frequency; }
  int Channels() const { return _channels; }

  // The decoded sound for the open device; null when there is no device or the file is
  // bad. Loading a clip only reads its header: the sound is decoded off the main thread
  // in the order clips were loaded, and the first play takes it (waiting for it while it
  // is being decoded, or decoding it itself when its turn has not come yet).
  Mix_Chunk* DeviceChunk();

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();
  // Builds a clip from its file; use Load.
  explicit AudioClip(std::string path);

 private:
  std::string _path, _name;
  float _length = 0;
  bool _valid = false;
  bool _deviceTried = false;
  int _frequency = 0, _channels = 0;
  Mix_Chunk* _chunk = nullptr;
  unsigned _deviceEpoch = 0;
  std::shared_ptr<AudioDetail::DecodeJob> _decode;  // queued for the open device
};

}  // namespace Engine
