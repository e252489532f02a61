#pragma once
// The desktop window and its event pump. The pump runs first in the Input phase of each
// frame: it quits on close, toggles fullscreen on F11, writes a screenshot on F12,
// suspends the application while the window is hidden or minimised, follows resizes
// into Screen, and hands every SDL event to the listeners (input, UI).
#include <SDL.h>

#include <functional>
#include <string>

namespace Engine {

struct WindowOptions {
  int width = 1280;  // in window points; the picture may have more pixels on HiDPI screens
  int height = 720;
  std::string title = "Thumperoo";
  bool vsync = true;
  bool fullscreen = false;
};

class Window {
 public:
  // Opens the window and its renderer; false with a reason when there is no display.
  static bool Open(const WindowOptions& options, std::string* error);
  static void Close();
  static bool IsOpen();
  static SDL_Window* Handle();

  // Heuristic check made before trying: a display server to talk to.
  static bool DisplayAvailable();

  static int AddEventListener(std::function<void(const SDL_Event&)> listener);
  static void RemoveEventListener(int id);

  static void SetFullscreen(bool on);
  static bool IsFullscreen();
  // Picture pixels per window point (2 on a typical HiDPI screen); mouse and touch
  // positions from SDL are in points.
  static float PixelsPerPoint();

  // Where F12 writes its pictures; the working directory when empty.
  static inline std::string screenshotDirectory;

  // Polls and dispatches pending events (the Input hook calls it).
  static void PumpEvents();
  // What the pump does with one event; public so tests can feed events.
  static void HandleEvent(const SDL_Event& e);
};

}  // namespace Engine
