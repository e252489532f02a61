// 10,000 live move tweens advanced per frame, against a plain loop that moves the same
// transforms with the same eased, ping-ponging lerp. ns_per_tween is the tween pass's
// cost per tween; ratio is that over the plain loop's cost per transform.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {
constexpr int kTweens = 10000;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kDuration = 1.0f;

std::vector<Transform*> MakeTransforms() {
  std::vector<Transform*> out;
  out.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    Transform* t = GameObject::Create("moved")->transform();
    t->SetPosition({static_cast<float>(i % 100), static_cast<float>(i / 100), 0});
    out.push_back(t);
  }
  return out;
}

struct PlainMove {
  Transform* t;
  Vector3 from, to;
};

// What a hand-written mover would do each frame: advance, ping-pong, ease, lerp, write.
void PlainFrame(std::vector<PlainMove>& moves, double& elapsed) {
  elapsed += kDt;
  auto pass = static_cast<long long>(elapsed / kDuration);
  float u = static_cast<float>(elapsed - static_cast<double>(pass) * kDuration) / kDuration;
  if (pass & 1) u = 1.0f - u;
  for (PlainMove& m : moves) {
    float e = EaseValue(Ease::OutQuad, u);
    m.t->SetPosition(m.from + (m.to - m.from) * e);
  }
  benchmark::ClobberMemory();
}

double PlainNsPerTransform(std::vector<PlainMove>& moves, int frames) {
  double elapsed = 0;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) PlainFrame(moves, elapsed);
  std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / (static_cast<double>(frames) * kTweens);
}

std::vector<PlainMove> PlainMoves(const std::vector<Transform*>& ts) {
  std::vector<PlainMove> moves;
  for (Transform* t : ts) moves.push_back({t, t->Position(), t->Position() + Vector3(3, 1, 0)});
  return moves;
}

void BM_TweenPass10kMoves(benchmark::State& state) {
  Application::ResetForTests();
  Tweens::Install();
  std::vector<Transform*> ts = MakeTransforms();
  for (Transform* t : ts)
    Tweens::Move(t, t->Position() + Vector3(3, 1, 0), kDuration).WithLoops(-1, LoopMode::PingPong);
  Time::BeginFrame(kDt);
  Tweens::Update();  // every tween reads its start values once
  for (auto _ : state) {
    Time::BeginFrame(kDt);
    Tweens::Update();
  }
  double ns = 0;
  {
    // Same transforms, same work by hand, timed in this run for the ratio.
    auto start = std::chrono::steady_clock::now();
    constexpr int kFrames = 200;
    for (int f = 0; f < kFrames; ++f) {
      Time::BeginFrame(kDt);
      Tweens::Update();
    }
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    ns = spent.count() / (static_cast<double>(kFrames) * kTweens);
  }
  std::vector<PlainMove> moves = PlainMoves(ts);
  double plain = PlainNsPerTransform(moves, 200);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ratio"] = ns / plain;
  state.counters["plain_ns"] = plain;
  if (Tweens::LiveCount() != kTweens) state.SkipWithError("tweens died during the run");
  Application::ResetForTests();
}
BENCHMARK(BM_TweenPass10kMoves)->Unit(benchmark::kMicrosecond);

void BM_Baseline10kPlainLerps(benchmark::State& state) {
  Application::ResetForTests();
  std::vector<Transform*> ts = MakeTransforms();
  std::vector<PlainMove> moves = PlainMoves(ts);
  double elapsed = 0;
  for (auto _ : state) PlainFrame(moves, elapsed);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Application::ResetForTests();
}
BENCHMARK(BM_Baseline10kPlainLerps)->Unit(benchmark::kMicrosecond);

void BM_FullFrame10kMoves(benchmark::State& state) {
  // The same tweens through the whole frame loop, as the game runs them.
  Application::ResetForTests();
  Tweens::Install();
  for (Transform* t : MakeTransforms())
    Tweens::Move(t, t->Position() + Vector3(3, 1, 0), kDuration).WithLoops(-1, LoopMode::PingPong);
  Application::RunFrame(kDt);
  for (auto _ : state) Application::RunFrame(kDt);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Application::ResetForTests();
}
BENCHMARK(BM_FullFrame10kMoves)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
