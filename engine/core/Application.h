#pragma once
// The frame loop. One thread; each frame, in order:
//   Input hooks, scene loads, Start of new behaviours, Update, Routines hooks, Tweens
//   hooks, LateUpdate, then the fixed steps of 0.02 s that game time owes (at most 8
//   a frame): FixedStep hooks (physics), FixedUpdate, AfterFixedStep hooks; then
//   deferred destroys, Render hooks, EndOfFrame hooks.
// Headless runs use a fixed frame time of 1/60 s, so the same input gives the same game.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class FramePhase { Input, Routines, Tweens, FixedStep, AfterFixedStep, Render, EndOfFrame };

struct AppOptions {
  bool headless = false;
  int frames = -1;  // quit after this many frames; -1 runs until asked to quit
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string dataDir;
  // Every flag as given, for the layers above: "--screenshot" -> "out.png".
  std::vector<std::pair<std::string, std::string>> flags;
  bool Has(const std::string& flag) const;
  std::optional<std::string> Get(const std::string& flag) const;
};

class Application {
 public:
  // Flags are "--name value" or a bare "--name". Returns false with a message for
  // malformed numbers of the engine's own flags.
  static bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string* error);

  static inline AppOptions options;
  static inline int targetFrameRate = -1;
  static inline int maxFixedStepsPerFrame = 8;
  static inline float headlessFrameTime = 1.0f / 60.0f;
  // While set (window hidden or minimised) frames keep polling input and drawing, but
  // game time, behaviours and physics stand still.
  static inline bool suspended = false;

  using HookId = int;
  // Lower order runs first within a phase. Engine libraries install persistent hooks
  // once; ResetForTests drops only the others.
  static HookId AddHook(FramePhase phase, std::function<void()> fn, int order = 0, bool persistent = false);
  static void RemoveHook(HookId id);
  // Run by ResetForTests so each library can forget its own state.
  static void AddResetCallback(std::function<void()> fn);

  // Runs one frame that lasted `realDeltaTime` seconds of wall time.
  static void RunFrame(float realDeltaTime);
  // Runs frames until Quit() or options.frames; returns the exit code. Headless, or with
  // the flag --fixed-step, every frame lasts headlessFrameTime.
  static int Run();
  // For hosts that own the loop and call back once per display frame (the browser):
  // BeginRun once (what Run does first), then StepRun each frame until it returns false.
  static void BeginRun();
  // Runs one frame unless the run is over; false once it is (Quit() or options.frames).
  static bool StepRun(float realDeltaTime);
  static int ExitCode();
  static void Quit(int exitCode = 0);
  static bool IsQuitRequested();

  // Destroys every object and forgets hooks, scenes and time: a clean slate for tests.
  static void ResetForTests();

 private:
  static void RunHooks(FramePhase phase);
};

}  // namespace Engine
