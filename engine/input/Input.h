#pragma once
// Touches and the pointer, refreshed once a frame in the Input phase from the SDL events
// the window hands to HandleSdlEvent (this library never polls SDL itself), from the mouse
// (finger 0; a second, stationary finger 1 while Ctrl or the right button is held) or
// from an input script (InputScript, `--input FILE`). Positions are screen pixels with
// the origin at the bottom-left and y up.
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;

namespace Engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = -1;  // 0..9, the lowest free id when the finger came down
  TouchPhase phase = TouchPhase::Canceled;
  Vector2 position;
  Vector2 deltaPosition;  // since the last frame
  int tapCount = 1;       // 2 for a quick second tap at the same place, and so on
};

class Input {
 public:
  static constexpr int maxFingers = 10;

  // Read-only for everyone but this library; refreshed in the Input phase.
  static inline int touchCount = 0;
  static inline Vector3 mousePosition;  // the primary pointer: finger 0 while down, else the mouse

  static const std::vector<Touch>& touches();
  // Out of range logs an error and returns a cancelled touch with fingerId -1.
  static const Touch& GetTouch(int index);
  // Button 0 is the primary pointer (finger 0, whatever drives it); 1 the secondary
  // (right) and 2 the middle mouse button.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);

  // Queues a window event for the next Input phase. Mouse events SDL makes up from
  // touches, and touch events it makes up from the mouse, are ignored.
  static void HandleSdlEvent(const SDL_Event& event);

  // Idempotent: the Input-phase hook (order 0), the reset for tests, and `--input FILE`
  // from Application::options, loaded on the first frame so that commands registered
  // during start-up are known.
  static void Install();
  // The Input-phase step; the hook calls it.
  static void Update();
  // Forgets every touch, button and queued event.
  static void Reset();
};

}  // namespace Engine
