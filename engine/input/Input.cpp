/*
 * Turns SDL mouse, key and touch events, or a running script, into one set of finger and button
 * states per frame. HandleSdlEvent only translates and queues; Update clears the last frame's
 * edges and feeds queued events to Apply, and Publish copies the result to where game code reads
 * it. Apply refuses an event that would hide a press or lift in the same frame, and everything
 * behind it then waits too, which keeps arrival order. While a script runs, its fingers replace
 * the real ones.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <deque>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputInternal.h"
#include "engine/input/InputScript.h"

namespace Engine {

namespace {

// Who drives a finger: a real touch (device and finger), the mouse, the emulated second
// finger, or a script finger.
enum class SourceType { Touch, Mouse, Second, Script };
struct SourceKey {
  SourceType type = SourceType::Mouse;
  int64_t device = 0;
  int64_t finger = 0;
  bool operator==(const SourceKey&) const = default;
};

enum class EventKind { Down, Move, Up, Cancel, CancelAll, Hover, ButtonDown, ButtonUp };
struct Pending {
  EventKind kind;
  SourceKey key;
  Vector2 pos;
  int button = 0;
};

// A finger that is down or was lifted this frame. Events find it by its source key; game code is
// given only the touch.
struct Live {
  Touch touch;
  SourceKey key;
};

// Where and when a finger id last lifted, for counting repeated taps. The default time lies so far
// back that a first tap counts as 1.
struct LastTap {
  float time = -1e9f;
  Vector2 pos;
  int count = 0;
};

struct State {
  std::vector<Live> live;
  std::vector<Touch> published;
  std::deque<Pending> queue;  // real events, in arrival order
  // Index 0 is derived from finger 0 in Publish; 1 (right) and 2 (middle) are set by button events
  // in Apply.
  bool held[3] = {}, down[3] = {}, up[3] = {};
  Vector2 hover;                       // last real mouse position
  Vector2 queuedMouse;                 // the mouse as of the last queued event
  bool leftHeld = false;               // as of the last queued event
  unsigned secondHolders = 0;          // bit 0: Ctrl, bit 1: right button
  LastTap taps[Input::maxFingers];
  bool scriptChecked = false;
};
State& S() {
  static State s;
  return s;
}
bool installed = false;

constexpr unsigned kCtrl = 1, kRight = 2;
constexpr float kTapInterval = 0.3f;

bool Ending(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

Live* Find(const SourceKey& key) {
  for (Live& l : S().live)
    if (l.key == key) return &l;
  return nullptr;
}

// Gives the preferred id if it is free, otherwise the lowest free one, or -1 when all are in use.
// A finger lifted this frame still holds its id until the next Update removes it.
int AllocateId(int preferred) {
  bool used[Input::maxFingers] = {};
  for (Live& l : S().live) used[l.touch.fingerId] = true;
  if (preferred >= 0 && preferred < Input::maxFingers && !used[preferred]) return preferred;
  for (int i = 0; i < Input::maxFingers; ++i)
    if (!used[i]) return i;
  return -1;
}

// Applies one event to this frame's state; false when it has to wait for the next frame.
bool Apply(const Pending& e) {
  State& s = S();
  switch (e.kind) {
    case EventKind::Down: {
      // A second Down for a finger that is already down counts as a move, not as another touch.
      if (Live* l = Find(e.key)) {
        if (Ending(l->touch)) return false;  // lifted this frame: comes down again next frame
        l->touch.deltaPosition += e.pos - l->touch.position;
        l->touch.position = e.pos;
        return true;
      }
      // The mouse asks for finger 0 and the emulated finger for 1, so together they read like two
      // fingers of a hand. Real touches have no preference and take the lowest free id.
      int preferred = e.key.type == SourceType::Mouse ? 0
                    : e.key.type == SourceType::Second ? 1
                    : e.key.type == SourceType::Script ? static_cast<int>(e.key.finger)
                                                       : -1;
      int id = AllocateId(preferred);
      if (id < 0) return true;  // more fingers than we track
      Live l;
      l.key = e.key;
      l.touch.fingerId = id;
      l.touch.phase = TouchPhase::Began;
      l.touch.position = e.pos;
      // The tap count goes on if this id lifted at most 0.3 seconds ago and within 5% of the
      // longer screen side: at 1280 x 720 that is 0.05 * 1280 = 64 pixels. Unscaled time keeps
      // this working while the game is paused.
      const LastTap& last = s.taps[id];
      const float near = 0.05f * static_cast<float>(std::max(Screen::width, Screen::height));
      const bool again = Time::unscaledTime - last.time <= kTapInterval && Vector2::Distance(last.pos, e.pos) <= near;
      l.touch.tapCount = again ? last.count + 1 : 1;
      s.live.push_back(l);
      return true;
    }
    case EventKind::Move: {
      Live* l = Find(e.key);
      if (!l || Ending(l->touch)) return true;
      // Added up because several moves can arrive in one frame: x going from 10 to 14 to 20 gives
      // a delta of 10.
      l->touch.deltaPosition += e.pos - l->touch.position;
      l->touch.position = e.pos;
      // Began is kept, so a finger that lands and moves in one frame is still seen landing.
      if (l->touch.phase != TouchPhase::Began) l->touch.phase = TouchPhase::Moved;
      return true;
    }
    case EventKind::Up:
    case EventKind::Cancel: {
      Live* l = Find(e.key);
      if (!l || Ending(l->touch)) return true;
      if (l->touch.phase == TouchPhase::Began) return false;  // seen down for one frame first
      if (e.kind == EventKind::Up) {
        l->touch.deltaPosition += e.pos - l->touch.position;
        l->touch.position = e.pos;
      }
      l->touch.phase = e.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      // The next Down on this id compares its time and place with this lift.
      s.taps[l->touch.fingerId] = {Time::unscaledTime, l->touch.position, l->touch.tapCount};
      return true;
    }
    case EventKind::CancelAll: {
      // Checked for all fingers before any is changed, so the cancel either waits as a whole or
      // applies as a whole.
      for (Live& l : s.live)
        if (l.touch.phase == TouchPhase::Began && l.key.type != SourceType::Script) return false;
      for (Live& l : s.live)
        if (!Ending(l.touch) && l.key.type != SourceType::Script) l.touch.phase = TouchPhase::Canceled;
      // Button 0 is left out because Publish works it out from finger 0.
      for (int b = 1; b < 3; ++b)
        if (s.held[b]) s.held[b] = false, s.up[b] = true;
      return true;
    }
    case EventKind::Hover:
      s.hover = e.pos;
      return true;
    case EventKind::ButtonDown:
      // A repeat of the current state is swallowed. A press after a release in the same frame
      // waits, as does a release after a press below, so game code can see both edges.
      if (s.held[e.button]) return true;
      if (s.up[e.button]) return false;
      s.held[e.button] = s.down[e.button] = true;
      return true;
    case EventKind::ButtonUp:
      if (!s.held[e.button]) return true;
      if (s.down[e.button]) return false;
      s.held[e.button] = false;
      s.up[e.button] = true;
      return true;
  }
  return true;
}

void Queue(EventKind kind, SourceType type, Vector2 pos, int64_t device = 0, int64_t finger = 0, int button = 0) {
  S().queue.push_back({kind, {type, device, finger}, pos, button});
}

// Window points to screen pixels, y up. High-density windows have more pixels than points.
Vector2 MousePixels(uint32_t windowId, int x, int y) {
  // For a window of 640 x 360 points showing 1280 x 720 pixels the scale is 2, and point (100, 50)
  // becomes (200, 620). If the window is not found the scale stays 1.
  float sx = 1, sy = 1;
  if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(Screen::width) / static_cast<float>(ww);
      sy = static_cast<float>(Screen::height) / static_cast<float>(wh);
    }
  }
  return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

// Ctrl and the right button share one emulated finger, which lands with the first holder and lifts
// with the last. Ctrl sets the bits to 1 and queues a Down; adding the right button makes 3 and
// queues nothing; releasing Ctrl leaves 2, so the finger stays down.
void SecondFinger(unsigned holder, bool pressed) {
  State& s = S();
  const unsigned before = s.secondHolders;
  s.secondHolders = pressed ? (before | holder) : (before & ~holder);
  if (!before && s.secondHolders) Queue(EventKind::Down, SourceType::Second, s.queuedMouse);
  if (before && !s.secondHolders) Queue(EventKind::Up, SourceType::Second, s.queuedMouse);
}

}  // namespace

namespace InputDetail {
// Script events go straight to Apply, since Update empties the queue while a script runs. A false
// result means the event was not applied and has to be offered again on a later frame.
bool ApplyScriptTouch(Kind kind, int finger, Vector2 pixel) {
  const SourceKey key{SourceType::Script, 0, finger};
  EventKind k = kind == Kind::Down ? EventKind::Down : kind == Kind::Move ? EventKind::Move : EventKind::Up;
  if (k == EventKind::Up)
    if (const Live* l = Find(key)) pixel = l->touch.position;  // lifts where it is
  return Apply({k, key, pixel, 0});
}
void Publish() {
  State& s = S();
  // The primary pointer is finger 0, whatever drives it.
  const Live* primary = nullptr;
  for (const Live& l : s.live)
    if (l.touch.fingerId == 0) primary = &l;
  s.held[0] = primary && !Ending(primary->touch);
  s.down[0] = primary && primary->touch.phase == TouchPhase::Began;
  s.up[0] = primary && Ending(primary->touch);
  // Without a finger 0 the pointer follows the real mouse, except during a script, when it stays
  // where it last was so that mouse movement cannot change a scripted run.
  if (primary) {
    Input::mousePosition = primary->touch.position;
  } else if (!InputScript::IsRunning()) {
    Input::mousePosition = s.hover;
  }

  s.published.clear();
  // Fingers that ended this frame are included, so game code sees their last phase before Update
  // drops them.
  for (const Live& l : s.live) s.published.push_back(l.touch);
  Input::touchCount = static_cast<int>(s.published.size());
}

bool ScriptFingersDown() {
  for (Live& l : S().live)
    if (l.key.type == SourceType::Script && !Ending(l.touch)) return true;
  return false;
}
}  // namespace InputDetail

const std::vector<Touch>& Input::touches() { return S().published; }

const Touch& Input::GetTouch(int index) {
  // The result is a reference, so a bad index needs a lasting object to refer to.
  static const Touch none;
  const auto& t = S().published;
  if (index < 0 || index >= static_cast<int>(t.size())) {
    Debug::LogError("Input::GetTouch(", index, "): index out of range (", t.size(), " touches)");
    return none;
  }
  return t[static_cast<size_t>(index)];
}

// In all three queries a button outside 0 to 2 reads as not pressed.
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().down[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().held[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().up[b]; }

void Input::HandleSdlEvent(const SDL_Event& e) {
  State& s = S();
  // A script owns the fingers while it runs; focus changes still count.
  const bool scripted = InputScript::IsRunning();
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // SDL can make mouse events out of touches. They are dropped because the finger events
      // already report the same touch; the finger cases drop the reverse kind.
      if (e.motion.which == SDL_TOUCH_MOUSEID || scripted) return;
      s.queuedMouse = MousePixels(e.motion.windowID, e.motion.x, e.motion.y);
      Queue(EventKind::Hover, SourceType::Mouse, s.queuedMouse);
      // The mouse acts as a finger only while the left button is held; otherwise motion changes
      // just the hover position.
      if (s.leftHeld) Queue(EventKind::Move, SourceType::Mouse, s.queuedMouse);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || scripted) return;
      const bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
      s.queuedMouse = MousePixels(e.button.windowID, e.button.x, e.button.y);
      Queue(EventKind::Hover, SourceType::Mouse, s.queuedMouse);
      if (e.button.button == SDL_BUTTON_LEFT) {
        // Ignores a release whose press is no longer on record, such as one that arrives after a
        // focus loss cleared leftHeld.
        if (pressed == s.leftHeld) return;
        s.leftHeld = pressed;
        Queue(pressed ? EventKind::Down : EventKind::Up, SourceType::Mouse, s.queuedMouse);
      } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
        const int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        Queue(pressed ? EventKind::ButtonDown : EventKind::ButtonUp, SourceType::Mouse, s.queuedMouse, 0, 0, b);
        // The right button is reported as button 1 and also holds the emulated second finger.
        if (b == 1) SecondFinger(kRight, pressed);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (scripted || e.key.repeat) return;
      if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL)
        SecondFinger(kCtrl, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || scripted) return;
      // SDL gives touch positions from 0 to 1 with y down. On a 1280 x 720 screen (0.25, 0.25)
      // becomes (320, 540) with y up.
      const Vector2 pos(e.tfinger.x * static_cast<float>(Screen::width),
                        (1.0f - e.tfinger.y) * static_cast<float>(Screen::height));
      const EventKind k = e.type == SDL_FINGERDOWN ? EventKind::Down
                        : e.type == SDL_FINGERUP   ? EventKind::Up
                                                   : EventKind::Move;
      Queue(k, SourceType::Touch, pos, e.tfinger.touchId, e.tfinger.fingerId);
      return;
    }
    case SDL_WINDOWEVENT:
      // Releases that happen while another window has focus never reach us.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Cleared now, not when the cancel is applied, because these fields follow the newest
        // queued event: a press queued after the cancel must produce a new Down.
        s.leftHeld = false;
        s.secondHolders = 0;
        Queue(EventKind::CancelAll, SourceType::Mouse, s.queuedMouse);
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      s.leftHeld = false;
      s.secondHolders = 0;
      Queue(EventKind::CancelAll, SourceType::Mouse, s.queuedMouse);
      return;
    default:
      return;
  }
}

void Input::Update() {
  State& s = S();
  // Touches that ended last frame are gone; the rest stand still until an event moves them.
  s.live.erase(std::remove_if(s.live.begin(), s.live.end(), [](const Live& l) { return Ending(l.touch); }),
               s.live.end());
  for (Live& l : s.live) {
    l.touch.phase = TouchPhase::Stationary;
    l.touch.deltaPosition = Vector2::zero();
  }
  for (int b = 0; b < 3; ++b) s.down[b] = s.up[b] = false;

  // The option is read on the first Update, and again on the first one after a Reset, which clears
  // the flag.
  if (!s.scriptChecked) {
    s.scriptChecked = true;
    if (auto file = Application::options.Get("--input")) {
      if (file->empty()) {
        Debug::LogError("--input needs a script file");
      } else {
        InputScript::Load(*file);
      }
    }
  }

  if (InputScript::IsRunning()) {
    // Real fingers down when a script starts are cancelled; the script has the screen.
    s.queue.clear();
    for (Live& l : s.live)
      if (l.key.type != SourceType::Script && l.touch.phase != TouchPhase::Began) l.touch.phase = TouchPhase::Canceled;
    for (int b = 1; b < 3; ++b) s.held[b] = false;
    // With the holders forgotten as well, a button or key released after the script ends does not
    // queue a lift for a finger that is gone.
    s.leftHeld = false;
    s.secondHolders = 0;
    InputScript::Pump();
  } else {
    while (!s.queue.empty() && Apply(s.queue.front())) s.queue.pop_front();
  }

  InputDetail::Publish();
}

void Input::Reset() {
  State& s = S();
  s = State{};
  s.scriptChecked = false;
  touchCount = 0;
  mousePosition = Vector3();
  InputScript::Stop();
}

void Input::Install() {
  // A second call would otherwise register the frame hook twice and run Update twice a frame,
  // losing one-frame edges.
  if (installed) return;
  installed = true;
  Application::AddHook(FramePhase::Input, [] { Update(); }, 0, true);
  Application::AddResetCallback([] { Reset(); });
}

}  // namespace Engine
