/*
 * Feeds made-up pointer samples through whole engine frames and checks which objects are hit and
 * which events they get. Step replaces the feed and runs one frame, so every sample costs a frame
 * and a Tap costs two. EventLog components append "name:Kind" to a log owned by the test, so the
 * expected vectors check the order of events as well as their number. Hit tests such as RaycastUi
 * can be asked directly, without running a frame first.
 */
#include "UiTestSupport.h"

using namespace Engine;

using Calls = std::vector<std::string>;

// No frame runs in this test, so the changes made after the table to sorting order, active state
// and enabled state must show in the very next raycast.
TEST_F(UiTest, RaycastPicksTopmostTargetByCanvasOrderSiblingOrderAndClip) {
  // The canvas made first draws on top because of its higher sorting order.
  auto* top = MakeCanvas(5);
  auto* bottom = MakeCanvas(0);
  auto* under = MakeImage("under", bottom, {0, 0}, {400, 400});
  // a covers 100..300 and b covers 150..350 on both axes. So (175,175) lies in both, (120,120) in
  // a alone, and (380,380) in neither, which leaves it to under at 0..400.
  auto* a = MakeImage("a", top, {100, 100}, {200, 200});
  auto* b = MakeImage("b", top, {150, 150}, {200, 200});
  // Made after a and b and covering both, so it would win their points if it took hits.
  auto* glass = MakeImage("glass", top, {0, 0}, {1000, 1000});
  glass->raycastTarget = false;
  auto* mask = MakeRect("mask", top, {600, 0}, {100, 100});
  mask->gameObject()->AddComponent<RectMask>();
  // Placed relative to the mask, it spans screen x 650..850 while the mask ends at 700. So x 670
  // is in both and x 750 is in the child but outside the mask.
  auto* clipped = MakeImage("clipped", mask->gameObject(), {50, 0}, {200, 100});

  struct Case {
    Vector2 p;
    const GameObject* want;
    const char* why;
  } cases[] = {
      {{175, 175}, b->gameObject(), "later sibling over earlier one"},
      {{120, 120}, a->gameObject(), "only a there"},
      {{380, 380}, under->gameObject(), "lower canvas where the upper has nothing"},
      {{900, 900}, nullptr, "non-raycast-target graphic ignored"},
      {{670, 50}, clipped->gameObject(), "inside the mask"},
      {{750, 50}, nullptr, "clipped part of the child is not hit"},
  };
  for (const Case& c : cases) EXPECT_EQ(EventSystem::RaycastUi(c.p), c.want) << c.why;

  // -1 puts this canvas below the other one at 0, so under now wins over b at the same point.
  top->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(EventSystem::RaycastUi({175, 175}), under->gameObject()) << "re-sorted canvases";
  // With under's canvas off and b disabled, a is the one target left at this point. The count of 1
  // from RaycastAll below depends on that.
  bottom->SetActive(false);
  b->SetEnabled(false);
  EXPECT_EQ(EventSystem::RaycastUi({175, 175}), a->gameObject()) << "inactive canvas and disabled graphic skipped";

  std::vector<UiRaycastHit> all;
  EventSystem::RaycastAll({175, 175}, all);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].isUi);
}

// Down, Up and Click go to the nearest handler at or above the hit object. Enter and Exit go to
// each handler on the chain, innermost first.
TEST_F(UiTest, EventsBubbleToNearestHandlerAndEnterExitWalkTheChain) {
  Calls log;
  auto* canvas = MakeCanvas();
  auto* panel = MakeImage("panel", canvas, {0, 0}, {500, 500});
  panel->gameObject()->AddComponent<EventLog>(&log);
  auto* holder = MakeRect("holder", panel->gameObject(), {0, 0}, {500, 500});  // no handler
  auto* icon = MakeImage("icon", holder->gameObject(), {100, 100}, {100, 100});
  auto* other = MakeImage("other", holder->gameObject(), {300, 100}, {100, 100});
  other->gameObject()->AddComponent<EventLog>(&log);

  Tap({150, 150});
  EXPECT_EQ(log, (Calls{"panel:Enter", "panel:Down", "panel:Up", "panel:Click", "panel:Exit"}))
      << "the icon has no handler: down, up and click reach the panel";

  log.clear();
  // The press starts on icon, so panel takes the Down and later the Up. The release is over other,
  // whose nearest handler is other itself and not panel, so neither gets a Click.
  Step({{0, PointerPhase::Began, {150, 150}}});
  Step({{0, PointerPhase::Moved, {350, 150}}});
  Step({{0, PointerPhase::Ended, {350, 150}}});
  EXPECT_EQ(log, (Calls{"panel:Enter", "panel:Down", "other:Enter", "panel:Up", "other:Exit", "panel:Exit"}))
      << "moving onto a sibling enters it without leaving the shared parent; no click elsewhere";

  log.clear();
  Tap({350, 150});
  EXPECT_EQ(log, (Calls{"other:Enter", "panel:Enter", "other:Down", "other:Up", "other:Click", "other:Exit",
                      "panel:Exit"}))
      << "a handler on the hit object stops the bubbling";
  (void)icon;
}

TEST_F(UiTest, HoverPointerEntersAndExitsWithoutPress) {
  Calls log;
  auto* canvas = MakeCanvas();
  MakeImage("a", canvas, {0, 0}, {100, 100})->gameObject()->AddComponent<EventLog>(&log);
  Step({{0, PointerPhase::Hover, {500, 500}}});
  Step({{0, PointerPhase::Hover, {50, 50}}});
  // Still inside a's 0..100 square, so no second Enter may be logged.
  Step({{0, PointerPhase::Hover, {60, 50}}});
  EXPECT_EQ(log, (Calls{"a:Enter"}));
  EXPECT_TRUE(EventSystem::IsPointerOverControl());
  Step({{0, PointerPhase::Hover, {500, 50}}});
  EXPECT_EQ(log, (Calls{"a:Enter", "a:Exit"}));
  EXPECT_FALSE(EventSystem::IsPointerOverControl());
}

TEST_F(UiTest, OverControlIsAskedPerFinger) {
  auto* canvas = MakeCanvas();
  MakeImage("button", canvas, {0, 0}, {200, 200});
  MakeImage("label", canvas, {400, 0}, {200, 200})->raycastTarget = false;

  // Finger 0 lands on the button (x 0..200), finger 1 on nothing, and finger 2 on the label (x
  // 400..600).
  Step({{0, PointerPhase::Began, {100, 100}}, {1, PointerPhase::Began, {1000, 500}}, {2, PointerPhase::Began, {500, 100}}});
  EXPECT_TRUE(EventSystem::IsPointerOverControl(0));
  EXPECT_FALSE(EventSystem::IsPointerOverControl(1)) << "empty screen";
  EXPECT_FALSE(EventSystem::IsPointerOverControl(2)) << "graphic that takes no hits";
  EXPECT_FALSE(EventSystem::IsPointerOverControl(7)) << "unknown finger";
  EXPECT_TRUE(EventSystem::IsPointerOverControl()) << "finger 0 is the primary pointer";

  // Finger 1 slides onto the button; finger 0 lifts.
  Step({{0, PointerPhase::Ended, {100, 100}}, {1, PointerPhase::Moved, {150, 150}}, {2, PointerPhase::Stationary, {500, 100}}});
  EXPECT_TRUE(EventSystem::IsPointerOverControl(0)) << "a finger lifted this frame still answers";
  EXPECT_TRUE(EventSystem::IsPointerOverControl(1));
  Step({{1, PointerPhase::Stationary, {150, 150}}, {2, PointerPhase::Stationary, {500, 100}}});
  EXPECT_FALSE(EventSystem::IsPointerOverControl(0)) << "gone the frame after";
  // The call without an id does not fall back to finger 1, though that one still rests on the
  // button.
  EXPECT_FALSE(EventSystem::IsPointerOverControl());
  EXPECT_TRUE(EventSystem::IsPointerOverControl(1));
}

TEST_F(UiTest, TwoFingersClickTwoButtonsAtOnce) {
  auto* canvas = MakeCanvas();
  int clicksA = 0, clicksB = 0;
  auto* a = MakeImage("a", canvas, {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
  auto* b = MakeImage("b", canvas, {200, 0}, {100, 100})->gameObject()->AddComponent<Button>();
  a->OnClick.AddListener([&] { ++clicksA; });
  b->OnClick.AddListener([&] { ++clicksB; });
  // Ids 3 and 4 show that a press is tracked by its own id and need not belong to finger 0.
  Step({{3, PointerPhase::Began, {50, 50}}, {4, PointerPhase::Began, {250, 50}}});
  EXPECT_TRUE(a->IsPressed());
  EXPECT_TRUE(b->IsPressed());
  // Finger 3 has to be sent as Stationary, because a pressed pointer left out of the feed has its
  // press ended without a click.
  Step({{3, PointerPhase::Stationary, {50, 50}}, {4, PointerPhase::Ended, {250, 50}}});
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksA, 0);
  Step({{3, PointerPhase::Ended, {50, 50}}});
  EXPECT_EQ(clicksA, 1);
}

TEST_F(UiTest, VanishedOrCancelledPressEndsWithoutClick) {
  Calls log;
  auto* canvas = MakeCanvas();
  MakeImage("a", canvas, {0, 0}, {100, 100})->gameObject()->AddComponent<EventLog>(&log);
  Step({{0, PointerPhase::Began, {50, 50}}});
  // An empty feed means the finger is gone with no Ended sample. The handler must still get Up and
  // Exit, or it would stay pressed.
  Step({});
  EXPECT_EQ(log, (Calls{"a:Enter", "a:Down", "a:Up", "a:Exit"})) << "a pressed pointer missing from the feed";
  log.clear();
  Step({{0, PointerPhase::Began, {50, 50}}});
  // The point is still over a, so it is the phase, not the position, that holds back the Click.
  Step({{0, PointerPhase::Cancelled, {50, 50}}});
  EXPECT_EQ(log, (Calls{"a:Enter", "a:Down", "a:Up", "a:Exit"}));
}

TEST_F(UiTest, WorldRaycasterIsAskedOnlyWhereNoControlIs) {
  auto* canvas = MakeCanvas();
  MakeImage("bar", canvas, {0, 0}, {1920, 200});
  Calls log;
  auto* doll = GameObject::Create("doll");
  doll->AddComponent<EventLog>(&log);
  std::vector<Vector2> asked;
  // The callback holds references to this test's locals. The fixture's TearDown replaces it with
  // null before the base teardown runs.
  EventSystem::SetWorldRaycaster([&](Vector2 p) -> GameObject* {
    asked.push_back(p);
    return p.x > 1000 ? doll : nullptr;
  });

  // x 1500 would give the doll, but y 100 is within the bar's 0..200, so the callback must not
  // even be called.
  Tap({1500, 100});
  EXPECT_TRUE(asked.empty()) << "the bar covers the point";
  EXPECT_TRUE(log.empty());

  Tap({1500, 600});
  // Began and Ended make two samples. This is checked before RaycastAll below, which finds the
  // doll through the same callback.
  EXPECT_EQ(asked.size(), 2u) << "once per sample";
  EXPECT_EQ(log, (Calls{"doll:Enter", "doll:Down", "doll:Up", "doll:Click", "doll:Exit"}));
  EXPECT_FALSE(EventSystem::IsPointerOverControl()) << "a collider is not a control";

  std::vector<UiRaycastHit> all;
  EventSystem::RaycastAll({1500, 600}, all);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].gameObject, doll);
  EXPECT_FALSE(all[0].isUi);
}

TEST_F(UiTest, ProcessingRunsWhileTheGameIsPaused) {
  // Scaled time stands still, so a resume button works only if clicks do not wait on it.
  Time::timeScale = 0;
  auto* canvas = MakeCanvas();
  int clicks = 0;
  MakeImage("resume", canvas, {0, 0}, {100, 100})->gameObject()->AddComponent<Button>()->OnClick.AddListener([&] {
    ++clicks;
  });
  Tap({50, 50});
  EXPECT_EQ(clicks, 1);
}
