// What two hand saws cutting the character cost a frame of the real game scene, against
// the idle scene (the character hanging on its ropes, the bar up) in the same run.
//
// The game is booted once, headless and seeded, with drawing skipped as the headless app
// skips it. The frame is timed whole and its render phase apart, so logic plus physics
// (input, behaviours, routines, tweens, physics steps and their contacts, destroys, end of
// frame) is the frame less the render phase; what the render phase still does with
// drawing skipped (particles and trails advance, the UI draw list) is reported beside it.
//
// Each iteration: the scene settles, `kFrames` idle frames are timed, then the two saws of
// TwoSawsCutting.h are pressed into the character and held there for `kFrames` frames
// (10 s of game time): they grind, spray sparks and slice the pieces they touch. The
// character's hit points are refilled before every frame, idle or not, so every slice
// takes the whole wound, voice and state path but the character never dies (a dead one
// would change what every later cut does; "deaths" says if one slipped through).
//
// Heap allocations are counted by replacing this program's global operator new, switched
// on only around the timed frames; the first seconds of cutting are played untimed first,
// so the pools of saws and sparks have grown to their working size ("steady use").
//
// Counters, per frame: idle_us and saws_us (logic plus physics, microseconds), ratio =
// saws_us / idle_us, frame_ratio the same for whole frames, idle_fx_us, saws_fx_us,
// idle_ui_us, saws_ui_us; idle_allocs and saws_allocs (heap allocations per frame); cuts
// (slices a second), peak_sparks (spark sprays alive at once), deaths, log_errors.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/game/saws/TwoSawsCutting.h"
#include "bench/game/support/CountedAllocations.h"
#include "bench/game/support/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/services/Prefs.h"
#include "game/frame/Boot.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/items/saws/SawTemplates.h"
#include "game/ui/UIManager.h"

using BenchAllocations::allocations;
using BenchAllocations::counting;

using namespace Engine;
using namespace Thumperoo;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 600;        // 10 s of game time
constexpr int kSettleFrames = 240;  // sparks are gone and the character hangs still after 4 s

GameBench::RenderClock renderClock;
// With --picture PREFIX: PREFIX-idle.png of the booted scene and PREFIX-saws.png a second
// into the untimed cutting, to see what is measured.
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
  int peakSparks = 0;
  Run& operator+=(const Run& r) {
    frame += r.frame;
    fx += r.fx;
    draw += r.draw;
    allocs += r.allocs;
    peakSparks = std::max(peakSparks, r.peakSparks);
    return *this;
  }
  double LogicAndPhysics() const { return frame - fx - draw; }
};

// `frames` frames of the scene, with the saws (if any) held on every one.
Run Play(TwoSawsCutting* saws, int frames) {
  Run run;
  const double fx = renderClock.fx, draw = renderClock.draw;
  for (int i = 0; i < frames; ++i) {
    RefillHitPoints();
    if (saws) saws->Hold();
    allocations = 0;
    counting = true;
    auto t0 = Clock::now();
    Frame();
    run.frame += std::chrono::duration<double>(Clock::now() - t0).count();
    counting = false;
    run.allocs += allocations;
    run.peakSparks = std::max(run.peakSparks, Pool::CountLive(SawTemplates::Sparks()));
  }
  run.fx = renderClock.fx - fx;
  run.draw = renderClock.draw - draw;
  return run;
}

void BM_TwoSawsCuttingVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  int cuts = 0, deaths = 0;
  PlonkoController* plonko = Character();
  const int hitListener = plonko->OnGetDamage.AddListener([&cuts](BodyPart*, DamageType t) {
    if (t == DamageType::BySlice) ++cuts;
  });
  const int deathListener = plonko->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
  TwoSawsCutting saws;
  // The first seconds of cutting, untimed: the pools grow to their working size.
  {
    if (!saws.SetUp()) {
      state.SkipWithError("the build has no hand saw");
      return;
    }
    Play(&saws, 60);
    if (!picture.empty()) Graphics::RequestScreenshot(picture + "-saws.png");
    Play(&saws, 120);
    saws.PutAway();
    cuts = deaths = 0;
  }
  Run idle, load;
  int errors = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Play(nullptr, kSettleFrames);
    idle += Play(nullptr, kFrames);
    if (!saws.SetUp()) {
      state.SkipWithError("the saws could not be set up");
      return;
    }
    Log::Clear();
    state.ResumeTiming();
    const Run busy = Play(&saws, kFrames);
    state.PauseTiming();
    for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
    load += busy;
    saws.PutAway();
    state.ResumeTiming();
  }
  if ((plonko = Character())) {
    plonko->OnGetDamage.RemoveListener(hitListener);
    plonko->OnPlonkoDie.RemoveListener(deathListener);
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  auto us = [frames](double seconds) { return seconds / frames * 1e6; };
  state.counters["idle_us"] = us(idle.LogicAndPhysics());
  state.counters["saws_us"] = us(load.LogicAndPhysics());
  state.counters["ratio"] = idle.LogicAndPhysics() > 0 ? load.LogicAndPhysics() / idle.LogicAndPhysics() : 0;
  state.counters["frame_ratio"] = idle.frame > 0 ? load.frame / idle.frame : 0;
  state.counters["idle_fx_us"] = us(idle.fx);
  state.counters["saws_fx_us"] = us(load.fx);
  state.counters["idle_ui_us"] = us(idle.draw);
  state.counters["saws_ui_us"] = us(load.draw);
  state.counters["idle_allocs"] = static_cast<double>(idle.allocs) / frames;
  state.counters["saws_allocs"] = static_cast<double>(load.allocs) / frames;
  state.counters["cuts"] = cuts / (frames * kFrameTime);
  state.counters["peak_sparks"] = load.peakSparks;
  state.counters["deaths"] = deaths;
  state.counters["log_errors"] = errors;
}
BENCHMARK(BM_TwoSawsCuttingVersusIdleScene)->Iterations(5)->Unit(benchmark::kMillisecond);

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
