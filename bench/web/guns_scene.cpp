// The five-gun scene in the browser: the page's frames with five guns firing at the
// character against the idle room, as bench/game/firearms/guns_bench measures them on the
// desktop. Built by `make web-bench` into build/web/bench.html; tools/web/measure.mjs
// opens it in headless Chromium.
//
// Once the game scene is up: 240 frames to settle, 600 idle frames, then the five guns
// held for 600 frames (10 s of game time at 60 frames a second), all drawn at the page's
// pace ("idle", "guns"). Then the same two phases again undrawn and back to back in one
// go, 1/60 s a frame, as the desktop benchmark runs them ("idle_undrawn", "guns_undrawn"):
// the browser's clock is coarse (0.1 ms), and a whole phase timed at once is not. The
// character's hit points are refilled before every frame, idle or not, so the load stays
// the same. The figures (WebHost::FrameStats of each phase) go to the page's
// Module.benchDone with "guns_count" and "peak_bullets".
#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/web/WebHost.h"
#include "bench/game/firearms/GunScene.h"
#include "engine/core/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "engine/services/Pool.h"
#include "game/frame/Boot.h"
#include "game/frame/Platform.h"
#include "game/items/firearms/GunTemplates.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

constexpr int kSettleFrames = 240, kFrames = 600;

enum class Phase { Boot, Settle, Idle, Guns, Done };
Phase phase = Phase::Boot;
int left = 0;
std::vector<GunScene::HeldGun> guns;
nlohmann::json result;
int peakBullets = 0;

void Report() {
  result["peak_bullets"] = peakBullets;
  EM_ASM({ if (Module.benchDone) Module.benchDone(JSON.parse(UTF8ToString($0))); }, result.dump().c_str());
}

// `frames` undrawn frames back to back, with the guns held if any; the phase's figures.
nlohmann::json Undrawn(int frames) {
  Graphics::skipUnwatchedFrames = true;
  WebHost::FrameStats(true);
  const double start = emscripten_get_now();
  for (int i = 0; i < frames; ++i) {
    GunScene::RefillHitPoints();
    GunScene::HoldTriggers(guns);
    Application::RunFrame(Application::headlessFrameTime);
    peakBullets = std::max(peakBullets, GunTemplates::LiveShots(GunTemplates::Bullet()));
  }
  const double spent = emscripten_get_now() - start;
  Graphics::skipUnwatchedFrames = false;
  auto stats = nlohmann::json::parse(WebHost::FrameStats(true));
  stats["frames"] = frames;
  stats["frameMs"] = spent;
  stats["ms"] = spent;
  return stats;
}

// Between two of the page's frames, never inside one.
void UndrawnPhases(void*) {
  for (int i = 0; i < kSettleFrames; ++i) {
    GunScene::RefillHitPoints();
    Application::RunFrame(Application::headlessFrameTime);
  }
  result["idle_undrawn"] = Undrawn(kFrames);
  guns = GunScene::SpawnGuns();
  result["guns_undrawn"] = Undrawn(kFrames);
  GunScene::PutAway(guns);
  Report();
}

// First in each of the page's frames, as the desktop benchmark does before it runs one.
void Step() {
  switch (phase) {
    case Phase::Boot:
      if (!GunScene::Ready()) return;
      phase = Phase::Settle;
      left = kSettleFrames;
      return;
    case Phase::Settle:
      GunScene::RefillHitPoints();
      if (--left > 0) return;
      WebHost::FrameStats(true);
      phase = Phase::Idle;
      left = kFrames;
      return;
    case Phase::Idle:
      GunScene::RefillHitPoints();
      if (--left > 0) return;
      result["idle"] = nlohmann::json::parse(WebHost::FrameStats(true));
      guns = GunScene::SpawnGuns();
      result["guns_count"] = guns.size();
      phase = Phase::Guns;
      left = kFrames;
      [[fallthrough]];
    case Phase::Guns:
      GunScene::RefillHitPoints();
      GunScene::HoldTriggers(guns);
      peakBullets = std::max(peakBullets, GunTemplates::LiveShots(GunTemplates::Bullet()));
      if (--left > 0) return;
      result["guns"] = nlohmann::json::parse(WebHost::FrameStats(true));
      GunScene::PutAway(guns);
      phase = Phase::Done;
      emscripten_async_call(UndrawnPhases, nullptr, 0);
      return;
    case Phase::Done:
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!Application::ParseCommandLine(argc, argv, Application::options, &error)) {
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return 2;
  }
  if (!Window::Open(WindowOptions{}, &error)) {
    std::fprintf(stderr, "bench: cannot open the canvas: %s\n", error.c_str());
    return 1;
  }
  Application::targetFrameRate = 60;
  InstallPlatform();
  BootGame();
  Application::AddHook(FramePhase::Input, Step, INT_MIN, true);
  WebHost::Run(nullptr);
  return 0;
}
