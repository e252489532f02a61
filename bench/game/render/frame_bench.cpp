// The software frame of the real game scene, drawn whole at 1280x720 headless (every
// frame drawn, as a window without a GPU draws them).
//
//   BM_BusyRun        a fresh game played through the real bar from its first room frame:
//                     a gun held on the character until it dies and the death card shows,
//                     a revive, the rack's fetters, sweets, a second gun and death. Every
//                     frame is timed whole (logic, physics and drawing): worst_ms (at
//                     worst_at_s into the run) and frames_over_16ms; first_card_ms is the
//                     frame the death card first showed in.
//   BM_BusyGameFrame  the busy scene (the four fetters out, 12 sweets, five guns firing at
//                     the character, hit points refilled every frame), drawn in blocks of
//                     frames alternately the way it is drawn now and the way it was drawn
//                     before (Graphics::softwareFrame all off: the pictures' textures RGBA32
//                     over the ARGB8888 target, every picture blended, turned ones and flat rects
//                     through the triangle filler, the UI drawn from its list every frame), in the same
//                     run. new_ms and uncached_ms are the mean whole frames of each,
//                     ratio_vs_uncached = new_ms / uncached_ms.
//
// FRAME_PICTURES=PREFIX writes PREFIX-new.png and PREFIX-uncached.png of one frame of each
// way, to see what is measured and how the two differ.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/game/support/GameBench.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Ui.h"
#include "game/ui/UIManager.h"

using namespace GameBench;

namespace {

const char* PicturePrefix() { return std::getenv("FRAME_PICTURES"); }

// Whether the death canvas is showing.
bool CardShowing() {
  UIManager* bar = UIManager::Instance.Get();
  return bar && bar->DeathCanvasShown();
}

void BM_BusyRun(benchmark::State& state) {
  if (!Boot(true)) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  double worst = 0, firstCard = 0, worstAt = 0;
  int over = 0, frames = 0;
  bool cardSeen = false;
  for (auto _ : state) {
    const float t0 = Now();
    char at[32];
    std::string script;
    auto line = [&](float t, const char* what) {
      std::snprintf(at, sizeof at, "%.3f ", t0 + t);
      script += at + std::string(what) + "\n";
    };
    line(0.5f, "select ak47");
    line(1.0f, "down 0 0.20 0.55");
    line(3.5f, "up 0");
    line(5.5f, "revive");
    line(6.5f, "select rack");
    line(7.5f, "down 0 0.12 0.80");
    line(7.55f, "up 0");
    line(7.7f, "down 0 0.82 0.45");
    line(7.75f, "up 0");
    line(8.5f, "select candy");
    for (int i = 0; i < 6; ++i) {
      line(9.0f + 0.4f * i, "down 0 0.80 0.80");
      line(9.05f + 0.4f * i, "up 0");
    }
    line(12.0f, "select m16");
    line(12.5f, "down 0 0.86 0.66");
    line(15.0f, "up 0");
    line(17.0f, "revive");
    ItemBarScript::LoadScript(script);
    for (int i = 0; i < 18 * 60; ++i) {
      const bool before = CardShowing();
      auto f0 = Clock::now();
      Frame();
      const double s = Seconds(Clock::now() - f0);
      if (s > worst) {
        worst = s;
        worstAt = (i + 1) / 60.0;
      }
      over += s > 0.016;
      ++frames;
      if (!before && CardShowing() && !cardSeen) {
        cardSeen = true;
        firstCard = s;
      }
      if (const char* prefix = PicturePrefix(); prefix && i % 120 == 119)
        Graphics::SaveScreenshot(std::string(prefix) + "-run" + std::to_string((i + 1) / 60) + "s.png");
    }
  }
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["worst_at_s"] = worstAt;
  state.counters["frames_over_16ms"] = over;
  state.counters["first_card_ms"] = firstCard * 1e3;
  state.counters["card_shown"] = cardSeen;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_BusyRun)->Iterations(1)->Unit(benchmark::kMillisecond);

// Switches every way of drawing on or off; the target's format changes with a new
// renderer (pictures are made again in the frames after it).
void DrawNewWay(bool on) {
  SoftwareFrameOptions& o = Graphics::softwareFrame;
  const bool format = o.texturesInTargetFormat != on;
  o = SoftwareFrameOptions{on, on, on, on, on};
  if (format) Graphics::InitHeadless(1280, 720);
}

void BM_BusyGameFrame(benchmark::State& state) {
  if (!Boot(true)) {
    state.SkipWithError("the game scene did not come up");
    return;
  }
  ClearRoom();
  BringFetters();
  std::vector<Ref<GameObject>> sweets = DropSweets(12, -5.8f);
  std::vector<HeldGun> guns = SpawnGuns();
  constexpr int kWarm = 30, kBlock = 120;
  double spent[2] = {0, 0}, worst = 0;
  int frames[2] = {0, 0};
  for (auto _ : state) {
    for (int block = 0; block < 10; ++block) {
      const int way = block % 2;  // 0 new, 1 as before
      DrawNewWay(way == 0);
      for (int i = 0; i < kWarm + kBlock; ++i) {
        RefillHitPoints();
        HoldTriggers(guns);
        auto t0 = Clock::now();
        Frame();
        const double s = Seconds(Clock::now() - t0);
        if (i < kWarm) continue;
        spent[way] += s;
        ++frames[way];
        if (way == 0) worst = std::max(worst, s);
      }
    }
  }
  if (const char* prefix = PicturePrefix()) {
    // The same moment drawn both ways (drawing does not advance the game).
    for (int way = 0; way < 2; ++way) {
      DrawNewWay(way == 0);
      for (int i = 0; i < 3; ++i) {
        UiDrawList::Frame().Clear();
        Ui::BuildDrawList(UiDrawList::Frame());
        Graphics::RenderFrame();
      }
      Graphics::SaveScreenshot(std::string(prefix) + (way == 0 ? "-new.png" : "-uncached.png"));
    }
  }
  DrawNewWay(true);
  PutAway(guns);
  const double fresh = spent[0] / frames[0], before = spent[1] / frames[1];
  state.counters["new_ms"] = fresh * 1e3;
  state.counters["uncached_ms"] = before * 1e3;
  state.counters["ratio_vs_uncached"] = fresh / before;
  state.counters["worst_new_ms"] = worst * 1e3;
}
BENCHMARK(BM_BusyGameFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Shutdown();
  return 0;
}
