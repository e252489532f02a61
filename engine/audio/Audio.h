#pragma once
// The sound system. Install opens the audio device, or, headless (or when no device can
// be opened), a silent device: nothing is heard, but everything else behaves the same,
// sources stay playing for their clip's length. Every play is recorded either way, so
// tests and replays can check what was heard. While Application::suspended (window
// hidden or minimised) every sound is paused and no sound time passes.
#include <cstddef>
#include <string>
#include <vector>

namespace Engine {

struct AudioPlayRecord {
  std::string clip;    // the path it was loaded by
  float volume = 0;    // what reached the mix: source volume × one-shot scale × group gain, 0 when muted
  float pitch = 1;
  std::string source;  // the name of the source's object
  bool oneShot = false;
  bool loop = false;
  float time = 0;      // Time::time when it started
  int frame = 0;       // Time::frameCount when it started
};

struct Audio {
  // Idempotent. Headless is decided from Application::options.headless at the first call
  // (and again after Shutdown).
  static void Install();
  // Stops every sound and closes the device; call before SDL_Quit.
  static void Shutdown();
  static bool HasDevice();

  static const std::vector<AudioPlayRecord>& Recorded();
  static void ClearRecorded();
  static inline size_t recordCapacity = 10000;  // the oldest records go first

  // The folder asset paths are relative to: THUMPEROO_ASSETS when set, else an "assets"
  // folder next to the executable or one level up, else the source tree's.
  static std::string AssetRoot();
  static void SetAssetRoot(const std::string& root);  // empty goes back to the search
  static std::string ResolveAsset(const std::string& path);

  // Device channels busy right now (0 on the silent device); for diagnostics and tests.
  static int DeviceChannelsPlaying();
};

}  // namespace Engine
