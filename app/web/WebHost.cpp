#include "app/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/Prefs.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Report.h"

namespace Thumperoo::WebHost {

namespace {

struct Stats {
  int frames = 0;
  double since = 0;        // page time (ms) of the last reset
  double frameMs = 0;      // inside the frame callbacks
  double renderMs = 0;     // of that, the render phase
  double renderStart = 0;  // of the frame under way
  double worstMs = 0;
};

struct Host {
  std::function<int(int)> end;
  double last = 0;      // page time (ms) of the last frame run
  bool first = true;
  bool resumed = false;  // the tab was hidden since the last frame
  bool fixedStep = false;
  bool roomAnnounced = false;
  bool running = false;  // between Run and the end of the run
  bool inFrame = false;
  bool over = false;
  Stats stats;
  std::string text;  // what the last call that returns text returned; lives until the next
};
Host& H() {
  static Host h;
  return h;
}

void Frame() {
  Host& h = H();
  if (h.over) return;
  const double now = emscripten_get_now();
  float dt = Engine::Application::headlessFrameTime;
  if (!h.fixedStep && !h.first) {
    const double elapsed = now - h.last;
    // A display faster than the frame rate the game asks for (120 Hz phones) runs every
    // other callback; the small margin keeps a 60 Hz display's jitter from skipping any.
    if (Engine::Application::targetFrameRate > 0 &&
        elapsed < 1000.0 / Engine::Application::targetFrameRate - 2.0)
      return;
    // Back from a hidden tab: go on where the game stood instead of jumping ahead.
    dt = h.resumed ? 1.0f / 60.0f : std::clamp(static_cast<float>(elapsed / 1000.0), 0.0f, 1.0f / 3.0f);
  }
  h.first = false;
  h.resumed = false;
  h.last = now;
  h.inFrame = true;
  const bool more = Engine::Application::StepRun(dt);
  h.inFrame = false;
  const double spent = emscripten_get_now() - now;
  ++h.stats.frames;
  h.stats.frameMs += spent;
  h.stats.worstMs = std::max(h.stats.worstMs, spent);
  if (!more) {
    h.over = true;
    h.running = false;
    emscripten_cancel_main_loop();
    const int code = h.end ? h.end(Engine::Application::ExitCode()) : Engine::Application::ExitCode();
    EM_ASM({ if (Module.thumperooEnded) Module.thumperooEnded($0); }, code);
  }
}

void InstallHooks() {
  using Engine::Application;
  using Engine::FramePhase;
  // The page mirrors the data directory into IndexedDB; a write that reached the
  // directory is what it waits for.
  Engine::Prefs::onFileChanged = [] { EM_ASM({ if (Module.thumperooPersist) Module.thumperooPersist(); }); };
  Application::AddHook(FramePhase::Render, [] { H().stats.renderStart = emscripten_get_now(); }, INT_MIN, true);
  Application::AddHook(FramePhase::Render, [] {
    Stats& s = H().stats;
    s.renderMs += emscripten_get_now() - s.renderStart;
  }, INT_MAX, true);
  Application::AddHook(FramePhase::EndOfFrame, [] {
    Host& h = H();
    if (h.roomAnnounced || Engine::SceneManager::GetActiveScene().name != GameDefine::GAME_SCENE) return;
    h.roomAnnounced = true;
    EM_ASM({ if (Module.thumperooRoomShown) Module.thumperooRoomShown(); });
  }, INT_MAX, true);
}

}  // namespace

void Run(std::function<int(int)> end) {
  Host& h = H();
  h.end = std::move(end);
  // As Application::Run does for it: a run independent of the display's pace.
  h.fixedStep = Engine::Application::options.Has("--fixed-step");
  h.stats.since = emscripten_get_now();
  InstallHooks();
  Engine::Application::BeginRun();
  h.running = true;
  emscripten_set_main_loop(Frame, 0, false);
  EM_ASM({ if (Module.thumperooStarted) Module.thumperooStarted(); });
}

std::string FrameStats(bool reset) {
  Stats& s = H().stats;
  const double now = emscripten_get_now();
  nlohmann::json j = {{"frames", s.frames},     {"ms", now - s.since},     {"frameMs", s.frameMs},
                      {"renderMs", s.renderMs}, {"worstMs", s.worstMs},    {"gameTime", Engine::Time::time}};
  if (reset) {
    s = Stats{};
    s.since = now;
  }
  return j.dump();
}

}  // namespace Thumperoo::WebHost

// What the page calls (thumperoo.js). Text comes back as a C string that stays valid
// until the next call returning text.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* thumperoo_report() {
  auto& h = Thumperoo::WebHost::H();
  h.text = Thumperoo::GameReport::Build().dump();
  return h.text.c_str();
}

// The tab was hidden or shown. Hidden: the game stands still and what the preferences
// hold is written now, as a phone may end a page in the background without warning; one
// suspended frame (input and drawing only) runs at once, so what watches for a trip to
// the background (sound, ads, analytics) sees it before the browser stops calling back.
// Shown: the next frame sees the return.
EMSCRIPTEN_KEEPALIVE void thumperoo_page_hidden(int hidden) {
  auto& h = Thumperoo::WebHost::H();
  const bool was = Engine::Application::suspended;
  Engine::Application::suspended = hidden != 0;
  if (hidden) {
    Engine::Prefs::Save();
    if (!was && h.running && !h.inFrame) Engine::Application::RunFrame(0);
  } else {
    h.resumed = true;
  }
}

EMSCRIPTEN_KEEPALIVE const char* thumperoo_frame_stats(int reset) {
  auto& h = Thumperoo::WebHost::H();
  h.text = Thumperoo::WebHost::FrameStats(reset != 0);
  return h.text.c_str();
}

}  // extern "C"
