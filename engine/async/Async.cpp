#include <climits>

#include "engine/async/AsyncClock.h"
#include "engine/async/Routine.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace Engine {

namespace Detail {

namespace {
bool installed = false;

void TickClock() {
  // Suspended frames run the Input hooks without advancing the frame clock.
  if (Time::frameCount == AsyncClock::lastFrame) return;
  AsyncClock::lastFrame = Time::frameCount;
  AsyncClock::game += static_cast<double>(Time::deltaTime);
  AsyncClock::real += static_cast<double>(Time::unscaledDeltaTime);
}
}  // namespace

void InstallAsync() {
  if (installed) return;
  installed = true;
  // Within each phase: routines first, then the streams of that phase, then stream timers.
  Application::AddHook(FramePhase::Input, TickClock, INT_MIN, true);
  Application::AddHook(FramePhase::Routines, RoutinesFramePass, 0, true);
  Application::AddHook(FramePhase::Routines, RxUpdatePass, 10, true);
  Application::AddHook(FramePhase::Routines, RxTimerPass, 20, true);
  // There is no hook beside LateUpdate; the late stream comes after every tween instead.
  Application::AddHook(FramePhase::Tweens, RxLateUpdatePass, 1000000, true);
  Application::AddHook(FramePhase::AfterFixedStep, RoutinesFixedPass, 0, true);
  Application::AddHook(FramePhase::AfterFixedStep, RxFixedPass, 10, true);
  Application::AddHook(FramePhase::EndOfFrame, RoutinesEndOfFramePass, 0, true);
  Application::AddHook(FramePhase::EndOfFrame, RxSweepPass, 10, true);
  Application::AddResetCallback([] {
    RoutinesReset();
    RxReset();
    AsyncClock::game = AsyncClock::real = 0;
    AsyncClock::lastFrame = 0;
  });
}

}  // namespace Detail

void Routines::Install() { Detail::InstallAsync(); }

}  // namespace Engine
