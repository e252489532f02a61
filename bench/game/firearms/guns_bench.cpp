// What five guns firing at once cost a frame of the real game scene, against the idle
// scene (the character hanging on its ropes, the bar up) in the same run.
//
// The game is booted once, headless and seeded, with drawing skipped as the headless app
// skips it (nothing is drawn or presented). The frame is timed whole and its render
// phase in two parts, so that logic plus physics (input, behaviours, routines, tweens,
// physics steps and their contacts, destroys, end of frame) is the frame less the render
// phase. What the render phase still does with drawing skipped is reported beside it:
// particles and trails advance ("fx"), the UI draw list is built and thrown away ("ui").
//
// Each iteration: the scene settles, `kFrames` idle frames are timed, then the five gun
// items' guns are spawned from their templates at free points around the character, aimed
// at its torso as their handler aims them, and held still for `kFrames` frames (10 s of
// game time): each frame every gun gets the held finger's touch, as its handler passes it
// on. One item holds at most `maxGun` guns and only one item is current, so the guns are
// spawned here instead of through the handlers; the handlers' own work per frame is a map
// walk. The character's hit points are refilled before every frame, idle or not: each hit
// still takes the whole wound, voice and state path, but the character never dies (a dead
// one stays dead and changes what every later hit does), so the load stays the same for
// the whole run ("deaths" says if one slipped through).
//
// The benchmark's time is one 10 s run of the guns, whole frames. Counters, per frame in
// microseconds: idle_us and guns_us (logic plus physics), idle_fx_us, guns_fx_us,
// idle_ui_us, guns_ui_us; ratio = guns_us / idle_us, frame_ratio the same for whole
// frames; peak_bullets (most bullets alive at once), guns (how many of the five items the
// build has), hits (bullet hits a second), deaths, log_errors (errors logged under fire).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/firearms/GunScene.h"
#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/services/Pool.h"
#include "engine/services/Prefs.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Boot.h"
#include "game/frame/Platform.h"
#include "game/items/firearms/GunTemplates.h"

using namespace Engine;
using namespace Thumperoo;
using namespace Thumperoo::GunScene;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 600;        // 10 s of game time
constexpr int kSettleFrames = 240;  // bullets, casings and bursts are gone after 4 s

// The render phase, split where the particles and trails have advanced (order -300) and
// the UI draw list (order -100) and the drawing passes are still to come.
struct RenderClock {
  Clock::time_point start, mark;
  double fx = 0, draw = 0;
  void Install() {
    Application::AddHook(FramePhase::Render, [this] { start = Clock::now(); }, INT_MIN);
    Application::AddHook(FramePhase::Render, [this] {
      mark = Clock::now();
      fx += std::chrono::duration<double>(mark - start).count();
    }, -200);
    Application::AddHook(FramePhase::Render, [this] {
      draw += std::chrono::duration<double>(Clock::now() - mark).count();
    }, INT_MAX);
  }
};
RenderClock renderClock;
// With --picture PREFIX: PREFIX-idle.png of the booted scene and PREFIX-guns.png of the
// guns a second into the untimed burst, to see what is measured.
std::string picture;

void Frame() { Application::RunFrame(kFrameTime); }

// The preference file of the run, in a fresh directory removed at exit.
std::filesystem::path dataDir;

bool Boot() {
  static int state = 0;  // 0 not yet, 1 up, -1 failed
  if (state != 0) return state > 0;
  state = -1;
  Application::options.headless = true;
  Application::options.seed = 1;
  Application::options.seedGiven = true;
  dataDir = std::filesystem::temp_directory_path() / ("thumperoo-guns-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  Prefs::SetDirectory(dataDir.string());
  if (!Graphics::InitHeadless(1280, 720)) return false;
  Graphics::skipUnwatchedFrames = true;
  Random::InitState(1);
  InstallPlatform();
  BootGame();
  for (int i = 0; i < 1200; ++i) {
    Frame();
    if (GunScene::Ready()) {
      renderClock.Install();
      if (!picture.empty()) {
        Graphics::RequestScreenshot(picture + "-idle.png");
        Frame();
      }
      state = 1;
      return true;
    }
  }
  return false;
}

struct Run {
  double frame = 0, fx = 0, draw = 0;  // seconds in all
  int peakBullets = 0;
  Run& operator+=(const Run& r) {
    frame += r.frame;
    fx += r.fx;
    draw += r.draw;
    peakBullets = std::max(peakBullets, r.peakBullets);
    return *this;
  }
  double LogicAndPhysics() const { return frame - fx - draw; }
};

// `frames` frames of the scene, with the guns (if any) held on every one.
Run Play(std::vector<HeldGun>& guns, int frames) {
  Run run;
  const double fx = renderClock.fx, draw = renderClock.draw;
  for (int i = 0; i < frames; ++i) {
    auto t0 = Clock::now();
    // Idle frames too: bullets still in flight when the guns go must not kill.
    RefillHitPoints();
    HoldTriggers(guns);
    Frame();
    run.frame += std::chrono::duration<double>(Clock::now() - t0).count();
    run.peakBullets = std::max(run.peakBullets, GunTemplates::LiveShots(GunTemplates::Bullet()));
  }
  run.fx = renderClock.fx - fx;
  run.draw = renderClock.draw - draw;
  return run;
}

void BM_FiveGunsVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  int hits = 0, deaths = 0;
  PlonkoController* plonko = Character();
  const int hitListener = plonko->OnGetDamage.AddListener([&hits](BodyPart*, DamageType) { ++hits; });
  const int deathListener = plonko->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
  std::vector<HeldGun> none;
  // One short untimed burst first: the pools of guns, bullets, casings and bursts grow
  // to their working size, as they do in the first seconds of play.
  {
    std::vector<HeldGun> guns = SpawnGuns();
    Play(guns, 60);
    if (!picture.empty()) Graphics::RequestScreenshot(picture + "-guns.png");
    Play(guns, 60);
    PutAway(guns);
    hits = deaths = 0;
  }
  Run idle, load;
  int gunCount = 0, errors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Play(none, kSettleFrames);
    idle += Play(none, kFrames);
    std::vector<HeldGun> guns = SpawnGuns();
    gunCount = static_cast<int>(guns.size());
    Log::Clear();
    state.ResumeTiming();
    const Run busy = Play(guns, kFrames);
    state.PauseTiming();
    for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
    load += busy;
    PutAway(guns);
    state.ResumeTiming();
  }
  plonko = Character();
  if (plonko) {
    plonko->OnGetDamage.RemoveListener(hitListener);
    plonko->OnPlonkoDie.RemoveListener(deathListener);
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  auto us = [frames](double seconds) { return seconds / frames * 1e6; };
  state.counters["idle_us"] = us(idle.LogicAndPhysics());
  state.counters["guns_us"] = us(load.LogicAndPhysics());
  state.counters["ratio"] = idle.LogicAndPhysics() > 0 ? load.LogicAndPhysics() / idle.LogicAndPhysics() : 0;
  state.counters["idle_fx_us"] = us(idle.fx);
  state.counters["guns_fx_us"] = us(load.fx);
  state.counters["idle_ui_us"] = us(idle.draw);
  state.counters["guns_ui_us"] = us(load.draw);
  state.counters["frame_ratio"] = idle.frame > 0 ? load.frame / idle.frame : 0;
  state.counters["peak_bullets"] = load.peakBullets;
  state.counters["guns"] = gunCount;
  state.counters["hits"] = hits / (frames * kFrameTime);
  state.counters["deaths"] = deaths;
  state.counters["log_errors"] = errors;
}
BENCHMARK(BM_FiveGunsVersusIdleScene)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--picture") picture = argv[i + 1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Prefs::Shutdown();
  Graphics::Shutdown();
  if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
  return 0;
}
