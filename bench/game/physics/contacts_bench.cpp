// Contact delivery in the real game scene: the engine's whole physics step (transforms
// in, Box2D's step, poses out, contact callbacks to the game's listeners, joint breaks)
// against Box2D's own b2World::Step of the same world, timed inside the same steps.
//
//   BM_RestingSweets/N  N sweets resting in a pile on the floor beside the character
//                       (their colliders, triggers and listeners as the game builds
//                       them), against the same room without them
//   BM_BusyWorld        the rack's four fetters out, 12 sweets on the floor and five guns
//                       firing at the character (hit points refilled every frame)
//
// Counters, per step in microseconds: step_us (the engine's step with delivery),
// box2d_us (b2World::Step inside it), delivery_ratio = step_us / box2d_us; for the
// sweets also idle_step_us (the room without them) and us_per_sweet = (step_us -
// idle_step_us) / N, which stays flat while growth in live objects is linear.
#include <benchmark/benchmark.h>

#include "bench/game/support/GameBench.h"

using namespace GameBench;

namespace {

struct Sample {
  double step = 0, box2d = 0;
  int64_t steps = 0;
  double StepUs() const { return steps ? step / static_cast<double>(steps) * 1e6 : 0; }
  double Box2dUs() const { return steps ? box2d / static_cast<double>(steps) * 1e6 : 0; }
  Sample& operator+=(const Sample& o) {
    step += o.step;
    box2d += o.box2d;
    steps += o.steps;
    return *this;
  }
};

template <class F>
Sample Measure(int frames, F&& everyFrame) {
  Physics2D::ResetStepTimes();
  for (int i = 0; i < frames; ++i) {
    everyFrame();
    Frame();
  }
  const Physics2D::StepTimes t = Physics2D::GetStepTimes();
  return {t.stepSeconds, t.box2dSeconds, t.steps};
}

constexpr int kFrames = 300;  // 5 s of game time, 250 steps

void BM_RestingSweets(benchmark::State& state) {
  if (!Boot(false)) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  Sample idle, pile;
  int alive = 0;
  for (auto _ : state) {
    ClearRoom();
    idle += Measure(kFrames, [] { RefillHitPoints(); });
    std::vector<Ref<GameObject>> sweets = DropSweets(count, 5.6f);
    pile += Measure(kFrames, [] { RefillHitPoints(); });
    alive = CountLive(sweets);
  }
  state.counters["idle_step_us"] = idle.StepUs();
  state.counters["step_us"] = pile.StepUs();
  state.counters["box2d_us"] = pile.Box2dUs();
  state.counters["delivery_ratio"] = pile.box2d > 0 ? pile.step / pile.box2d : 0;
  state.counters["us_per_sweet"] = (pile.StepUs() - idle.StepUs()) / count;
  state.counters["sweets"] = alive;
  state.counters["contacts"] = Physics2D::ContactCount();
}
BENCHMARK(BM_RestingSweets)->Arg(8)->Arg(20)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BusyWorld(benchmark::State& state) {
  if (!Boot(false)) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  ClearRoom();
  BringFetters();
  Sample busy;
  int contacts = 0;
  for (auto _ : state) {
    std::vector<Ref<GameObject>> sweets = DropSweets(12, -5.8f);
    std::vector<HeldGun> guns = SpawnGuns();
    busy += Measure(600, [&] {
      RefillHitPoints();
      HoldTriggers(guns);
    });
    contacts = Physics2D::ContactCount();
    PutAway(guns);
    for (auto& s : sweets)
      if (GameObject* g = s.Get()) Stuff::Despawn(g);
    Frames(240);
  }
  state.counters["step_us"] = busy.StepUs();
  state.counters["box2d_us"] = busy.Box2dUs();
  state.counters["delivery_ratio"] = busy.box2d > 0 ? busy.step / busy.box2d : 0;
  state.counters["contacts"] = contacts;
}
BENCHMARK(BM_BusyWorld)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Shutdown();
  return 0;
}
