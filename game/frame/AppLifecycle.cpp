/*
 * Turns the per-frame value of Application::suspended into pause and resume events, and passes on
 * the quit. Watch installs an input hook when the pause event is first asked for or a trip is
 * simulated; the hook feeds Raise, which calls listeners only when the value has changed.
 */
#include "game/frame/AppLifecycle.h"

#include "engine/core/Application.h"

namespace Thumperoo {

using namespace Engine;

namespace {

struct State {
  Event<bool> pause;
  Event<> quit;
  bool watching = false;
  bool paused = false;
};

State& S() {
  static State* s = [] {
    auto* state = new State();
    Application::AddResetCallback([state] {
      state->pause.Clear();
      state->quit.Clear();
      state->paused = false;
      // Clearing this makes the next Watch add its hook again after a reset.
      state->watching = false;
    });
    return state;
  }();
  return *s;
}

void Raise(bool paused) {
  State& s = S();
  if (paused == s.paused) return;
  s.paused = paused;
  s.pause.Invoke(paused);
}

void Watch() {
  State& s = S();
  if (s.watching) return;
  s.watching = true;
  // Starting from the current value means that watching begun while suspended raises only the
  // later return, not a pause.
  s.paused = Application::suspended;
  // The input phase runs while suspended too, so both edges are seen.
  Application::AddHook(FramePhase::Input, [] { Raise(Application::suspended); }, -900);
}

}  // namespace

Event<bool>& AppLifecycle::OnApplicationPause() {
  Watch();
  return S().pause;
}

Event<>& AppLifecycle::OnApplicationQuit() { return S().quit; }

void AppLifecycle::SimulateBackgroundTrip() {
  Watch();
  Raise(true);
}

void AppLifecycle::NotifyQuit() { S().quit.Invoke(); }

}  // namespace Thumperoo
