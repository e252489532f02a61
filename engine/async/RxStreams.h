#pragma once
// Streams made by the frame loop: timers and per-frame ticks.
#include <cstdint>
#include <exception>
#include <string>

#include "engine/async/RxObservable.h"

namespace Engine::Rx {

// Hooks the streams into the frame loop; idempotent (using a timed stream does it too).
void Install();

// 0 once `due` seconds after subscribing, then the end.
Observable<int64_t> Timer(float due, RxTime time = RxTime::Game);
// 0, 1, 2, ... at `due`, due + period, due + 2 period, ...: no drift while frames keep up,
// and at most one value a frame when they do not.
Observable<int64_t> Timer(float due, float period, RxTime time = RxTime::Game);
Observable<int64_t> Interval(float period, RxTime time = RxTime::Game);

// Time::frameCount once every frame, after Update and the routines.
Observable<int64_t> EveryUpdate();
// Time::frameCount after each fixed step (physics and FixedUpdate).
Observable<int64_t> EveryFixedUpdate();
// Time::frameCount once every frame, after the tweens, just before LateUpdate.
Observable<int64_t> EveryLateUpdate();

// The message of a stream error ("unknown error" for exceptions that carry none).
std::string ErrorMessage(const std::exception_ptr& error);

}  // namespace Engine::Rx
