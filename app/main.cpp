// The game's entry point: parses the command line, opens the window (or the headless
// surface) and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Gallery.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "engine/audio/Audio.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/FirebaseManager.h"
#include "game/audio/EffectsShowcase.h"
#include "game/frame/Boot.h"
#include "game/frame/Report.h"
#include "game/frame/Platform.h"

namespace {

const char* kUsage =
    "usage: thumperoo [--headless] [--frames N] [--seed S] [--data-dir DIR] [--input FILE]\n"
    "                 [--screenshot PATH[@FRAME]] [--gallery] [--effects] [--report FILE]\n"
    "                 [--ads-init-delay S] [--ads-never-ready] [--remote-config FILE] [--remote-config-fail]\n";

// The stand-ins of the outside services behave as these flags say; by default they
// answer at once, locally, so the game runs fully offline.
bool ApplyServiceSettings(const Engine::AppOptions& o, std::string* error) {
  if (auto v = o.Get("--ads-init-delay")) {
    char* end = nullptr;
    float s = std::strtof(v->c_str(), &end);
    if (v->empty() || !end || *end != '\0' || !(s >= 0)) {
      *error = "--ads-init-delay needs a number of seconds";
      return false;
    }
    Thumperoo::AppLovinAds::settings.initDelay = s;
  }
  if (o.Has("--ads-never-ready")) Thumperoo::AppLovinAds::settings.neverReady = true;
  if (auto v = o.Get("--remote-config")) Thumperoo::FirebaseManager::settings.overridesFile = *v;
  if (o.Has("--remote-config-fail")) Thumperoo::FirebaseManager::settings.fetchFails = true;
  return true;
}

// "--screenshot out.png" writes the last frame, "--screenshot out.png@90" frame 90.
bool ScheduleScreenshot(const std::string& value, std::string* error) {
  std::string path = value;
  int frame = -1;
  if (auto at = value.rfind('@'); at != std::string::npos && at + 1 < value.size()) {
    char* end = nullptr;
    long n = std::strtol(value.c_str() + at + 1, &end, 10);
    if (end && *end == '\0') {
      if (n < 1) {
        *error = "--screenshot PATH@N needs a frame number of 1 or more";
        return false;
      }
      path = value.substr(0, at);
      frame = static_cast<int>(n);
    }
  }
  if (path.empty()) {
    *error = "--screenshot needs a file name";
    return false;
  }
  Engine::Graphics::ScheduleScreenshot(path, frame);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace Engine;
  std::string error;
  if (!Application::ParseCommandLine(argc, argv, Application::options, &error)) {
    std::fprintf(stderr, "thumperoo: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  AppOptions& options = Application::options;
  Log::echoInfo = true;

  if (!options.headless) {
    std::string why;
    if (!Window::DisplayAvailable()) {
      why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    } else if (!Window::Open(WindowOptions{}, &why)) {
      why = "cannot open a window: " + why;
    }
    if (!why.empty()) {
      std::fprintf(stderr, "thumperoo: %s; running headless instead (see --headless in the README)\n", why.c_str());
      options.headless = true;
    }
  }
  if (options.headless) {
    if (!Graphics::InitHeadless(1280, 720)) return 1;
    Graphics::skipUnwatchedFrames = true;  // only the frames a screenshot keeps are drawn
    if (options.frames < 0 && !options.Has("--forever")) options.frames = 600;
  } else {
    Application::targetFrameRate = 60;  // vsync paces the window; this caps it where vsync is off
    Window::screenshotDirectory = options.dataDir;
    Window::AddEventListener(Input::HandleSdlEvent);
    // F10 writes the run report now: to --report's file, else beside the screenshots.
    Window::AddEventListener([&options](const SDL_Event& e) {
      if (e.type != SDL_KEYDOWN || e.key.repeat || e.key.keysym.sym != SDLK_F10) return;
      std::string path = options.Get("--report").value_or("");
      if (path.empty()) path = (options.dataDir.empty() ? std::string(".") : options.dataDir) + "/thumperoo-report.json";
      if (Thumperoo::GameReport::Write(path)) Debug::Log("Report written: ", path);
    });
  }
  Thumperoo::InstallPlatform();
  if (!ApplyServiceSettings(options, &error)) {
    std::fprintf(stderr, "thumperoo: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (auto shot = options.Get("--screenshot")) {
    if (!ScheduleScreenshot(*shot, &error)) {
      std::fprintf(stderr, "thumperoo: %s\n%s", error.c_str(), kUsage);
      return 2;
    }
  }
  if (options.Has("--gallery"))
    Thumperoo::Gallery::Build();
  else if (options.Has("--effects"))
    Thumperoo::EffectsShowcase::Build();
  else
    Thumperoo::BootGame();

  int code = Application::Run();
  Debug::Log("Ran ", Time::frameCount, " frames, ", Time::time, " s of game time");
  if (auto report = options.Get("--report")) {
    if (report->empty() || !Thumperoo::GameReport::Write(*report)) code = code ? code : 1;
  }
  Audio::Shutdown();
  Graphics::Shutdown();
  Window::Close();
  SDL_Quit();
  return code;
}
