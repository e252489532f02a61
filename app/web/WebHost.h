#pragma once
// The browser's side of the entry point. In a browser the page owns the frame loop: it
// calls back once per display frame, so main sets everything up, hands the loop over
// here and returns. The page (index.html, thumperoo.js beside it) mounts the saved
// preferences from IndexedDB before main runs, turns the URL's settings into arguments
// and calls the functions below through `thumperoo` on the page.
#include <functional>
#include <string>

namespace Thumperoo::WebHost {

// Installs the browser hooks (preferences mirrored into IndexedDB after each write, the
// game paused while the tab is hidden, the first room frame announced to the page) and
// starts the frame loop. `end` runs once when the run is over (Quit or --frames); the
// page is told its exit code. The canvas keeps the last frame after that.
void Run(std::function<int(int exitCode)> end);

// The frames since the last reset and their cost, as JSON: frames run, wall time (ms),
// time inside the frame callbacks and in their render phase (ms, summed), the slowest
// frame, the game time. `reset` starts a new count.
std::string FrameStats(bool reset);

}  // namespace Thumperoo::WebHost
