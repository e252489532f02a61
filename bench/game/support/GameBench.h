#pragma once
// The real game scene for the game benchmarks: booted once per process, headless and
// seeded at 1280x720, and the loads they put on it (guns held on the character, sweets
// resting on the floor, the rack's fetters out). Header only: each benchmark program is
// one source file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/firearms/GunScene.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/services/Pool.h"
#include "engine/services/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Boot.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/items/explosives/CandyTemplates.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffManager.h"
#include "game/ui/ItemBarScript.h"
#include "game/ui/UIManager.h"

namespace GameBench {

using namespace Engine;
using namespace Thumperoo;
using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline void Frame() { Application::RunFrame(kFrameTime); }
inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}
// The script clock: game time since start, unscaled.
inline float Now() { return Time::unscaledTime; }

// The render phase of each frame, timed in two parts once installed: "fx" up to where the
// particles and trails have advanced (order -200), "draw" from there to its end (the UI
// draw list and the drawing passes, which a headless bench skips but for the list).
struct RenderClock {
  Clock::time_point start, mark;
  double fx = 0, draw = 0;
  void Install() {
    Application::AddHook(FramePhase::Render, [this] { start = Clock::now(); }, INT_MIN);
    Application::AddHook(FramePhase::Render, [this] {
      mark = Clock::now();
      fx += Seconds(mark - start);
    }, -200);
    Application::AddHook(FramePhase::Render, [this] { draw += Seconds(Clock::now() - mark); }, INT_MAX);
  }
};

// The preference file of the run, in a fresh directory removed by Shutdown.
inline std::filesystem::path& DataDir() {
  static std::filesystem::path dir;
  return dir;
}

// The character, its hit points and the five guns: the gun benches' scene (GunScene.cpp is
// built into every program that includes this).
using Thumperoo::GunScene::Character;
using Thumperoo::GunScene::HeldGun;
using Thumperoo::GunScene::HoldTriggers;
using Thumperoo::GunScene::PutAway;
using Thumperoo::GunScene::RefillHitPoints;
using Thumperoo::GunScene::SpawnGuns;
using Thumperoo::GunScene::Torso;

// The game booted up to its first room frame (the bar started, the loading screen
// gone). `drawEveryFrame` false skips drawing as the headless app does.
inline bool Boot(bool drawEveryFrame) {
  static int state = 0;  // 0 not yet, 1 up, -1 failed
  if (state != 0) return state > 0;
  state = -1;
  Application::options.headless = true;
  Application::options.seed = 1;
  Application::options.seedGiven = true;
  DataDir() = std::filesystem::temp_directory_path() / ("thumperoo-game-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(DataDir());
  std::filesystem::create_directories(DataDir());
  Prefs::SetDirectory(DataDir().string());
  if (!Graphics::InitHeadless(1280, 720)) return false;
  Graphics::skipUnwatchedFrames = !drawEveryFrame;
  Random::InitState(1);
  InstallPlatform();
  BootGame();
  for (int i = 0; i < 1200; ++i) {
    Frame();
    if (Thumperoo::GunScene::Ready()) {
      state = 1;
      return true;
    }
  }
  return false;
}

inline void Shutdown() {
  Prefs::Shutdown();
  Graphics::Shutdown();
  if (!DataDir().empty()) std::filesystem::remove_all(DataDir());
}

// Plays script lines (each "DT command ...", DT in seconds from now) through the real
// bar and touches, then runs `seconds` more frames.
inline void Play(const std::vector<std::pair<float, std::string>>& lines, float seconds) {
  std::string text;
  const float t0 = Now();
  for (auto& [dt, what] : lines) {
    char at[32];
    std::snprintf(at, sizeof at, "%.4f ", t0 + dt);
    text += at + what + "\n";
  }
  ItemBarScript::LoadScript(text);
  Frames(static_cast<int>(std::lround(seconds * 60.0f)));
}

// Every item object back to its pool (guns, bullets, sweets, fetters), as the recycle
// bin clears the room.
inline void ClearRoom() {
  StuffManager::ClearStuffs(nullptr);
  Frames(90);
}

// ---- sweets and fetters

// The floor's top in world units (the room's floor lies on the bar's top edge).
inline float FloorTop() {
  Camera* cam = Camera::Main();
  const float size = cam ? cam->orthographicSize : 5.0f;
  const Vector3 c = cam ? cam->transform()->Position() : Vector3();
  return c.y - size + 2 * size * 200.0f / 1080.0f;
}

// `count` sweets from their real template, dropped in a loose column at world x
// `atX` (clear of the character's mouth) and left to settle into a pile.
inline std::vector<Ref<GameObject>> DropSweets(int count, float atX, float settleSeconds = 4) {
  std::vector<Ref<GameObject>> out;
  const float floor = FloorTop();
  for (int i = 0; i < count; ++i) {
    const float jitter = static_cast<float>((i * 7) % 5 - 2) * 0.09f;
    out.emplace_back(Stuff::Spawn(CandyTemplates::Candy(), {atX + jitter, floor + 0.4f + 0.46f * i, 0}));
  }
  Frames(static_cast<int>(settleSeconds * 60));
  return out;
}

inline int CountLive(const std::vector<Ref<GameObject>>& objects) {
  int n = 0;
  for (auto& r : objects)
    if (GameObject* g = r.Get(); g && g->ActiveInHierarchy()) ++n;
  return n;
}

// The rack picked on the real bar and a fetter brought out in each corner of the room.
inline void BringFetters() {
  Play({{0.0f, "select rack"},
        {1.0f, "down 0 0.12 0.80"}, {1.05f, "up 0"},
        {1.2f, "down 0 0.70 0.85"}, {1.25f, "up 0"},
        {1.4f, "down 0 0.18 0.45"}, {1.45f, "up 0"},
        {1.6f, "down 0 0.82 0.45"}, {1.65f, "up 0"}},
       4.0f);
}

}  // namespace GameBench
