// What five explosives going off in a chain cost a frame of the real game scene, against
// the idle scene (the character hanging on its ropes, the bar up) in the same run.
//
// The game is booted once, headless and seeded, with drawing skipped as the headless app
// skips it. The frame is timed whole and its render phase in two parts, so that logic
// plus physics (input, behaviours, routines, tweens, physics steps and their contacts,
// destroys, end of frame) is the frame less the render phase; what the render phase still
// does with drawing skipped is reported beside it: particles and trails advance ("fx"),
// the UI draw list is built and thrown away ("ui").
//
// Each iteration: the scene settles, `kFrames` idle frames are timed, then the chain of
// ChainScene.h is placed under the character, left to settle for a second and set off;
// the frames from the placing to `kFrames` later (the five blasts 0.25 s apart, their
// fireballs and smoke, the character swinging) are the busy ones. The character's hit
// points are refilled before every frame, idle or not: every blast still takes the whole
// wound, voice and state path, but the character never dies (a dead one changes what
// every later blast does), so each run is the same ("deaths" says if one slipped through).
//
// A second case loads the same frames with all of the blades and bombs at once: the chain
// going off while the two saws of TwoSawsCutting.h cut the character and MeleeSwing.h
// swings a katana through it (the busiest use of those families together).
//
// Heap allocations are counted by replacing the global operator new of this program,
// only around the timed frames of the iterations after the first untimed run (pools and
// caches have their working size then: steady use).
//
// Counters, per frame in microseconds: idle_us and chain_us (logic plus physics),
// idle_fx_us, chain_fx_us, idle_ui_us, chain_ui_us; ratio = chain_us / idle_us,
// frame_ratio the same for whole frames; idle_allocs and chain_allocs (heap allocations
// per frame); blasts (per run, 5 when the whole chain went off), deaths, log_errors.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChainScene.h"
#include "bench/game/melee/MeleeSwing.h"
#include "bench/game/saws/TwoSawsCutting.h"
#include "bench/game/support/CountedAllocations.h"
#include "bench/game/support/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/services/Prefs.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Boot.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/items/explosives/Blast.h"
#include "game/ui/UIManager.h"

using BenchAllocations::allocations;
using BenchAllocations::counting;

using namespace Engine;
using namespace Thumperoo;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 240;        // 4 s of game time: settle, five blasts, aftermath
constexpr int kSettleFrames = 60;   // the row comes to rest before it is set off
constexpr int kClearFrames = 300;   // smoke and the character's swing die down

GameBench::RenderClock renderClock;
// With --picture PREFIX: PREFIX-idle.png of the booted scene and PREFIX-chain.png of the
// third blast of the untimed run, to see what is measured.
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

// What else the busy frames hold besides the chain: two saws cutting and a weapon swung.
struct Blades {
  TwoSawsCutting saws;
  MeleeSwing swing;
  bool Start() { return saws.SetUp() && swing.Start("katana"); }
  void Step() {
    saws.Hold();
    swing.Step(kFrameTime);
  }
  void Stop() {
    saws.PutAway();
    swing.Stop();
  }
};

// `frames` frames of the scene; the chain (if any) is set off after kSettleFrames, the
// blades (if any) held and swung every frame.
Run Play(int frames, const std::vector<Ref<ExplodableBehavior>>* chain, bool count, int shotAt = -1,
         Blades* blades = nullptr, const char* shotName = "-chain.png") {
  Run run;
  const double fx = renderClock.fx, draw = renderClock.draw;
  for (int i = 0; i < frames; ++i) {
    if (chain && i == kSettleFrames) ExplosivesBench::SetOff(*chain);
    if (i == shotAt && !picture.empty()) Graphics::RequestScreenshot(picture + shotName);
    if (blades) blades->Step();
    RefillHitPoints();
    allocations = 0;
    counting = count;
    auto t0 = Clock::now();
    Frame();
    run.frame += std::chrono::duration<double>(Clock::now() - t0).count();
    counting = false;
    run.allocs += allocations;
  }
  run.fx = renderClock.fx - fx;
  run.draw = renderClock.draw - draw;
  return run;
}

void BM_ChainOfFiveExplosivesVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  int deaths = 0;
  PlonkoController* plonko = Character();
  const int deathListener = plonko->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
  // One untimed run first: the pools of the explosives, their blasts and the shared
  // effects grow to their working size, as they do in the first minutes of play.
  {
    auto chain = ExplosivesBench::PlaceChain();
    Play(kFrames, &chain, false, kSettleFrames + 30);
    Play(kClearFrames, nullptr, false);
    deaths = 0;
  }
  Run idle, load;
  int blasts = 0, errors = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Play(kClearFrames, nullptr, false);
    idle += Play(kFrames, nullptr, true);
    Log::Clear();
    const int before = BlastEffect::Count();
    state.ResumeTiming();
    auto chain = ExplosivesBench::PlaceChain();
    const Run busy = Play(kFrames, &chain, true);
    state.PauseTiming();
    blasts += BlastEffect::Count() - before;
    ++runs;
    for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
    load += busy;
    state.ResumeTiming();
  }
  if ((plonko = Character())) plonko->OnPlonkoDie.RemoveListener(deathListener);
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  auto us = [frames](double seconds) { return seconds / frames * 1e6; };
  state.counters["idle_us"] = us(idle.LogicAndPhysics());
  state.counters["chain_us"] = us(load.LogicAndPhysics());
  state.counters["ratio"] = idle.LogicAndPhysics() > 0 ? load.LogicAndPhysics() / idle.LogicAndPhysics() : 0;
  state.counters["idle_fx_us"] = us(idle.fx);
  state.counters["chain_fx_us"] = us(load.fx);
  state.counters["idle_ui_us"] = us(idle.draw);
  state.counters["chain_ui_us"] = us(load.draw);
  state.counters["frame_ratio"] = idle.frame > 0 ? load.frame / idle.frame : 0;
  state.counters["idle_allocs"] = static_cast<double>(idle.allocs) / frames;
  state.counters["chain_allocs"] = static_cast<double>(load.allocs) / frames;
  state.counters["blasts"] = runs > 0 ? static_cast<double>(blasts) / runs : 0;
  state.counters["deaths"] = deaths;
  state.counters["log_errors"] = errors;
}
BENCHMARK(BM_ChainOfFiveExplosivesVersusIdleScene)->Iterations(5)->Unit(benchmark::kMillisecond);

// The busiest use of the blades and bombs together: the chain of five going off while two
// saws cut the character and a katana swings through it, against the idle scene. Counters
// as above with the busy ones named busy_*, plus sweeps' damaging hits per run (hits).
void BM_BladesAndBombsVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  int deaths = 0;
  PlonkoController* plonko = Character();
  const int deathListener = plonko->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
  Blades blades;
  {
    if (!blades.Start()) {
      state.SkipWithError("the build has no hand saw or katana");
      return;
    }
    auto chain = ExplosivesBench::PlaceChain();
    Play(kFrames, &chain, false, kSettleFrames + 30, &blades, "-blades.png");
    blades.Stop();
    Play(kClearFrames, nullptr, false);
    deaths = 0;
  }
  Run idle, load;
  int blasts = 0, errors = 0, runs = 0, hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Play(kClearFrames, nullptr, false);
    idle += Play(kFrames, nullptr, true);
    Log::Clear();
    const int before = BlastEffect::Count();
    const bool started = blades.Start();
    state.ResumeTiming();
    auto chain = ExplosivesBench::PlaceChain();
    const Run busy = Play(kFrames, &chain, true, -1, started ? &blades : nullptr);
    state.PauseTiming();
    hits += blades.swing.Hits();
    blades.Stop();
    blasts += BlastEffect::Count() - before;
    ++runs;
    for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
    load += busy;
    state.ResumeTiming();
  }
  if ((plonko = Character())) plonko->OnPlonkoDie.RemoveListener(deathListener);
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  auto us = [frames](double seconds) { return seconds / frames * 1e6; };
  state.counters["idle_us"] = us(idle.LogicAndPhysics());
  state.counters["busy_us"] = us(load.LogicAndPhysics());
  state.counters["ratio"] = idle.LogicAndPhysics() > 0 ? load.LogicAndPhysics() / idle.LogicAndPhysics() : 0;
  state.counters["frame_ratio"] = idle.frame > 0 ? load.frame / idle.frame : 0;
  state.counters["idle_allocs"] = static_cast<double>(idle.allocs) / frames;
  state.counters["busy_allocs"] = static_cast<double>(load.allocs) / frames;
  state.counters["blasts"] = runs > 0 ? static_cast<double>(blasts) / runs : 0;
  state.counters["hits"] = runs > 0 ? static_cast<double>(hits) / runs : 0;
  state.counters["deaths"] = deaths;
  state.counters["log_errors"] = errors;
}
BENCHMARK(BM_BladesAndBombsVersusIdleScene)->Iterations(5)->Unit(benchmark::kMillisecond);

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
