// The frame loop's own cost: 1,000 idle behaviours against a plain loop of the same
// virtual calls, so the figure is the loop's overhead per behaviour.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"

using namespace Engine;

namespace {
class Idle : public Behaviour {
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
};

struct PlainIdle {
  virtual ~PlainIdle() = default;
  virtual void Update() { benchmark::DoNotOptimize(this); }
};

constexpr int kBehaviours = 1000;

void BM_FrameLoop1000Idle(benchmark::State& state) {
  Application::ResetForTests();
  for (int i = 0; i < kBehaviours; ++i) GameObject::Create("idle")->AddComponent<Idle>();
  Application::RunFrame(1.0f / 60.0f);  // Start everyone
  for (auto _ : state) Application::RunFrame(1.0f / 60.0f);
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBehaviours, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Application::ResetForTests();
}
BENCHMARK(BM_FrameLoop1000Idle);

void BM_Baseline1000VirtualUpdates(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainIdle>> v;
  for (int i = 0; i < kBehaviours; ++i) v.push_back(std::make_unique<PlainIdle>());
  for (auto _ : state)
    for (int pass = 0; pass < 3; ++pass)  // Update, LateUpdate and one FixedUpdate a frame
      for (auto& p : v) p->Update();
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBehaviours, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Baseline1000VirtualUpdates);
}  // namespace

BENCHMARK_MAIN();
