// The game's entry point: parses the command line, opens the window (or the headless
// surface) and runs the frame loop.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Gallery.h"
#include "app/Soak.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "engine/audio/Audio.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/FirebaseManager.h"
#include "game/frame/AppLifecycle.h"
#include "game/audio/EffectsShowcase.h"
#include "game/frame/Boot.h"
#include "game/frame/Report.h"
#include "game/frame/Platform.h"
#ifdef __EMSCRIPTEN__
#include "app/web/WebHost.h"
#endif

namespace {

const char* kUsage =
    "usage: thumperoo [--headless] [--frames N] [--fixed-step] [--seed S] [--data-dir DIR] [--input FILE]\n"
    "                 [--screenshot PATH[@FRAME]] [--gallery] [--effects] [--report FILE]\n"
    "                 [--ads-init-delay S] [--ads-never-ready] [--ads-online | --ads-offline] [--ads-no-fill]\n"
    "                 [--ads-load-delay S] [--ads-load-fails N] [--ads-load-hangs N] [--ads-display-fails]\n"
    "                 [--ads-no-reward] [--ads-auto-close] [--ads-interstitial-seconds S]\n"
    "                 [--ads-rewarded-seconds S] [--ads-no-app-open] [--ads-tablet]\n"
    "                 [--remote-config FILE] [--remote-config-fail] [--remote-config-delay S]\n"
    "                 [--conversion-endpoint URL]   (its access key: THUMPEROO_CONVERSION_KEY)\n"
    "                 [--soak]\n";

// The stand-ins of the outside services behave as these flags say. By default nothing
// leaves the machine: the ad network is simulated (up in a windowed game, down in a
// headless run unless --ads-online), remote config reads a local file, analytics write
// a local file and the conversion lookup has no key.
bool ReadSeconds(const Engine::AppOptions& o, const char* flag, float* out, std::string* error) {
  auto v = o.Get(flag);
  if (!v) return true;
  char* end = nullptr;
  float s = std::strtof(v->c_str(), &end);
  if (v->empty() || !end || *end != '\0' || !(s >= 0) || !std::isfinite(s)) {
    *error = std::string(flag) + " needs a number of seconds";
    return false;
  }
  *out = s;
  return true;
}

bool ReadCount(const Engine::AppOptions& o, const char* flag, int* out, std::string* error) {
  auto v = o.Get(flag);
  if (!v) return true;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(v->c_str(), &end, 10);
  if (v->empty() || !end || *end != '\0' || errno == ERANGE || n < 0 || n > 1000000) {
    *error = std::string(flag) + " needs a whole number from 0 to 1000000";
    return false;
  }
  *out = static_cast<int>(n);
  return true;
}

bool ApplyServiceSettings(const Engine::AppOptions& o, std::string* error) {
  auto& ads = Thumperoo::AppLovinAds::settings;
  auto& remote = Thumperoo::FirebaseManager::settings;
  ads.online = !o.headless;
  if (o.Has("--ads-online")) ads.online = true;
  if (o.Has("--ads-offline")) ads.online = false;
  if (o.Has("--ads-never-ready")) ads.neverReady = true;
  if (o.Has("--ads-no-fill")) ads.fill = false;
  if (o.Has("--ads-display-fails")) ads.displayFails = true;
  if (o.Has("--ads-no-reward")) ads.reward = false;
  if (o.Has("--ads-auto-close")) ads.autoClose = true;
  if (o.Has("--ads-no-app-open")) ads.appOpen = false;
  if (o.Has("--ads-tablet")) ads.tablet = true;
  if (!ReadSeconds(o, "--ads-init-delay", &ads.initDelay, error) ||
      !ReadSeconds(o, "--ads-load-delay", &ads.loadDelay, error) ||
      !ReadSeconds(o, "--ads-interstitial-seconds", &ads.interstitialSeconds, error) ||
      !ReadSeconds(o, "--ads-rewarded-seconds", &ads.rewardedSeconds, error) ||
      !ReadCount(o, "--ads-load-fails", &ads.failLoads, error) ||
      !ReadCount(o, "--ads-load-hangs", &ads.hangLoads, error) ||
      !ReadSeconds(o, "--remote-config-delay", &remote.fetchDelay, error))
    return false;
  // A windowed game hears the stand-in server's values (some items behind ads); a
  // headless run only what it is given.
  if (!o.headless) remote.serverFile = "config/remote_config.json";
  if (auto v = o.Get("--remote-config")) remote.overridesFile = *v;
  if (o.Has("--remote-config-fail")) remote.fetchFails = true;
  if (auto v = o.Get("--conversion-endpoint")) remote.conversionEndpoint = *v;
  // The access key is a secret: read from the environment, never from the command line
  // (where any user of the machine can see it).
  if (const char* key = std::getenv("THUMPEROO_CONVERSION_KEY")) remote.conversionAccessKey = key;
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
      if (n < 1 || n > 2147483647) {
        *error = "--screenshot PATH@N needs a frame number from 1 to 2147483647";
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

// What every run does at its end, whoever ran the frames: the quit event, the closing
// line and the report.
int EndRun(int code) {
  using namespace Engine;
  Thumperoo::AppLifecycle::NotifyQuit();
  Debug::Log("Ran ", Time::frameCount, " frames, ", Time::time, " s of game time");
  if (auto report = Application::options.Get("--report")) {
    if (report->empty() || !Thumperoo::GameReport::Write(*report)) code = code ? code : 1;
  }
  return code;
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
  if (options.Has("--soak")) Thumperoo::Soak::Install();
  if (options.Has("--gallery"))
    Thumperoo::Gallery::Build();
  else if (options.Has("--effects"))
    Thumperoo::EffectsShowcase::Build();
  else
    Thumperoo::BootGame();

#ifdef __EMSCRIPTEN__
  // The page calls back once per display frame from here on; main is done.
  Thumperoo::WebHost::Run(EndRun);
  return 0;
#else
  int code = EndRun(Application::Run());
  Audio::Shutdown();
  Graphics::Shutdown();
  Window::Close();
  SDL_Quit();
  return code;
#endif
}
