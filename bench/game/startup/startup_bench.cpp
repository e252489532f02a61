// Start in a window: from process start to the first frame that shows the room (the
// game scene built, its bar started, the loading screen faded away), as a window start
// does it (a 1280x720 window drawn by the software renderer on SDL's dummy video driver,
// the audio device open on SDL's dummy audio driver, 60 frames a second), against the
// same start with only its designed waits (the ad stand-in's delay, the scene load's
// frames, the fade) left: nothing drawn and no audio device, so no picture is rasterised
// and no sound decoded.
//
// Each start is a fresh process (this program run again with --start), so nothing is
// cached in memory between them: cold_start_s starts with an empty data folder, warm
// starts reuse the folder the cold one left (what every start after the first finds).
// Counters, in seconds, means over the rounds: window_start_s (warm), cold_start_s,
// waits_only_s; ratio = window_start_s / waits_only_s; designed_waits_s (the ad delay plus
// the fade as set); beyond_waits_s = window_start_s - designed_waits_s, and its worst
// round beyond_waits_max_s; longest_frame_ms and cold_longest_frame_ms, the longest frame
// of any warm or cold start (the loading screen stalls while it runs).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "game/ads/AppLovinAds.h"
#include "game/frame/Boot.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/ui/UIManager.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// ---- the started process

// Runs the game as the app's window start does; prints "room <ns>" at the first room frame.
int StartChild(bool waitsOnly, const std::string& dataDir) {
  using namespace Engine;
  AppOptions& options = Application::options;
  options.dataDir = dataDir;
  std::string why;
  if (!Window::Open(WindowOptions{}, &why)) {
    std::fprintf(stderr, "startup_bench: no window: %s\n", why.c_str());
    return 1;
  }
  Application::targetFrameRate = 60;
  Window::AddEventListener(Input::HandleSdlEvent);
  // The waits only: nothing drawn (no picture rasterised) and the silent audio device.
  if (waitsOnly) Graphics::skipUnwatchedFrames = true;
  Thumperoo::InstallPlatform();
  Thumperoo::BootGame();
  // A frame's work, from its first hook to its last (not the wait for the next frame).
  int64_t room = 0, longest = 0, frameStart = Now();
  Application::AddHook(FramePhase::Input, [&frameStart] { frameStart = Now(); }, -100000);
  Application::AddHook(FramePhase::EndOfFrame, [&] { longest = std::max(longest, Now() - frameStart); }, 999);
  Application::AddHook(FramePhase::EndOfFrame, [&room] {
    if (room) return;
    Thumperoo::UIManager* bar = Thumperoo::UIManager::Instance.Get();
    if (bar && bar->HasStarted() && !FindObjectOfType<Thumperoo::LoadingScreen>()) {
      room = Now();
      Application::Quit();
    }
  }, 1000);
  options.frames = 60 * 30;
  Application::Run();
  Audio::Shutdown();
  Graphics::Shutdown();
  Window::Close();
  SDL_Quit();
  if (!room) return 1;
  std::printf("room %lld\nlongest %lld\n", static_cast<long long>(room), static_cast<long long>(longest));
  return 0;
}

// ---- the measuring process

std::string self;

// Seconds from spawning a start to its first room frame (and its longest frame); negative
// when it failed.
double Start(bool waitsOnly, const fs::path& dataDir, double* longestFrame = nullptr) {
  std::string out = (dataDir / "start.out").string();
  std::vector<std::string> args = {self, "--start", waitsOnly ? "waits" : "window", dataDir.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The same drivers whatever the caller's environment: a window without a display.
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", waitsOnly ? "SDL_AUDIODRIVER=none" : "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) && std::strncmp(*e, "SDL_AUDIODRIVER=", 16)) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int64_t started = Now();
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  FILE* f = std::fopen(out.c_str(), "r");
  if (!f) return -1;
  long long room = 0, longest = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "room %lld", &room) != 1) std::sscanf(line, "longest %lld", &longest);
  std::fclose(f);
  if (longestFrame) *longestFrame = static_cast<double>(longest) * 1e-9;
  return room > started ? static_cast<double>(room - started) * 1e-9 : -1;
}

void BM_StartInAWindow(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("thumperoo-startup-bench-" + std::to_string(::getpid()));
  double window = 0, cold = 0, waits = 0, worstBeyond = 0, longest = 0, coldLongest = 0;
  int rounds = 0;
  const double designed = Thumperoo::AppLovinAds::settings.initDelay + Thumperoo::LoadingScreen::fadeDuration;
  for (auto _ : state) {
    const fs::path dir = root / std::to_string(rounds);
    fs::remove_all(dir);
    fs::create_directories(dir);
    double cl = 0, wl = 0;
    const double c = Start(false, dir, &cl);  // an empty data folder
    const double w = Start(false, dir, &wl);  // what the first start left there
    const fs::path bare = root / (std::to_string(rounds) + "-waits");
    fs::create_directories(bare);
    const double o = Start(true, bare);
    if (c < 0 || w < 0 || o < 0) {
      state.SkipWithError("a start did not reach the room");
      break;
    }
    cold += c;
    window += w;
    longest = std::max(longest, wl);
    coldLongest = std::max(coldLongest, cl);
    waits += o;
    worstBeyond = std::max(worstBeyond, w - designed);
    ++rounds;
  }
  fs::remove_all(root);
  if (rounds == 0) return;
  const double n = rounds;
  state.counters["window_start_s"] = window / n;
  state.counters["cold_start_s"] = cold / n;
  state.counters["waits_only_s"] = waits / n;
  state.counters["ratio"] = window / waits;
  state.counters["designed_waits_s"] = designed;
  state.counters["beyond_waits_s"] = window / n - designed;
  state.counters["beyond_waits_max_s"] = worstBeyond;
  state.counters["longest_frame_ms"] = longest * 1e3;
  state.counters["cold_longest_frame_ms"] = coldLongest * 1e3;
}
BENCHMARK(BM_StartInAWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--start") return StartChild(std::string(argv[2]) == "waits", argv[3]);
  self = fs::canonical("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
