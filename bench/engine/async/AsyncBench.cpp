// The cost of live routines per frame: 10,000 routines (each owned by a component on its own
// object) advanced by the real frame loop, against 10,000 behaviours with a trivial Update
// driven by the same loop. ns_per_routine is the whole frame's time divided by 10,000;
// ratio is that over the baseline's ns_per_behaviour.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/async/Routine.h"
#include "engine/core/Engine.h"

using namespace Engine;

namespace {
constexpr int kCount = 10000;
constexpr float kFrame = 1.0f / 60.0f;

class Owner : public Component {};

class Idle : public Behaviour {
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
};

Routine EveryFrame() {
  while (true) co_await NextFrame();
}

Routine CachedWait() {
  while (true) co_await Waits::Seconds(0.1f);
}

using Clock = std::chrono::steady_clock;

void BuildBehaviours() {
  Application::ResetForTests();
  for (int i = 0; i < kCount; ++i) GameObject::Create("idle")->AddComponent<Idle>();
  Application::RunFrame(kFrame);  // Start everyone
}

// ns per item per frame over `frames` frames of the current world.
double TimeFrames(int frames) {
  auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) Application::RunFrame(kFrame);
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / frames / kCount;
}

double baselineNs = 0;

// The baseline of this run; measured on the spot when the baseline benchmark was filtered out.
double Baseline() {
  if (baselineNs <= 0) {
    BuildBehaviours();
    TimeFrames(50);
    baselineNs = TimeFrames(500);
    Application::ResetForTests();
  }
  return baselineNs;
}

void BM_Baseline10000BehaviourUpdates(benchmark::State& state) {
  BuildBehaviours();
  auto t0 = Clock::now();
  for (auto _ : state) Application::RunFrame(kFrame);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                    static_cast<double>(state.iterations()) / kCount;
  baselineNs = ns;
  state.counters["ns_per_behaviour"] = ns;
  Application::ResetForTests();
}
BENCHMARK(BM_Baseline10000BehaviourUpdates);

void RunRoutines(benchmark::State& state, Routine (*make)()) {
  const double baseline = Baseline();
  Application::ResetForTests();
  Routines::Install();
  for (int i = 0; i < kCount; ++i) Routines::Start(GameObject::Create("owner")->AddComponent<Owner>(), make());
  Application::RunFrame(kFrame);
  auto t0 = Clock::now();
  for (auto _ : state) Application::RunFrame(kFrame);
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() /
                    static_cast<double>(state.iterations()) / kCount;
  state.counters["ns_per_routine"] = ns;
  state.counters["ratio"] = ns / baseline;
  state.counters["live"] = static_cast<double>(Routines::LiveCount());
  Application::ResetForTests();
}

void BM_Routines10000NextFrame(benchmark::State& state) { RunRoutines(state, EveryFrame); }
BENCHMARK(BM_Routines10000NextFrame);

void BM_Routines10000CachedWait(benchmark::State& state) { RunRoutines(state, CachedWait); }
BENCHMARK(BM_Routines10000CachedWait);
}  // namespace

BENCHMARK_MAIN();
