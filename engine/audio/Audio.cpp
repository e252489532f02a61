/*
 * Keeps the list of sources that have sounds, steps them once a frame, logs plays and finds asset
 * files. Install hooks Tick into the frame loop and opens the device unless running headless;
 * sources then add themselves through Track, and Tick advances them and drops the finished ones.
 * All of it shares the one System behind Sys(). Shutdown undoes the device part but leaves the
 * hooks in place, so a later Install only decides about the device again.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
struct System {
  bool hooks = false;
  bool decided = false;  // device opened or silent chosen
  bool suspended = false;
  std::vector<AudioPlayRecord> records;
  std::vector<Ref<AudioSource>> sources;
  std::string rootOverride;
  std::string searchedRoot;
};
System& Sys() {
  static System s;
  return s;
}

// Walks a copy of the list, so `fn` may start sounds, and thereby call Track, without upsetting
// the loop. References whose object is gone are skipped.
void ForEachSource(void (*fn)(AudioSource&)) {
  auto snapshot = Sys().sources;
  for (auto& r : snapshot)
    if (AudioSource* s = r.Get()) fn(*s);
}

// Once a frame in the Input phase, which also runs while suspended.
void Tick() {
  System& sys = Sys();
  const bool suspended = Application::suspended;
  if (suspended != sys.suspended) {
    // Must be stored before the refresh: Refresh asks Suspended(), which reads this field, and a
    // stale true would keep sounds paused on resume.
    sys.suspended = suspended;
    ForEachSource([](AudioSource& s) { s.Refresh(); });
  }
  if (!suspended) ForEachSource([](AudioSource& s) { s.Step(Time::unscaledDeltaTime); });
  auto& v = sys.sources;
  // Paused sources stay listed, because UnPause does not call Track and they would otherwise never
  // advance again.
  v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<AudioSource>& r) {
            AudioSource* s = r.Get();
            return !s || (!s->IsPlaying() && !s->IsPaused());
          }),
          v.end());
}
}  // namespace

namespace AudioDetail {
// Either flag counts, so a sound started after the application's flag has changed but before Tick
// has seen it begins paused.
bool Suspended() { return Sys().suspended || Application::suspended; }
void Track(AudioSource* s) {
  Ref<AudioSource> r(s);
  auto& v = Sys().sources;
  if (std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
}
void Record(AudioPlayRecord r) {
  auto& rec = Sys().records;
  if (Audio::recordCapacity == 0) return;
  // Drops the older half in one go (at 10000 records, the first 5000), so that a full log does not
  // shift on each play.
  if (rec.size() >= Audio::recordCapacity) rec.erase(rec.begin(), rec.begin() + static_cast<long>(rec.size() / 2));
  rec.push_back(std::move(r));
}
}  // namespace AudioDetail

void Audio::Install() {
  System& sys = Sys();
  if (!sys.hooks) {
    sys.hooks = true;
    Application::AddHook(FramePhase::Input, Tick, 50, true);
    Application::AddResetCallback([] {
      // Objects are gone by now, and with them their sounds.
      Sys().sources.clear();
      Sys().records.clear();
      Sys().suspended = false;
      AudioClip::ClearCache();
    });
  }
  if (sys.decided) return;
  // Set before the device is tried: each play calls Install, and a failed open must not be
  // repeated every time.
  sys.decided = true;
  if (Application::options.headless) {
    Debug::Log("audio: headless, sound is recorded but silent");
    return;
  }
  AudioDetail::OpenDevice();
}

void Audio::Shutdown() {
  System& sys = Sys();
  // Voices go first, then cached clips, so their channels and chunks are released while the mixer
  // is still open.
  ForEachSource([](AudioSource& s) { s.Stop(); });
  sys.sources.clear();
  AudioClip::ClearCache();
  AudioDetail::CloseDevice();
  sys.decided = false;
}

bool Audio::HasDevice() { return AudioDetail::DeviceOpen(); }

const std::vector<AudioPlayRecord>& Audio::Recorded() { return Sys().records; }
void Audio::ClearRecorded() { Sys().records.clear(); }

int Audio::DeviceChannelsPlaying() { return AudioDetail::PlayingChannels(); }

void Audio::SetAssetRoot(const std::string& root) { Sys().rootOverride = root; }

std::string Audio::AssetRoot() {
  System& sys = Sys();
  // The override and the environment variable are looked at on each call; only the search result
  // below is remembered.
  if (!sys.rootOverride.empty()) return sys.rootOverride;
  if (const char* env = std::getenv("THUMPEROO_ASSETS"); env && *env) return env;
  if (sys.searchedRoot.empty()) {
    namespace fs = std::filesystem;
    std::string found = THUMPEROO_SOURCE_ASSETS;
    if (char* base = SDL_GetBasePath()) {
      fs::path exe(base);
      SDL_free(base);
      std::error_code ec;
      // SDL's base path ends in a separator, so the first parent_path only strips that: "/a/b/"
      // gives "/a/b", then "/a".
      for (const fs::path& p : {exe / "assets", exe.parent_path().parent_path() / "assets"})
        if (fs::is_directory(p, ec)) {
          found = p.string();
          break;
        }
    }
    sys.searchedRoot = found;
  }
  return sys.searchedRoot;
}

std::string Audio::ResolveAsset(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::string root = AssetRoot();
  if (!root.empty() && root.back() != '/') root += '/';
  return root + path;
}

}  // namespace Engine
