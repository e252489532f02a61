// What the magic items cost a frame of the real game scene at their busiest, against the
// idle scene (the character hanging on its ropes, the bar up) in the same run:
//
//   - the book of dark arts open and read, the room dark and its music on, a spell clip
//     playing on the character all the time (one after another, with the spell's fire)
//     while a finger traces round the symbol of the spread (world pointer raycasts,
//     point enter and exit, lines);
//   - the voodoo doll binding the character, a needle out, and a finger pulling the
//     doll's head round and round (the head's joint aimed every frame, the thread, the
//     drag sound).
//
// The game is booted once, headless and seeded, with drawing skipped as the headless app
// skips it. The frame is timed whole and its render phase in two parts, so that logic
// plus physics is the frame less the render phase; "fx" is the particles and trails the
// render phase still advances, "ui" the UI draw list it builds. Heap allocations are
// counted over the measured frames by replacing the global operator new of this program.
// The character's hit points are refilled before every frame, so nothing dies.
//
// Counters, per frame: idle_us and load_us (logic plus physics, microseconds), ratio =
// load_us / idle_us, idle_fx_us, load_fx_us, idle_allocs and load_allocs (heap
// allocations a frame), deaths, log_errors.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/support/CountedAllocations.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Prefs.h"
#include "engine/services/Container.h"
#include "game/ads/AppLovinAds.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Boot.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/items/framework/StuffManager.h"
#include "game/items/magic/BookOfTheDarkArt.h"
#include "game/items/magic/DarkSpell.h"
#include "game/items/magic/DrawPatternController.h"
#include "game/items/magic/PageCurlBook.h"
#include "game/items/magic/VodooDoll.h"
#include "game/items/magic/VodooDollRegions.h"
#include "game/ui/ItemBarScript.h"
#include "game/ui/UIManager.h"

using BenchAllocations::allocations;
using BenchAllocations::counting;

using namespace Engine;
using namespace Thumperoo;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 600;  // 10 s of game time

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
std::string picture;  // --picture PREFIX: PREFIX-book.png and PREFIX-doll.png of the load
std::filesystem::path dataDir;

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
void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    RefillHitPoints();
    Frame();
  }
}

bool Boot() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  Application::options.headless = true;
  Application::options.seed = 1;
  Application::options.seedGiven = true;
  dataDir = std::filesystem::temp_directory_path() / ("thumperoo-magic-bench-" + std::to_string(::getpid()));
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

Vector2 Viewport(Vector3 w) {
  Vector3 v = Camera::Main()->WorldToViewportPoint(w);
  return {v.x, v.y};
}

// Script lines for finger 0 from `t`: down at the first point, through the rest in a
// loop for `seconds`, a move a frame.
std::string Circuit(const std::vector<Vector3>& points, float t, float seconds, int stepsPerLeg) {
  std::string s;
  char buf[96];
  Vector2 v = Viewport(points[0]);
  std::snprintf(buf, sizeof buf, "%.4f down 0 %.5f %.5f\n", t, v.x, v.y);
  s += buf;
  const float end = t + seconds;
  for (size_t leg = 0; t < end; ++leg) {
    const Vector3 a = points[leg % points.size()], b = points[(leg + 1) % points.size()];
    for (int k = 1; k <= stepsPerLeg && t < end; ++k) {
      t += kFrameTime;
      v = Viewport(a + (b - a) * (static_cast<float>(k) / static_cast<float>(stepsPerLeg)));
      std::snprintf(buf, sizeof buf, "%.4f move 0 %.5f %.5f\n", t, v.x, v.y);
      s += buf;
    }
  }
  std::snprintf(buf, sizeof buf, "%.4f up 0\n", end + kFrameTime);
  s += buf;
  return s;
}

void Select(const std::string& id) {
  // The idle runs are long: a tap after them would bring the continue screen over the bar
  // (its interval runs in real time), which is the ads' business, not what is measured.
  if (AppLovinAds* ads = Container::Project().TryResolve<AppLovinAds>()) ads->continueAdsCounter = 0;
  ItemBarScript::LoadScript(std::to_string(Time::unscaledTime) + " select " + id + "\n");
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) Frames(1);
}

template <class H>
H* HandlerOf() {
  if (StuffManager* m = StuffManager::Instance.Get())
    for (auto& h : m->stuffs)
      if (auto* found = dynamic_cast<H*>(h.Get())) return found;
  return nullptr;
}

struct Run {
  double frame = 0, fx = 0, draw = 0;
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

// `frames` frames; `each(i)` runs before frame i.
template <class Each>
Run Play(int frames, Each each) {
  Run run;
  const double fx = renderClock.fx, draw = renderClock.draw;
  for (int i = 0; i < frames; ++i) {
    RefillHitPoints();
    each(i);
    allocations = 0;
    counting = true;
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
Run Idle(int frames) {
  return Play(frames, [](int) {});
}

void Report(benchmark::State& state, const Run& idle, const Run& load, int deaths, int errors) {
  const double frames = static_cast<double>(state.iterations()) * kFrames;  // as many of each
  auto us = [frames](double seconds) { return seconds / frames * 1e6; };
  state.counters["idle_us"] = us(idle.LogicAndPhysics());
  state.counters["load_us"] = us(load.LogicAndPhysics());
  state.counters["ratio"] = idle.LogicAndPhysics() > 0 ? load.LogicAndPhysics() / idle.LogicAndPhysics() : 0;
  state.counters["idle_fx_us"] = us(idle.fx);
  state.counters["load_fx_us"] = us(load.fx);
  state.counters["idle_allocs"] = static_cast<double>(idle.allocs) / frames;
  state.counters["load_allocs"] = static_cast<double>(load.allocs) / frames;
  state.counters["deaths"] = deaths;
  state.counters["log_errors"] = errors;
}

int CountErrors() {
  int errors = 0;
  for (const LogLine& l : Log::Lines()) errors += l.level == LogLevel::Error;
  return errors;
}

// ---- the book

void BM_BookSpellsAndTracingVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  Select("ak47");
  int deaths = 0;
  PlonkoController* plonko = Character();
  const int deathListener = plonko->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
  // The idle scene first, as many runs as the load gets.
  Frames(240);
  Run idle;
  for (int64_t i = 0; i < state.max_iterations; ++i) idle += Idle(kFrames);
  Select("book");
  auto* handler = HandlerOf<BookOfTheDarkArtHandler>();
  BookOfTheDarkArt* book = handler ? handler->_book.Get() : nullptr;
  for (int i = 0; i < 600 && book && !book->Reading(); ++i) Frames(1);
  if (!book || !book->Reading()) {
    state.SkipWithError("the book did not open");
    return;
  }
  Frames(70);
  // The first inner spread, by a tap on the page corner.
  book->_book->TurnByTap(true);
  Frames(90);
  DrawPatternController* symbol = book->_currentPattern.Get();
  if (!symbol) {
    state.SkipWithError("no symbol on the spread");
    return;
  }
  std::vector<Vector3> points;
  for (auto& p : symbol->_pointControllers) points.push_back(p->transform()->Position());
  DarkSpell* spell = DarkSpell::Of(plonko);
  ParticleSystem* fire = book->_fireFX.Get();
  // A spell clip all the time, and its fire: the next one starts before the last ends
  // (so no spell's end comes, and nothing dies).
  auto cast = [spell, fire](int i) {
    if (i % 150 != 0) return;
    const int which = (i / 150) % 3;
    if (which == 0) spell->Play_Spell_01();
    if (which == 1) spell->Play_Spell_02();
    if (which == 2) spell->Play_Spell_03();
    if (fire) fire->Play();
  };
  // An untimed warm-up of the same load, so pools and caches reach their working size.
  InputScript::LoadFromString(Circuit(points, Time::unscaledTime + 0.02f, 4, 8));
  Play(240, cast);
  if (!picture.empty()) {
    Graphics::RequestScreenshot(picture + "-book.png");
    Frames(1);
  }
  Run load;
  for (auto _ : state) {
    state.PauseTiming();
    InputScript::LoadFromString(Circuit(points, Time::unscaledTime + 0.02f, kFrames * kFrameTime, 8));
    Log::Clear();
    state.ResumeTiming();
    load += Play(kFrames, cast);
  }
  spell->StopAnim();
  const int errors = CountErrors();
  plonko->OnPlonkoDie.RemoveListener(deathListener);
  Report(state, idle, load, deaths, errors);
  // Put away: the next case starts from the idle scene.
  Select("ak47");
  Frames(120);
}
BENCHMARK(BM_BookSpellsAndTracingVersusIdleScene)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- the doll

void BM_VoodooDollLimbPullVersusIdleScene(benchmark::State& state) {
  if (!Boot()) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  Select("ak47");
  int deaths = 0;
  PlonkoController* plonko = Character();
  const int deathListener = plonko->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
  Frames(240);
  Run idle;
  for (int64_t i = 0; i < state.max_iterations; ++i) idle += Idle(kFrames);
  Select("voodoo_doll");
  auto* handler = HandlerOf<VodooDollHandler>();
  VodooDoll* doll = handler ? handler->vodooDoll.Get() : nullptr;
  // Bound, faded in, a needle out.
  for (int i = 0; i < 900 && doll && !doll->hasActiveNeedle; ++i) Frames(1);
  if (!doll || !doll->hasActiveNeedle) {
    state.SkipWithError("the doll did not get going");
    return;
  }
  Transform* head = nullptr;
  for (VodooDollDragListener* l : doll->GetComponentsInChildren<VodooDollDragListener>(true))
    if (l->vodooPart == VodooPart::Head) head = l->target.Get();
  if (!head) {
    state.SkipWithError("the doll has no head");
    return;
  }
  // The finger pulls the doll's head out and round in a loop above the doll.
  const Vector3 c = head->Position();
  std::vector<Vector3> loop;
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 0.785398f;
    loop.push_back(c + Vector3{0.9f * std::cos(a), 0.5f + 0.5f * std::sin(a), 0});
  }
  loop.insert(loop.begin(), c);
  InputScript::LoadFromString(Circuit(loop, Time::unscaledTime + 0.02f, 4, 10));
  Play(120, [](int) {});
  if (!picture.empty()) {
    Graphics::RequestScreenshot(picture + "-doll.png");
    Frames(1);
  }
  Play(120, [](int) {});
  Frames(120);  // let go: the hurt passes
  Run load;
  for (auto _ : state) {
    state.PauseTiming();
    Frames(120);
    InputScript::LoadFromString(Circuit(loop, Time::unscaledTime + 0.02f, kFrames * kFrameTime, 10));
    Log::Clear();
    state.ResumeTiming();
    load += Play(kFrames, [](int) {});
  }
  const int errors = CountErrors();
  plonko->OnPlonkoDie.RemoveListener(deathListener);
  Report(state, idle, load, deaths, errors);
}
BENCHMARK(BM_VoodooDollLimbPullVersusIdleScene)->Iterations(3)->Unit(benchmark::kMillisecond);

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
