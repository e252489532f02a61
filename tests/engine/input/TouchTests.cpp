/*
 * Sends hand-made SDL events and checks how they turn into touches and a mouse-like pointer.
 * Events sent between frames take effect on the next Frames call, so the checks follow a call to
 * it. Real fingers, the mouse and a held modifier all end up in one touch list, where finger 0
 * also drives the pointer and button 0. A touch stays listed for the frame in which it ends or is
 * cancelled and is gone on the next.
 */
#include "InputTestSupport.h"

using namespace Engine;
using sdl::Send;

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFrameEachAndIsRemovedAfterEnding) {
  Send(sdl::Finger(SDL_FINGERDOWN, 555, 0.25f, 0.25f));  // normalised, y down
  Frames(1);
  ASSERT_EQ(Input::touchCount, 1);
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // 0.25 * 1280 = 320, and y is turned over: (1 - 0.25) * 720 = 540.
  EXPECT_EQ(t.position, Vector2(320, 540));  // pixels, y up

  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

  Send(sdl::Finger(SDL_FINGERMOTION, 555, 0.5f, 0.25f));
  Send(sdl::Finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f));
  Frames(1);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vector2(640, 360));
  // From (320, 540) to (640, 360): the delta covers the whole frame, not just its last event.
  EXPECT_EQ(t.deltaPosition, Vector2(320, -180));  // both moves of the frame
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());

  Send(sdl::Finger(SDL_FINGERUP, 555, 0.5f, 0.5f));
  Frames(1);
  ASSERT_EQ(Input::touchCount, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_EQ(Input::touchCount, 0);
  EXPECT_TRUE(Input::touches().empty());

  // Out of range is an error, not a crash.
  EXPECT_EQ(Input::GetTouch(3).fingerId, -1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Input::GetTouch(3)"));
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsBeganThenEnded) {
  Send(sdl::Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  Send(sdl::Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
  Send(sdl::Finger(SDL_FINGERDOWN, 1, 0.52f, 0.5f));  // and comes down again at once
  const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began};
  // All three events came before the first frame, yet each phase gets a frame of its own; merging
  // them would lose the tap.
  for (TouchPhase p : expected) {
    Frames(1);
    ASSERT_EQ(Input::touchCount, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, p);
  }
  // 0.02 * 1280 puts the second press 25.6 pixels from the first.
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2);  // a quick second tap at nearly the same place
}

TEST_F(InputTest, FingerIdsAreTheLowestFreeInOrderOfArrival) {
  Send(sdl::Finger(SDL_FINGERDOWN, 9001, 0.1f, 0.1f));
  Send(sdl::Finger(SDL_FINGERDOWN, 42, 0.2f, 0.1f));
  Send(sdl::Finger(SDL_FINGERDOWN, 7, 0.3f, 0.1f));
  Frames(1);
  ASSERT_EQ(Input::touchCount, 3);
  EXPECT_EQ(Finger(1)->position.x, 0.2f * 1280);
  Send(sdl::Finger(SDL_FINGERUP, 9001, 0.1f, 0.1f));
  // One frame shows the finger as ended and the next removes it, so id 0 is free for the press
  // below.
  Frames(2);
  Send(sdl::Finger(SDL_FINGERDOWN, 13, 0.9f, 0.1f));  // takes the freed 0
  Frames(1);
  ASSERT_NE(Finger(0), nullptr);
  EXPECT_EQ(Finger(0)->position.x, 0.9f * 1280);
  EXPECT_EQ(Finger(2)->phase, TouchPhase::Stationary);
  // Beyond ten fingers the extra ones are not tracked.
  for (int i = 0; i < 10; ++i) Send(sdl::Finger(SDL_FINGERDOWN, 100 + i, 0.5f, 0.5f));
  Frames(1);
  // Three ids were in use, so seven of the ten new fingers fit and three are dropped.
  EXPECT_EQ(Input::touchCount, 10);
}

TEST_F(InputTest, MouseIsFingerZeroAndThePrimaryPointer) {
  Send(sdl::MouseMotion(100, 20));
  Frames(1);
  EXPECT_EQ(Input::touchCount, 0);
  // Mouse events are in pixels with y down, so 20 becomes 720 - 20 = 700.
  EXPECT_EQ(Vector2(Input::mousePosition), Vector2(100, 700));  // hovering moves the pointer

  Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount, 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

  Send(sdl::MouseMotion(200, 120));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Vector2(Input::mousePosition), Vector2(200, 600));

  Send(sdl::MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 120));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount, 0);
}

TEST_F(InputTest, EventsSdlMadeUpFromTheOtherDeviceAreIgnored) {
  Send(sdl::Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  // SDL marks a mouse event made from a touch with SDL_TOUCH_MOUSEID, and a touch made from the
  // mouse with SDL_MOUSE_TOUCHID. Counting these would show one press as two fingers.
  Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360, SDL_TOUCH_MOUSEID));
  Send(sdl::Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));
  Frames(1);
  EXPECT_EQ(Input::touchCount, 1);
  // A real touch as finger 0 is the primary pointer too.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Vector2(Input::mousePosition), Vector2(640, 360));
}

TEST_F(InputTest, CtrlOrRightButtonHoldsAStationarySecondFinger) {
  for (bool useCtrl : {true, false}) {
    SCOPED_TRACE(useCtrl ? "ctrl" : "right button");
    // The modifier goes down here, which fixes the second finger at this place; the pointer moves
    // on before the left press, so the two fingers start 200 pixels apart.
    Send(sdl::MouseMotion(300, 300));
    if (useCtrl) {
      Send(sdl::Key(SDL_KEYDOWN, SDLK_LCTRL));
    } else {
      Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 300, 300));
    }
    Send(sdl::MouseMotion(500, 300));
    Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 300));
    Frames(1);
    ASSERT_EQ(Input::touchCount, 2);
    EXPECT_EQ(Finger(1)->position, Vector2(300, 420));
    EXPECT_EQ(Finger(0)->position, Vector2(500, 420));
    // The right button is also reported as button 1, while Ctrl holds the finger without that
    // button.
    EXPECT_EQ(Input::GetMouseButtonDown(1), !useCtrl);

    Send(sdl::MouseMotion(700, 300));  // dragging moves finger 0 only
    Frames(1);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Finger(1)->position, Vector2(300, 420));

    if (useCtrl) {
      Send(sdl::Key(SDL_KEYUP, SDLK_LCTRL));
    } else {
      Send(sdl::MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 700, 300));
    }
    Send(sdl::MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 700, 300));
    Frames(1);
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetMouseButtonUp(1), !useCtrl);
    // Removes the ended touches, so the second pass of the loop starts with none.
    Frames(1);
    EXPECT_EQ(Input::touchCount, 0);
  }
}

TEST_F(InputTest, LosingFocusCancelsWhatIsHeld) {
  Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  Send(sdl::Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Frames(1);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(e);
  Frames(1);
  ASSERT_EQ(Input::touchCount, 2);
  // Canceled instead of Ended lets a reader tell an interrupted press from a finished one; the
  // mouse button still reports its release.
  for (const Touch& t : Input::touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_EQ(Input::touchCount, 0);
  // The release that comes later changes nothing.
  Send(sdl::MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
  Frames(1);
  EXPECT_EQ(Input::touchCount, 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}
