// What a held weapon swinging through the character costs a frame of the real game scene,
// against the idle scene (the character hanging on its ropes, the bar up) in the same run.
//
// The game is booted once, headless and seeded, with drawing skipped as the headless app
// skips it. The frame is timed whole and its render phase apart, so that logic plus
// physics (input, behaviours, routines, tweens, physics steps and their contacts, destroys,
// end of frame) is the frame less the render phase; what the render phase still does with
// drawing skipped (particles and trails advance, the UI draw list is built) is reported
// beside it. Heap allocations are counted over the same frames (the global operator new of
// this program counts while a frame runs).
//
// Each iteration: the scene settles, `kFrames` idle frames are timed, then a katana is
// swung through the character for `kFrames` frames (10 s of game time), to and fro at the
// height of its hands fast enough to wound at every pass (MeleeSwing: the weapon from the
// item's own template, held by its grip as a finger holds it). The character's hit points
// are refilled before every frame, idle or not, so every hit takes the whole wound, voice
// and state path but the character never dies ("deaths" says if one slipped through).
// One untimed swing first grows the pools (blood, sounds) to their working size, as the
// first seconds of play do.
//
// Counters, per frame: idle_us and swing_us (logic plus physics, microseconds), ratio =
// swing_us / idle_us, frame_ratio the same for whole frames, idle_fx_us, swing_fx_us,
// idle_ui_us, swing_ui_us; idle_allocs and swing_allocs (heap allocations a frame);
// hits (damaging hits a second), deaths, log_errors (errors logged while swinging).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MeleeSwing.h"
#include "bench/game/support/CountedAllocations.h"
#include "bench/game/support/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/services/Prefs.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Boot.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/ui/UIManager.h"

using BenchAllocations::allocations;
using BenchAllocations::counting;

using namespace Engine;
using namespace Thumperoo;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 600;        // 10 s of game time
constexpr int kSettleFrames = 240;  // blood and sounds are over after 4 s

GameBench::RenderClock renderClock;
// With --picture PREFIX: PREFIX-idle.png of the booted scene and PREFIX-swing.png of the
// katana mid-swing in the untimed first swing, to see what is measured.
std::string picture;

using GameBench::Character;
using GameBench::Frame;
using GameBench::RefillHitPoints;

// The booted scene (GameBench::Boot), its render phase timed from here on.
bool Boot() {
  static int state = 0;  // 0 not yet, 1 up, -1 failed
  if (state != 0) return state > 0;
  state = -1;
  if (!GameBench::Boot(false)) return false;
  renderClock.Install();
  if (!picture.empty()) {
    Graphics::RequestScreenshot(picture + "-idle.png");
    Frame();
  }
  state = 1;
  return true;
}

struct Run {
  double frame = 0, fx = 0, draw = 0;  // seconds in all
  long long allocs = 0;
  Run& operator+=(const Run& r) {
    frame += r.frame;
    fx += r.fx;
    draw += r.draw;
    allocs += r.allocs;
    return *this;
  }
  double LogicAndPhysics() const { return frame - fx - draw; }
};

// `frames` frames of the scene, with the swing (if any) stepped before each.
Run Play(MeleeSwing* swing, int frames) {
  Run run;
  const double fx = renderClock.fx, draw = renderClock.draw;
  for (int i = 0; i < frames; ++i) {
    RefillHitPoints();
    if (swing) swing->Step(kFrameTime);
    auto t0 = Clock::now();
    allocations = 0;
    counting = true;
    Frame();
    counting = false;
    run.frame += std::chrono::duration<double>(Clock::now() - t0).count();
    run.allocs += allocations;
  }
  run.fx = renderClock.fx - fx;
  run.draw = renderClock.draw - draw;
  return run;
}

void BM_SwingingKatanaVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  int deaths = 0, hits = 0;
  PlonkoController* plonko = Character();
  const int deathListener = plonko->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
  MeleeSwing swing;
  {
    if (!swing.Start("katana")) {
      state.SkipWithError("the build has no katana");
      return;
    }
    Play(&swing, 60);
    if (!picture.empty()) Graphics::RequestScreenshot(picture + "-swing.png");
    Play(&swing, 120);
    swing.Stop();
    deaths = 0;
  }
  Run idle, load;
  int errors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Play(nullptr, kSettleFrames);
    idle += Play(nullptr, kFrames);
    swing.Start("katana");
    Log::Clear();
    state.ResumeTiming();
    const Run busy = Play(&swing, kFrames);
    state.PauseTiming();
    for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
    hits += swing.Hits();
    load += busy;
    swing.Stop();
    state.ResumeTiming();
  }
  if ((plonko = Character())) plonko->OnPlonkoDie.RemoveListener(deathListener);
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  auto us = [frames](double seconds) { return seconds / frames * 1e6; };
  state.counters["idle_us"] = us(idle.LogicAndPhysics());
  state.counters["swing_us"] = us(load.LogicAndPhysics());
  state.counters["ratio"] = idle.LogicAndPhysics() > 0 ? load.LogicAndPhysics() / idle.LogicAndPhysics() : 0;
  state.counters["frame_ratio"] = idle.frame > 0 ? load.frame / idle.frame : 0;
  state.counters["idle_fx_us"] = us(idle.fx);
  state.counters["swing_fx_us"] = us(load.fx);
  state.counters["idle_ui_us"] = us(idle.draw);
  state.counters["swing_ui_us"] = us(load.draw);
  state.counters["idle_allocs"] = static_cast<double>(idle.allocs) / frames;
  state.counters["swing_allocs"] = static_cast<double>(load.allocs) / frames;
  state.counters["hits"] = hits / (frames * kFrameTime);
  state.counters["deaths"] = deaths;
  state.counters["log_errors"] = errors;
}
BENCHMARK(BM_SwingingKatanaVersusIdleScene)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--picture") picture = argv[i + 1];
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  GameBench::Shutdown();
  return 0;
}
