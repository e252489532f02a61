// What the two boss items cost a frame of the real game scene, against the idle scene
// (the character hanging on its ropes, the bar up) in the same run: the dragon's fight
// and the orbital platform's cycle with its strike.
//
// The game is booted once, headless and seeded, with drawing skipped as the headless app
// skips it. The frame is timed whole and its render phase apart, so that logic plus
// physics (input, behaviours, routines, tweens, animators, physics steps and contacts,
// destroys, end of frame) is the frame less the render phase; what the render phase
// still does with drawing skipped (particles advance, the UI draw list is built) is
// reported beside it as fx_us.
//
// The dragon's fight: the dragon is picked through the registry as the bar picks it, and
// attacks as often as it is free to, cycling strike back, ram and fire (the panel's needle
// is set on each zone in turn before the tap): its clips, hit box, breath, blows on the
// character, flashes and the panel's bars every frame. The character and the dragon get
// their health back before every frame, so nobody dies and the load stays the same.
//
// The strike: the platform is picked and runs its cycle of four rockets, the charge and
// the strike; the character is revived as soon as the strike has killed it, which takes
// the platform away and brings it back for the next cycle, as a player's revive does.
// Rockets leave the character its health (refilled before every frame) until the strike.
//
// Counters, per frame in microseconds: idle_us and load_us (logic plus physics), their
// ratio, idle_fx_us and load_fx_us; allocs_per_frame and idle_allocs_per_frame: heap
// allocations per frame (global operator new counted while timing), of the load in steady
// use and of the idle scene; attacks or strikes: what the run did; log_errors.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/game/support/CountedAllocations.h"
#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/services/Prefs.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Boot.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/items/framework/StuffManager.h"
#include "game/items/magic/Dragon.h"
#include "game/items/magic/OrbitalKinetic.h"
#include "game/items/magic/UIDragon.h"
#include "game/ui/UIManager.h"

using namespace Engine;
using namespace Thumperoo;

using BenchAllocations::allocations;
using BenchAllocations::counting;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 1200;  // 20 s of game time: a few attacks, a whole cycle
constexpr int kSettleFrames = 180;

struct RenderClock {
  Clock::time_point start;
  double fx = 0;
  void Install() {
    Application::AddHook(FramePhase::Render, [this] { start = Clock::now(); }, INT_MIN);
    Application::AddHook(FramePhase::Render, [this] {
      fx += std::chrono::duration<double>(Clock::now() - start).count();
    }, INT_MAX);
  }
};
RenderClock renderClock;

Ref<PlonkoController> character;
PlonkoController* Character() {
  if (!character) character = FindObjectOfType<PlonkoController>(true);
  return character.Get();
}

void RefillHitPoints() {
  if (PlonkoController* p = Character())
    for (auto& part : p->Parts())
      if (BodyPart* b = part.Get()) b->SetCurHP(b->MaxHP());
}

void Frame() { Application::RunFrame(kFrameTime); }

std::filesystem::path dataDir;

bool Boot() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  Application::options.headless = true;
  Application::options.seed = 1;
  Application::options.seedGiven = true;
  dataDir = std::filesystem::temp_directory_path() / ("thumperoo-bosses-bench-" + std::to_string(::getpid()));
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
    UIManager* bar = UIManager::Instance.Get();
    if (bar && bar->HasStarted() && !FindObjectOfType<LoadingScreen>() && Character()) {
      renderClock.Install();
      state = 1;
      return true;
    }
  }
  return false;
}

struct Run {
  double frame = 0, fx = 0;
  long long allocs = 0;
  double LogicAndPhysics() const { return frame - fx; }
};

// `frames` frames, `beforeFrame` run untimed before each.
template <class F>
Run Play(int frames, F&& beforeFrame) {
  Run run;
  const double fx = renderClock.fx;
  for (int i = 0; i < frames; ++i) {
    beforeFrame();
    const long long before = allocations;
    counting = true;
    auto t0 = Clock::now();
    Frame();
    run.frame += std::chrono::duration<double>(Clock::now() - t0).count();
    counting = false;
    run.allocs += allocations - before;
  }
  run.fx = renderClock.fx - fx;
  return run;
}

void Report(benchmark::State& state, const Run& idle, const Run& load, int frames, const char* name, double work,
            int errors) {
  auto us = [frames](double seconds) { return seconds / frames * 1e6; };
  state.counters["idle_us"] = us(idle.LogicAndPhysics());
  state.counters["load_us"] = us(load.LogicAndPhysics());
  state.counters["ratio"] = idle.LogicAndPhysics() > 0 ? load.LogicAndPhysics() / idle.LogicAndPhysics() : 0;
  state.counters["idle_fx_us"] = us(idle.fx);
  state.counters["load_fx_us"] = us(load.fx);
  state.counters["allocs_per_frame"] = static_cast<double>(load.allocs) / frames;
  state.counters["idle_allocs_per_frame"] = static_cast<double>(idle.allocs) / frames;
  state.counters[name] = work;
  state.counters["log_errors"] = errors;
}

int Errors() {
  int n = 0;
  for (const LogLine& l : Log::Lines()) n += l.level == LogLevel::Error;
  return n;
}

void Pick(const std::string& id) {
  if (StuffManager* m = StuffManager::Instance.Get()) m->ChangeStuff(id);
}

void Idle() {
  Pick("candy");
  if (StuffManager* m = StuffManager::Instance.Get()) {
    m->RemoveSpecialStuffs();
    m->RemoveAllStuffs(nullptr, true);
  }
}

// Before each frame of the fight: everyone's health back, and an attack whenever the
// dragon is free, the needle set on the next zone.
struct Fight {
  int next = 0;
  int attacks = 0;
  void operator()() {
    RefillHitPoints();
    Dragon* d = Dragon::Instance.Get();
    if (!d) return;
    d->currentHp = d->hp;
    UIManager* ui = UIManager::Instance.Get();
    auto* panel = ui ? dynamic_cast<UIDragon*>(ui->uIDragon.Get()) : nullptr;
    if (!panel || !d->Idle()) return;
    static const AttackType order[] = {AttackType::Attack1, AttackType::Attack2, AttackType::Attack3};
    const AttackType type = order[next++ % 3];
    auto& zones = type == AttackType::Attack1   ? panel->attack1Ranges
                  : type == AttackType::Attack2 ? panel->attack2Ranges
                                                : panel->attack3Ranges;
    if (RectTransform* z = zones.front().Get()) panel->vector->anchoredPosition.x = z->anchoredPosition.x + 2;
    Dragon::AttackPlonko();
    ++attacks;
  }
};

void BM_DragonFightVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  Run idle, load;
  Fight fight;
  int errors = 0;
  // One untimed bout first: pools and clips warm up as they do in the first seconds.
  Pick("dragon");
  Play(300, fight);
  for (auto _ : state) {
    state.PauseTiming();
    Idle();
    Play(kSettleFrames, RefillHitPoints);
    Run i = Play(kFrames, RefillHitPoints);
    idle.frame += i.frame;
    idle.fx += i.fx;
    idle.allocs += i.allocs;
    Pick("dragon");
    Play(kSettleFrames, fight);
    Log::Clear();
    state.ResumeTiming();
    Run l = Play(kFrames, fight);
    state.PauseTiming();
    errors += Errors();
    load.frame += l.frame;
    load.fx += l.fx;
    load.allocs += l.allocs;
    state.ResumeTiming();
  }
  Idle();
  const int frames = static_cast<int>(state.iterations()) * kFrames;
  Report(state, idle, load, frames, "attacks", fight.attacks, errors);
}
BENCHMARK(BM_DragonFightVersusIdleScene)->Iterations(3)->Unit(benchmark::kMillisecond);

// Before each frame of the cycle: health back until the strike, a revive once it killed.
struct Cycle {
  int strikes = 0;
  void operator()() {
    PlonkoController* p = Character();
    if (!p) return;
    if (p->IsDead()) {
      ++strikes;
      p->Reincarnate();
      return;
    }
    for (auto& h : StuffManager::Instance->stuffs)
      if (auto* k = dynamic_cast<OrbitalKineticHandler*>(h.Get()))
        if (OrbitalKinetic* ok = k->orbitalKinetic.Get(); ok && ok->strikes == 0) RefillHitPoints();
  }
};

void BM_OrbitalStrikeVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  Run idle, load;
  Cycle cycle;
  int errors = 0;
  Pick("orbital_kinetic");
  Play(300, cycle);
  for (auto _ : state) {
    state.PauseTiming();
    Idle();
    if (Character() && Character()->IsDead()) Character()->Reincarnate();
    Play(kSettleFrames, RefillHitPoints);
    Run i = Play(kFrames, RefillHitPoints);
    idle.frame += i.frame;
    idle.fx += i.fx;
    idle.allocs += i.allocs;
    Pick("orbital_kinetic");
    Log::Clear();
    state.ResumeTiming();
    Run l = Play(kFrames, cycle);
    state.PauseTiming();
    errors += Errors();
    load.frame += l.frame;
    load.fx += l.fx;
    load.allocs += l.allocs;
    state.ResumeTiming();
  }
  const int frames = static_cast<int>(state.iterations()) * kFrames;
  Report(state, idle, load, frames, "strikes", cycle.strikes, errors);
}
BENCHMARK(BM_OrbitalStrikeVersusIdleScene)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Prefs::Shutdown();
  Graphics::Shutdown();
  if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
  return 0;
}
