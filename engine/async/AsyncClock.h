#pragma once
// Internal: the clocks that routines and streams share, and the frame hooks that drive them.
namespace Engine::Detail {

struct AsyncClock {
  // Sums of the frames' game and real deltas in double precision, so that a wait of 0.5 s
  // at 60 frames a second ends on frame 30, not 29 or 31, however long the game has run.
  static inline double game = 0;
  static inline double real = 0;
  static inline int lastFrame = 0;
  // Float frame times sum with rounding; a deadline this close counts as reached.
  static constexpr double kEpsilon = 1e-5;
  static double Now(bool realtime) { return realtime ? real : game; }
  static bool Reached(double now, double deadline) { return now + kEpsilon >= deadline; }
};

// Installs the hooks of both routines and streams; idempotent.
void InstallAsync();

// Passes, run by the hooks.
void RoutinesFramePass();
void RoutinesFixedPass();
void RoutinesEndOfFramePass();
void RoutinesReset();
void RxUpdatePass();
void RxLateUpdatePass();
void RxFixedPass();
void RxTimerPass();
void RxSweepPass();
void RxReset();

}  // namespace Engine::Detail
