#pragma once
// The real game scene for the game benchmarks: booted once per process, headless and
// seeded at 1280x720, and the loads they put on it (guns held on the character, sweets
// resting on the floor, the rack's fetters out). Header only: each benchmark program is
// one source file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
#include "game/items/firearms/IShootable.h"
#include "game/items/firearms/ShootableObjHandler.h"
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

// The preference file of the run, in a fresh directory removed by Shutdown.
inline std::filesystem::path& DataDir() {
  static std::filesystem::path dir;
  return dir;
}

// Found once: a search of the scene every frame would cost more than some of what is measured.
inline PlonkoController* Character() {
  static Ref<PlonkoController> character;
  if (!character) character = FindObjectOfType<PlonkoController>(true);
  return character.Get();
}

inline BodyPart* Torso() {
  PlonkoController* p = Character();
  return p ? p->Torso() : nullptr;
}

inline void RefillHitPoints() {
  if (PlonkoController* p = Character())
    for (auto& part : p->Parts())
      if (BodyPart* b = part.Get()) b->SetCurHP(b->MaxHP());
}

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
    UIManager* bar = UIManager::Instance.Get();
    if (bar && bar->HasStarted() && !FindObjectOfType<LoadingScreen>() && Torso()) {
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

// ---- guns

struct HeldGun {
  Ref<MonoBehaviour> gun;
  Touch touch;
};

// A point around the character in the room: on screen, clear of the controls and of
// every collider (where a finger would get a gun), and apart from the points taken.
inline bool FreeAt(Vector3 w, const std::vector<Vector3>& taken) {
  Camera* cam = Camera::Main();
  Vector3 v = cam->WorldToViewportPoint(w);
  if (v.x < 0.08f || v.x > 0.92f || v.y < 0.12f || v.y > 0.92f) return false;
  Vector3 s = cam->WorldToScreenPoint(w);
  if (EventSystem::RaycastUi({s.x, s.y})) return false;
  if (Physics2D::GetRayIntersection(cam->ScreenPointToRay({s.x, s.y, 0}))) return false;
  for (Vector3 t : taken)
    if ((t - w).magnitude() < 1.2f) return false;
  return true;
}

inline const char* const kGunIds[] = {"ak47", "m16", "thompson", "machine_gun", "beretta"};

// The guns of the five items the build has, spawned from their templates and aimed at
// the torso as their handlers aim them. One item holds at most `maxGun` guns and only
// one item is current, so the guns are spawned here instead of through the handlers.
inline std::vector<HeldGun> SpawnGuns() {
  std::vector<HeldGun> out;
  StuffManager* registry = StuffManager::Instance.Get();
  BodyPart* torso = Torso();
  Camera* cam = Camera::Main();
  if (!registry || !torso || !cam) return out;
  const Vector3 centre = torso->transform()->Position();
  std::vector<Vector3> taken;
  for (const char* id : kGunIds) {
    ShootableObjHandler* handler = nullptr;
    for (auto& h : registry->stuffs)
      if (h && h->id == id) handler = dynamic_cast<ShootableObjHandler*>(h.Get());
    if (!handler || !handler->gunPrefab) continue;
    // Spread the guns over the circle first, then widen it until a free point turns up.
    Vector3 at{};
    bool found = false;
    const float start = 30.0f + 72.0f * static_cast<float>(out.size());
    for (float r = 2.5f; r <= 6.0f && !found; r += 0.5f)
      for (float a = 0; a < 360.0f && !found; a += 15.0f) {
        const float rad = (start + a) * Mathf::Deg2Rad;
        at = centre + Vector3{std::cos(rad) * r, std::sin(rad) * r, 0};
        found = FreeAt(at, taken);
      }
    if (!found) continue;
    GameObject* g = Pool::Spawn(handler->gunPrefab, at, Quaternion::identity());
    auto* shootable = g ? g->GetComponent<IShootable>() : nullptr;
    auto* behaviour = dynamic_cast<MonoBehaviour*>(shootable);
    if (!behaviour) continue;
    Vector3 d = centre - at;
    d.z = 0;
    shootable->Aim(d.normalized(), 0);
    taken.push_back(at);
    Vector3 s = cam->WorldToScreenPoint(at);
    HeldGun held;
    held.gun = behaviour;
    held.touch.fingerId = static_cast<int>(out.size());
    held.touch.phase = TouchPhase::Stationary;
    held.touch.position = {s.x, s.y};
    out.push_back(held);
  }
  return out;
}

// Each gun gets the held finger's touch, as its handler passes it on.
inline void HoldTriggers(std::vector<HeldGun>& guns) {
  for (HeldGun& h : guns)
    if (auto* s = dynamic_cast<IShootable*>(h.gun.Get())) s->UpdateShooting(h.touch);
}

inline void PutAway(std::vector<HeldGun>& guns) {
  for (HeldGun& h : guns)
    if (MonoBehaviour* m = h.gun.Get()) {
      if (auto* s = dynamic_cast<IShootable*>(m)) s->StopShoot();
      Pool::Despawn(m->gameObject());
    }
  guns.clear();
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
