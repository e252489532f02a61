#pragma once
// Pointer events for the UI and for world objects. Each frame it takes one sample per
// pointer (each finger is its own pointer; a mouse is a pointer too), raycasts the UI
// (topmost raycast-target graphic, by canvas order, hierarchy order and masks) and,
// when no UI graphic is hit, the world through a pluggable raycaster; then delivers
// enter, exit, down, up, click, begin drag, drag and end drag to components that
// implement the handler interfaces below.
//
// Delivery follows the usual rules: down, click and the drag target bubble from the
// hit object up to the nearest ancestor with a handler; up, click, drag and end drag
// go to the objects that took the press and the drag. Once a pointer moves past the
// drag threshold, a drag begins on the drag target; if that is not the pressed object,
// the pressed object gets its up and no click (a drag on a button in a scroll view
// scrolls and does not click). Enter and exit go to every object from the hit up to
// the first ancestor shared with the previous hit. A touch enters on press and exits
// on release; a hovering pointer (a mouse with no button) enters and exits as it moves.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Engine {

// The touch phases' numbering (began 0 .. cancelled 4), plus Hover: a pointer that
// is on the screen but not pressed.
enum class PointerPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4, Hover = 5 };

struct PointerSample {
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Began;
  Vector2 position;  // screen pixels, origin bottom-left, y up
};

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, y up
  Vector2 delta;          // movement since the last sample
  Vector2 pressPosition;  // where the press began
  Ref<GameObject> pointerPress;     // the object that took the press (down or click handler)
  Ref<GameObject> rawPointerPress;  // what was under the pointer at the press
  Ref<GameObject> pointerDrag;      // the object receiving drag events
  Ref<GameObject> pointerEnter;     // what the pointer is over now
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  bool overControl = false;  // a raycast-target UI graphic is under it
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Sent to the drag target when a press lands on it, before any drag (a coasting
// scroll view stops when touched).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

struct UiRaycastHit {
  GameObject* gameObject = nullptr;
  bool isUi = false;  // false: found by the world raycaster
};

class EventSystem {
 public:
  // Drag threshold in canvas reference pixels (1920x1080); scaled to the screen.
  static inline float dragThreshold = 10;
  // The pointer IsPointerOverControl() asks about: the mouse, or the first finger.
  static inline int primaryPointerId = 0;

  // Every pointer present this frame, once per frame. A pointer pressed last frame
  // and missing now is taken as cancelled; a hovering one as gone.
  static void Process(const std::vector<PointerSample>& samples);
  // Optional: called in the Input phase (order 50) each frame and fed to Process.
  static void SetPointerSource(std::function<std::vector<PointerSample>()> source);
  // Screen point -> the world object under it (2D colliders), or nullptr.
  static void SetWorldRaycaster(std::function<GameObject*(Vector2)> raycaster);

  // True when a raycast-target UI graphic was under the pointer at this frame's
  // processing. A pointer released this frame still answers until the next frame.
  static bool IsPointerOverControl();
  static bool IsPointerOverControl(int pointerId);

  // The UI first, then the world.
  static UiRaycastHit Raycast(Vector2 screenPoint);
  static GameObject* RaycastUi(Vector2 screenPoint);
  // Every raycast-target UI graphic's object under the point, topmost first, then
  // the world hit if any.
  static void RaycastAll(Vector2 screenPoint, std::vector<UiRaycastHit>& out);

  // The pointer's state, or nullptr when it is not known this frame; valid until the
  // next Process.
  static const PointerEventData* GetPointer(int pointerId);
  static float DragThresholdPixels();

  // Called by the Input hook.
  static void Tick();
  // Forgets every pointer (no events); the source and raycaster stay wired.
  static void ResetState();
};

}  // namespace Engine
