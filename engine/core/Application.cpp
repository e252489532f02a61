/*
 * Carries a run from command-line options to exit code. Run, or a host with its own loop, calls
 * BeginRun and then StepRun once per frame; StepRun wraps RunFrame in the test for a quit request
 * or a spent frame budget. RunFrame weaves the runtime's own passes between hooks, which sit in
 * one vector sorted by phase and order. The hooks, quit flag, exit code and unpaid fixed time are
 * shared by the whole file, and BeginRun restarts only the frame count.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
struct Hook {
  int id;
  FramePhase phase;
  int order;
  std::function<void()> fn;
  bool persistent;
};
// Built on the first call, so a static initialiser in another file can register a callback
// whatever the initialisation order.
std::vector<std::function<void()>>& ResetCallbacks() {
  static std::vector<std::function<void()>> r;
  return r;
}
std::vector<Hook>& Hooks() {
  static std::vector<Hook> h;
  return h;
}
// Ids only count up, even across ResetForTests, so an id kept from before a reset cannot match a
// newer hook.
int nextHookId = 1;
bool quitRequested = false;
int exitCode = 0;
float fixedAccumulator = 0;
int runFrames = 0;  // frames since BeginRun

// A negative budget means no limit; a budget of 0 ends the run before its first frame.
bool RunOver() {
  const int budget = Application::options.frames;
  return quitRequested || (budget >= 0 && runFrames >= budget);
}
}  // namespace

bool AppOptions::Has(const std::string& flag) const {
  for (auto& f : flags)
    if (f.first == flag) return true;
  return false;
}

// The first entry wins when a flag is repeated. A flag given without a value yields an empty
// string, an absent one nullopt.
std::optional<std::string> AppOptions::Get(const std::string& flag) const {
  for (auto& f : flags)
    if (f.first == flag) return f.second;
  return std::nullopt;
}

// Decimal digits only (no sign, no spaces, no hex) that fit `max`; anything else is
// refused rather than wrapped into another number.
static bool ParseCount(const std::string& s, uint64_t max, uint64_t& out) {
  // The largest uint64_t, 18446744073709551615, has 20 digits, so longer text is refused, even if
  // it only has leading zeros.
  if (s.empty() || s.size() > 20) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, so v cannot overflow. With max 2147483647 and v at 214748364, a
    // next digit of 7 gives the limit 214748364 and passes; 8 gives 214748363 and is refused.
    if (v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

bool Application::ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string* error) {
  out = AppOptions{};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) != 0) {
      if (error) *error = "unexpected argument: " + a;
      return false;
    }
    std::string value;
    // Only the first '=' splits, so "--a=b=c" has the value "b=c".
    auto eq = a.find('=');
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
    } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
      // The next word becomes the value unless it starts with "--", whatever the flag. "--frames
      // -5" therefore takes "-5", which ParseCount then refuses.
      value = argv[++i];
    }
    // Stored before the name is looked at, so flags unknown to the engine are kept for Has and Get
    // instead of being refused.
    out.flags.emplace_back(a, value);
    uint64_t n = 0;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--frames") {
      if (!ParseCount(value, static_cast<uint64_t>(std::numeric_limits<int>::max()), n)) {
        if (error) *error = "--frames needs a whole number of frames from 0 to 2147483647, not '" + value + "'";
        return false;
      }
      out.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!ParseCount(value, std::numeric_limits<uint64_t>::max(), n)) {
        if (error) *error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + value + "'";
        return false;
      }
      out.seed = n;
      out.seedGiven = true;
    } else if (a == "--data-dir") {
      if (value.empty()) {
        if (error) *error = "--data-dir needs a directory";
        return false;
      }
      out.dataDir = value;
    }
  }
  return true;
}

void Application::AddResetCallback(std::function<void()> fn) { ResetCallbacks().push_back(std::move(fn)); }

Application::HookId Application::AddHook(FramePhase phase, std::function<void()> fn, int order, bool persistent) {
  int id = nextHookId++;
  auto& h = Hooks();
  h.push_back({id, phase, order, std::move(fn), persistent});
  // The sort is stable, so hooks with equal phase and order run in the order they were added.
  std::stable_sort(h.begin(), h.end(), [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  return id;
}

void Application::RemoveHook(HookId id) {
  auto& h = Hooks();
  for (auto& x : h)
    if (x.id == id) x.fn = nullptr;  // removed lazily: a hook may remove itself
}

void Application::RunHooks(FramePhase phase) {
  auto& h = Hooks();
  for (size_t i = 0; i < h.size(); ++i) {
    if (h[i].phase != phase || !h[i].fn) continue;
    auto fn = h[i].fn;  // the vector may grow while it runs
    Runtime::SafeInvoke(nullptr, "frame hook", fn);
  }
  // Emptied hooks are erased only after the loop, since erasing inside it would shift the indexes
  // still to be visited.
  h.erase(std::remove_if(h.begin(), h.end(), [](const Hook& x) { return !x.fn; }), h.end());
}

void Application::RunFrame(float realDeltaTime) {
  auto& rt = Runtime::Get();
  // ProcessDestroys is skipped as well, so pending destroys wait for the first frame that is not
  // suspended.
  if (suspended) {
    RunHooks(FramePhase::Input);
    RunHooks(FramePhase::Render);
    return;
  }
  Time::BeginFrame(realDeltaTime);
  RunHooks(FramePhase::Input);
  SceneManager::Tick();
  rt.RunStarts();
  rt.RunUpdate();
  RunHooks(FramePhase::Routines);
  RunHooks(FramePhase::Tweens);
  rt.RunLateUpdate();

  fixedAccumulator += Time::deltaTime;
  float frameDelta = Time::deltaTime;
  int steps = 0;
  const float fixed = Time::fixedDeltaTime;
  // With a step of 0.02 and frames of 1/60 s, the first frame owes 0.0167 and takes no step; the
  // second owes 0.0333, takes one and carries 0.0133 over. The 1e-6 slack keeps float rounding
  // from delaying a step that is due.
  while (fixed > 0 && fixedAccumulator >= fixed - 1e-6f && steps < maxFixedStepsPerFrame) {
    Time::inFixedTimeStep = true;
    // Code run inside a step reads the step length as its deltaTime; the frame's own value is put
    // back after the loop.
    Time::deltaTime = fixed;
    Time::fixedTime += fixed;
    RunHooks(FramePhase::FixedStep);
    rt.RunFixedUpdate();
    RunHooks(FramePhase::AfterFixedStep);
    Time::inFixedTimeStep = false;
    fixedAccumulator -= fixed;
    ++steps;
  }
  // A slow frame drops the debt it cannot pay instead of spiralling.
  if (steps == maxFixedStepsPerFrame && fixedAccumulator > fixed) fixedAccumulator = 0;
  Time::deltaTime = frameDelta;

  rt.ProcessDestroys();
  RunHooks(FramePhase::Render);
  RunHooks(FramePhase::EndOfFrame);
}

void Application::BeginRun() {
  // A headless run without a seed uses the default 0 and so repeats itself; a windowed one leaves
  // the generator as it was.
  if (options.seedGiven || options.headless) Random::InitState(options.seed);
  runFrames = 0;
}

bool Application::StepRun(float realDeltaTime) {
  if (RunOver()) return false;
  RunFrame(realDeltaTime);
  // Suspended frames count towards the budget too.
  ++runFrames;
  return !RunOver();
}

int Application::ExitCode() { return exitCode; }

int Application::Run() {
  using Clock = std::chrono::steady_clock;
  BeginRun();
  auto last = Clock::now();
  int frames = 0;
  // --fixed-step: the headless frame time in a window too, so a script plays the same
  // whatever the display's pace.
  const bool fixedStep = options.headless || options.Has("--fixed-step");
  while (!RunOver()) {
    float dt;
    if (fixedStep) {
      dt = headlessFrameTime;
    } else {
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      // After a stall of 2 s the game moves on by a third of a second only.
      dt = std::clamp(dt, 0.0f, 1.0f / 3.0f);
      // The clock was read just before the loop, so the first measured time would be close to
      // zero.
      if (frames == 0) dt = 1.0f / 60.0f;
    }
    StepRun(dt);
    ++frames;
    if (!options.headless && targetFrameRate > 0) {
      auto budget = std::chrono::duration<float>(1.0f / static_cast<float>(targetFrameRate));
      auto spent = Clock::now() - last;
      if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
  }
  return exitCode;
}

void Application::Quit(int code) {
  // Only a flag is set: the frame under way runs to its end, and RunOver sees the request
  // afterwards.
  quitRequested = true;
  exitCode = code;
}

bool Application::IsQuitRequested() { return quitRequested; }

void Application::ResetForTests() {
  Runtime::Get().Reset();
  // Clearing first and erasing after leaves the persistent hooks in their sorted order.
  for (auto& x : Hooks())
    if (!x.persistent) x.fn = nullptr;
  Hooks().erase(std::remove_if(Hooks().begin(), Hooks().end(), [](const Hook& x) { return !x.fn; }), Hooks().end());
  for (auto& f : ResetCallbacks()) f();
  SceneManager::Reset();
  Time::Reset();
  Random::InitState(0);
  quitRequested = false;
  exitCode = 0;
  fixedAccumulator = 0;
  runFrames = 0;
  suspended = false;
  targetFrameRate = -1;
  options = AppOptions{};
}

}  // namespace Engine
