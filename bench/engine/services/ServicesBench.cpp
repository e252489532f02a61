// Spawning and despawning from a warmed pool, against building and destroying the
// same tree each time. Heap allocations are counted by replacing the global operator
// new of this executable; the counting is switched on only around the measured calls.
//   allocs_per_op  heap allocations per spawn+despawn (goal: 0)
//   ns_per_op      wall time per spawn+despawn (or build+destroy)
//   ratio          pooled ns_per_op / build-and-destroy ns_per_op, same run
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/services/Pool.h"

using namespace Engine;

namespace {
bool counting = false;
long long allocations = 0;

void* Allocate(std::size_t n) {
  if (counting) ++allocations;
  return std::malloc(n ? n : 1);
}
// Out of line, so the compiler does not pair an inlined free with operator new.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

// A typical item: a body that resets itself when enabled, with a sprite and a trail.
class Body : public Behaviour {
 public:
  float timer = 0;
  int hits = 0;
  Vector3 start;
  void OnEnable() override {
    timer = 0;
    hits = 0;
    start = transform()->Position();
  }
  void Update() override { timer += Time::deltaTime; }
};
class Part : public Behaviour {
 public:
  bool visible = false;
  void OnEnable() override { visible = true; }
  void OnDisable() override { visible = false; }
};

GameObject* BuildItem() {
  GameObject* root = GameObject::Create("Bullet");
  root->AddComponent<Body>();
  root->AddComponent<Part>();
  for (const char* name : {"Sprite", "Trail"}) GameObject::Create(name, root->transform())->AddComponent<Part>();
  return root;
}

const Template item{"Bullet", BuildItem};
double baselineNs = 0;

template <class F>
void Measure(benchmark::State& state, F&& op, double* nsOut) {
  long long allocs = 0;
  auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    allocations = 0;
    counting = true;
    op();
    counting = false;
    allocs += allocations;
  }
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
  auto n = static_cast<double>(state.iterations());
  state.counters["allocs_per_op"] = static_cast<double>(allocs) / n;
  state.counters["ns_per_op"] = ns / n;
  if (nsOut) *nsOut = ns / n;
}

void BM_BuildAndDestroyTree(benchmark::State& state) {
  Application::ResetForTests();
  Measure(
      state,
      [] {
        GameObject* g;
        {
          ObjectBuildScope scope;
          g = BuildItem();
        }
        g->transform()->SetPositionAndRotation({1, 2, 0}, Quaternion::Euler(0, 0, 30));
        Object::Destroy(g);
        Runtime::Get().ProcessDestroys();
      },
      &baselineNs);
  Application::ResetForTests();
}
BENCHMARK(BM_BuildAndDestroyTree);

void BM_PoolSpawnDespawn(benchmark::State& state) {
  Application::ResetForTests();
  Pool::Warm(item, 1);
  Pool::Despawn(Pool::Spawn(item, {0, 0, 0}));  // awake once, as a pool in play would be
  double ns = 0;
  Measure(
      state,
      [] {
        GameObject* g = Pool::Spawn(item, {1, 2, 0}, Quaternion::Euler(0, 0, 30));
        benchmark::DoNotOptimize(g);
        Pool::Despawn(g);
      },
      &ns);
  if (baselineNs > 0) state.counters["ratio"] = ns / baselineNs;
  Application::ResetForTests();
}
BENCHMARK(BM_PoolSpawnDespawn);

}  // namespace

BENCHMARK_MAIN();
