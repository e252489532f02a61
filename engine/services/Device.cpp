/*
 * Answers the game's questions about the device and carries out small platform jobs: vibration,
 * opening links, web requests and calls put off to a later frame. Settings and the queue of
 * postponed calls live in one State, which a reset callback returns to its defaults. RunNextFrame
 * fills the queue and RunDue, hooked into the Input phase on first use, empties it. The default
 * web client answers through the same queue, so its callers hear back on a later frame.
 */
#include "engine/services/Device.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#ifndef THUMPEROO_VERSION
// Used when the build does not define a version.
#define THUMPEROO_VERSION "0.0.0"
#endif

namespace Engine {

namespace {

const char* const kDefaultIdentifier = "com.thumperoo.game";
// Started by absolute path, so PATH cannot choose what runs. Fixed when building.
#ifndef THUMPEROO_URL_OPENER
#define THUMPEROO_URL_OPENER "/usr/bin/xdg-open"
#endif
const char* const kUrlOpener = THUMPEROO_URL_OPENER;

struct Later {
  std::function<void()> fn;
  int frame;  // queued during this frame; runs on a later one
};

struct State {
  std::function<void(int)> vibrator;
  std::string identifier = kDefaultIdentifier;
  bool reachable = false;
  std::shared_ptr<IWebClient> client;
  std::vector<Later> later;
  // Left out of the reset below, so RunDue is hooked only once per process.
  bool hookInstalled = false;
};

State& S() {
  static State* s = new State();
  return *s;
}

// Exists for the side effect of its initialiser, which registers the reset callback. Calls still
// queued at a reset are dropped without being run.
const bool resetRegistered = [] {
  Application::AddResetCallback([] {
    State& s = S();
    s.vibrator = nullptr;
    s.identifier = kDefaultIdentifier;
    s.reachable = false;
    s.client.reset();
    s.later.clear();
  });
  return true;
}();

void RunDue() {
  auto& later = S().later;
  if (later.empty()) return;
  std::vector<Later> due;
  // Entries to keep move to the front and due ones to the back, each group in its old order. In
  // frame 11, entries from frames 10, 11 and 10 leave the 11 queued and make both 10s due, first
  // one first.
  auto split = std::stable_partition(later.begin(), later.end(),
                                     [](const Later& l) { return l.frame >= Time::frameCount; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(later.end()));
  later.erase(split, later.end());
  // The calls run from a separate list after the queue is trimmed, so they may call RunNextFrame
  // freely; what they add carries the current frame and waits.
  for (auto& d : due) Runtime::SafeInvoke(nullptr, "next-frame call", d.fn);
}

bool IsWebAddress(const std::string& url) {
  auto startsWith = [&](const char* scheme) {
    size_t n = std::strlen(scheme);
    if (url.size() <= n) return false;  // the scheme alone is no address
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

bool LaunchOpener(const std::string& url) {
  if (access(kUrlOpener, X_OK) != 0) {
    Debug::LogWarning("OpenURL: ", kUrlOpener, " is not available; ", url, " not opened");
    return false;
  }
  // Everything the child needs is prepared before fork: after it, only calls that are
  // safe there (open, dup2, fork, execv, _exit).
  std::string arg = url;
  // execv wants modifiable strings, hence the array and the copied URL. No shell is involved, so
  // characters such as & or ; reach the opener as plain text in a single argument.
  char name[] = "xdg-open";
  char* argv[] = {name, arg.data(), nullptr};
  pid_t child = fork();
  if (child < 0) {
    Debug::LogWarning("OpenURL: could not start ", kUrlOpener, ": ", std::strerror(errno));
    return false;
  }
  if (child == 0) {
    // A grandchild runs the opener, so nobody has to wait for the browser.
    pid_t grandchild = fork();
    if (grandchild == 0) {
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
      }
      execv(kUrlOpener, argv);
      // Reached only if execv fails. _exit skips the exit handlers and buffered output inherited
      // from the game, which must not run twice.
      _exit(127);
    }
    // The child ends at once and reports only whether the second fork worked. The orphaned opener
    // is then reaped by the system, not by the game.
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is retried; the child exits right away, which keeps
  // this short.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Debug::LogWarning("OpenURL: could not start ", kUrlOpener);
    return false;
  }
  // True means that the opener process was started, not that a page appeared.
  return true;
}

// " abc " gives "abc"; a string of nothing but spaces gives an empty one.
std::string Trimmed(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

// The failure is delivered on a later frame, never inside the Post or Get call itself, so callers
// can finish their own setup first. An empty callback queues nothing.
void Offline(IWebClient::Callback done) {
  if (!done) return;
  Device::RunNextFrame([done = std::move(done)] { done(false, 0, "offline"); });
}

}  // namespace

void OfflineWebClient::Post(const std::string&, const std::string&, Callback done) { Offline(std::move(done)); }
void OfflineWebClient::Get(const std::string&, Callback done) { Offline(std::move(done)); }

void Device::Vibrate(int milliseconds) {
  if (S().vibrator)
    S().vibrator(milliseconds);
  else
    Debug::Log("Vibrate ", milliseconds, " ms");
}

void Device::SetVibrator(std::function<void(int)> vibrator) { S().vibrator = std::move(vibrator); }

// Worked out once and kept. A missing or blank product name falls back to system and machine, such
// as "Linux x86_64".
std::string Device::DeviceModel() {
  static const std::string model = [] {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string line;
    if (in && std::getline(in, line) && !Trimmed(line).empty()) return Trimmed(line);
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
    return std::string("unknown");
  }();
  return model;
}

std::string Device::AppVersion() { return THUMPEROO_VERSION; }

std::string Device::AppIdentifier() { return S().identifier; }
void Device::SetAppIdentifier(const std::string& identifier) { S().identifier = identifier; }

int Device::ScreenWidth() { return Screen::width; }
int Device::ScreenHeight() { return Screen::height; }
float Device::ScreenDpi() { return Screen::dpi; }

bool Device::InternetReachable() { return S().reachable; }
void Device::SetInternetReachable(bool reachable) { S().reachable = reachable; }

bool Device::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    Debug::LogWarning("OpenURL refused \"", url, "\": only http:// and https:// addresses are opened");
    return false;
  }
  // Comes after the address check, so a headless run refuses the same addresses as a normal one,
  // but only logs the rest and reports success.
  if (Application::options.headless) {
    Debug::Log("OpenURL ", url);
    return true;
  }
  return LaunchOpener(url);
}

// The offline client is made on first need, also after a reset or SetWebClient(nullptr). The
// reference is good only while that client stays set, so ask again instead of storing it.
IWebClient& Device::WebClient() {
  State& s = S();
  if (!s.client) s.client = std::make_shared<OfflineWebClient>();
  return *s.client;
}

void Device::SetWebClient(std::shared_ptr<IWebClient> client) { S().client = std::move(client); }

void Device::RunNextFrame(std::function<void()> fn) {
  State& s = S();
  (void)resetRegistered;
  if (!s.hookInstalled) {
    s.hookInstalled = true;
    Application::AddHook(FramePhase::Input, RunDue, -1000, true);
  }
  // Stamped with the current frame, which RunDue compares so that nothing runs in the frame that
  // queued it.
  s.later.push_back({std::move(fn), Time::frameCount});
}

}  // namespace Engine
