/*
 * Checks what the widgets draw and how buttons, toggles and scroll views answer to pointers, code
 * and passing time. Tests change components or send samples, run frames, then read component state
 * or the draw commands of the last frame through Drawn. Two coordinate systems meet here: pointer
 * points and GetScreenRect count y up from the lower-left corner, while draw commands count y down
 * from the top-left. The ScrollTest cases share one strip of ten buttons whose numbers the tests
 * rely on.
 */
#include <stdexcept>

#include "UiTestSupport.h"

using namespace Engine;

namespace {
// Returns the live list by reference. The next frame rebuilds it, so elements taken from it must
// not be used after another Frames or Step.
const std::vector<UiDrawCommand>& Drawn() { return UiDrawList::Frame().commands; }
}  // namespace

// ---- Draw list -----------------------------------------------------------------

TEST_F(UiTest, DrawListCarriesRectsFillsTextAndOrder) {
  // Made first but sorted higher, so its bar and label come after the lower canvas's image in the
  // list.
  auto* upper = MakeCanvas(1);
  auto* lower = MakeCanvas(0);
  auto* bar = MakeImage("bar", upper, {100, 100}, {200, 50});
  bar->sprite = "ui/bar.svg";
  bar->type = ImageType::Filled;
  bar->fillAmount = 0.5f;
  auto* label = MakeRect("label", upper, {0, 0}, {300, 60})->gameObject()->AddComponent<Text>();
  label->text = "Hello";
  label->fontSize = 30;
  label->bold = true;
  label->alignment = UiTextAlign::Left;
  MakeImage("back", lower, {0, 0}, {10, 10})->color = Color::red();
  MakeImage("invisible", lower, {0, 0}, {10, 10})->color = Color::clear();

  Frames(1);
  ASSERT_EQ(Drawn().size(), 3u) << "clear images draw nothing";
  EXPECT_EQ(Drawn()[0].color, Color::red()) << "lower canvas first";
  const UiDrawCommand& b = Drawn()[1];
  EXPECT_EQ(b.sprite, "ui/bar.svg");
  EXPECT_EQ(b.fill, UiFillMethod::Horizontal);
  EXPECT_FLOAT_EQ(b.fillAmount, 0.5f);
  EXPECT_FALSE(b.fillFromEnd);
  EXPECT_FALSE(b.clipped);
  EXPECT_NEAR(b.rect.x, 100, 0.01f);
  // The bar's top edge is at 100 + 50 = 150 from the bottom, which is 930 from the top.
  EXPECT_NEAR(b.rect.y, 1080 - 150, 0.01f) << "draw rects are top-left, y down";
  EXPECT_NEAR(b.rect.width, 200, 0.01f);
  const UiDrawCommand& t = Drawn()[2];
  EXPECT_EQ(t.kind, UiDrawKind::Text);
  EXPECT_EQ(t.text, "Hello");
  EXPECT_TRUE(t.bold);
  EXPECT_EQ(t.align, UiTextAlign::Left);
  EXPECT_FLOAT_EQ(t.fontSize, 30);

  // On a smaller screen everything scales; the list is rebuilt, not appended.
  Screen::width = 1280;
  Screen::height = 720;
  bar->fillOrigin = 1;
  // Out of the 0..1 range on purpose.
  bar->fillAmount = 7;
  Frames(1);
  ASSERT_EQ(Drawn().size(), 3u);
  EXPECT_NEAR(Drawn()[1].rect.x, 100 * 2.0f / 3, 0.01f);
  // The scale is 2/3, so the top edge at 150 units is 100 pixels up on a screen 720 high.
  EXPECT_NEAR(Drawn()[1].rect.y, 720 - 100, 0.01f);
  EXPECT_NEAR(Drawn()[1].rect.height, 50 * 2.0f / 3, 0.01f);
  EXPECT_TRUE(Drawn()[1].fillFromEnd) << "origin right";
  EXPECT_FLOAT_EQ(Drawn()[1].fillAmount, 1) << "clamped";
  EXPECT_FLOAT_EQ(Drawn()[2].fontSize, 20);

  bar->fillMethod = FillMethod::Radial360;
  // Drops the bar's command altogether, leaving the red image and the label.
  bar->fillAmount = 0;
  Frames(1);
  EXPECT_EQ(Drawn().size(), 2u) << "an empty bar draws nothing";
}

TEST_F(UiTest, PreserveAspectRotationAndBestFit) {
  auto* canvas = MakeCanvas();
  auto* icon = MakeImage("icon", canvas, {0, 0}, {200, 200});
  icon->preserveAspect = true;
  // A 2:1 picture in a 200x200 box fits as 200x100, centred.
  icon->nativeSize = {100, 50};
  icon->rectTransform()->pivot = {0.5f, 0.5f};
  // With the pivot moved to the middle, this keeps the box at 0..200, so it turns in place. Its
  // centre is at y 100, or 980 from the top.
  icon->rectTransform()->anchoredPosition = {100, 100};
  icon->transform()->SetLocalEulerAngles({0, 0, 90});
  auto* text = MakeRect("t", canvas, {500, 0}, {200, 50})->gameObject()->AddComponent<Text>();
  text->text = "abcd";
  text->bestFit = true;
  text->minFontSize = 10;
  text->maxFontSize = 80;
  Text::measure = [](const std::string& s, float size, bool) {
    return Vector2(static_cast<float>(s.size()) * size, size);
  };
  UiDrawList list;
  Ui::BuildDrawList(list);
  // measure is shared by all Text, so it is put back before the ASSERT below, which could leave
  // the test early.
  Text::measure = nullptr;
  ASSERT_EQ(list.commands.size(), 2u);
  const Rect& r = list.commands[0].rect;
  EXPECT_NEAR(r.width, 200, 0.01f);
  // The rect is given unrotated, still wider than high, and the turn travels separately in
  // rotationDegrees.
  EXPECT_NEAR(r.height, 100, 0.01f);
  EXPECT_NEAR(r.center().x, 100, 0.01f);
  EXPECT_NEAR(r.center().y, 980, 0.01f);
  EXPECT_FLOAT_EQ(list.commands[0].rotationDegrees, -90) << "renderer rotates clockwise";
  EXPECT_FLOAT_EQ(list.commands[1].fontSize, 50) << "4 glyphs of one em in 200 units";
}

// ---- Buttons -------------------------------------------------------------------

TEST_F(UiTest, ButtonPressedLookFollowsThePressAndDisabledIgnoresClicks) {
  auto* canvas = MakeCanvas();
  auto* image = MakeImage("button", canvas, {100, 100}, {200, 100});
  auto* button = image->gameObject()->AddComponent<Button>();
  button->pressedScale = 0.5f;
  image->rectTransform()->pivot = {0.5f, 0.5f};
  // Moving the pivot would shift the rect, so the position moves with it and the button still
  // covers 100..300 by 100..200.
  image->rectTransform()->anchoredPosition = {200, 150};
  int clicks = 0;
  // Added first, so the counting listener after it runs only if the exception is caught for each
  // listener.
  button->OnClick.AddListener([] { throw std::runtime_error("listener bug"); });
  button->OnClick.AddListener([&] { ++clicks; });

  Step({{0, PointerPhase::Began, {200, 150}}});
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(image->DrawColor(), button->pressedColor);
  EXPECT_NEAR(image->rectTransform()->GetScreenRect().width, 100, 0.01f) << "squashed about the pivot";
  EXPECT_NEAR(image->rectTransform()->GetScreenRect().center().x, 200, 0.01f);

  // The finger is still down. Leaving takes off the pressed look but keeps the press, so coming
  // back and releasing still counts as a click.
  Step({{0, PointerPhase::Moved, {600, 150}}});
  EXPECT_FALSE(button->IsPressed()) << "slid off";
  EXPECT_EQ(image->DrawColor(), Color::white());
  Step({{0, PointerPhase::Moved, {210, 150}}});
  EXPECT_TRUE(button->IsPressed()) << "slid back on";
  Step({{0, PointerPhase::Ended, {210, 150}}});
  EXPECT_EQ(clicks, 1) << "a throwing listener does not stop the next one";
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "listener bug"));
  EXPECT_FALSE(button->IsPressed());
  EXPECT_NEAR(image->rectTransform()->GetScreenRect().width, 200, 0.01f);

  // Moves through x 400, 600 and 800, all outside the button.
  Swipe({200, 150}, {800, 150}, 3);
  EXPECT_EQ(clicks, 1) << "released off the button";

  button->SetInteractable(false);
  Tap({200, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->DrawColor(), button->disabledColor);
  EXPECT_TRUE(EventSystem::IsPointerOverControl()) << "a disabled button still covers the screen";
}

// ---- Toggles -------------------------------------------------------------------

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
  auto* canvas = MakeCanvas();
  auto* group = GameObject::Create("group", canvas->transform())->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    // The toggles start at x 0, 200 and 400, so taps at (250,50) below land on toggle 1.
    auto* img = MakeImage("t" + std::to_string(i), canvas, {i * 200.0f, 0}, {100, 100});
    auto* t = img->gameObject()->AddComponent<Toggle>();
    // The check mark is a child image covering the tapped point. While it shows, it can be the
    // object hit, and the click must bubble up to the toggle.
    t->graphic = MakeImage("check", img->gameObject(), {10, 10}, {80, 80});
    t->SetGroup(group);
    // i is captured by value because the loop variable is gone by the time the listener runs.
    t->OnValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  auto checkShown = [&](int i) { return toggles[i]->graphic->IsEnabled(); };

  Frames(1);
  EXPECT_TRUE(toggles[0]->IsOn()) << "a group that may not be empty turns its first on";
  EXPECT_TRUE(checkShown(0));
  EXPECT_FALSE(checkShown(1));

  // Drops whatever the group's own first switch-on reported, so the log holds just what the steps
  // below cause.
  changes.clear();
  Tap({250, 50});
  // The old toggle reports off before the new one reports on.
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
  EXPECT_FALSE(checkShown(0));
  EXPECT_TRUE(checkShown(1));

  Tap({250, 50});
  EXPECT_TRUE(toggles[1]->IsOn()) << "the one that is on stays on";
  // The refused switch-off must not notify anyone either.
  EXPECT_EQ(changes.size(), 2u);

  group->allowSwitchOff = true;
  Tap({250, 50});
  EXPECT_FALSE(group->AnyTogglesOn());

  // Leaves the group with toggle 2 on and no "2+" in the log. Turning on 0 must still find it and
  // switch it off, which does report "2-".
  toggles[2]->SetIsOnWithoutNotify(true);
  toggles[0]->SetIsOn(true);
  EXPECT_FALSE(toggles[2]->IsOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+", "1-", "2-", "0+"}));

  toggles[1]->SetGroup(nullptr);
  // Toggle 1 no longer belongs to the group, so switching it on must leave 0 alone, and tapping it
  // may switch it off though allowSwitchOff plays no part.
  toggles[1]->SetIsOn(true);
  EXPECT_TRUE(toggles[0]->IsOn()) << "left the group";
  Tap({250, 50});
  EXPECT_FALSE(toggles[1]->IsOn()) << "a free toggle flips";
}

// ---- Scroll views --------------------------------------------------------------

class ScrollTest : public UiTest {
 protected:
  // Builds a 1000x200 viewport at (100,100) over ten items 200 wide. The content is 2000 wide, so
  // offsets run from 0 to -1000, and at rest item i starts at screen x 100 + 200 * i.
  void SetUp() override {
    UiTest::SetUp();
    auto* canvas = MakeCanvas();
    auto* view = MakeRect("view", canvas, {100, 100}, {1000, 200});
    scroll = view->gameObject()->AddComponent<ScrollView>();
    // The width of 0 is a placeholder: the layout group sets it from the children.
    content = MakeRect("content", view->gameObject(), {0, 0}, {0, 200});
    content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    scroll->content = content;
    for (int i = 0; i < 10; ++i) {
      auto* img = MakeImage("item" + std::to_string(i), content->gameObject(), {}, {200, 200});
      auto* b = img->gameObject()->AddComponent<Button>();
      // Captures this, not a local of SetUp, because the clicks come long after SetUp has
      // returned.
      b->OnClick.AddListener([this, i] { clicks.push_back(i); });
      items.push_back(img->rectTransform());
    }
    // The layout has to run once before a test starts, or the content would still have no width to
    // scroll.
    Frames(1);
  }
  // Content offset from its rest position, in canvas units (negative: scrolled left).
  float Offset() const { return scroll->ContentBounds().xMin() - scroll->ViewBounds().xMin(); }

  // SetUp fills these four, and items[i] is the rect of the button that reports i.
  ScrollView* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<RectTransform*> items;
  std::vector<int> clicks;
};

TEST_F(ScrollTest, TapClicksButDragPastThresholdScrollsInstead) {
  EXPECT_NEAR(content->Size().x, 2000, 0.01f) << "layout sized the content";
  Tap({150, 200});
  // Presses item 1, which spans x 300..500, and moves 6 pixels in all.
  Swipe({350, 200}, {344, 200}, 2);
  EXPECT_EQ(clicks, (std::vector<int>{0, 1})) << "a wobble under 10 pixels is still a tap";
  EXPECT_FLOAT_EQ(Offset(), 0);

  Step({{0, PointerPhase::Began, {550, 200}}});
  auto* pressed = items[2]->GetComponent<Button>();
  EXPECT_TRUE(pressed->IsPressed());
  // Ten samples from 520 to 250. The first is already 30 pixels from the press and starts the
  // drag, so the content moves by 520 - 250 = 270 and not by 300.
  for (int x = 520; x >= 250; x -= 30) Step({{0, PointerPhase::Moved, {static_cast<float>(x), 200}}});
  EXPECT_TRUE(scroll->IsDragging());
  EXPECT_FALSE(pressed->IsPressed()) << "the drag took the press away";
  EXPECT_NEAR(Offset(), -270, 0.01f) << "content follows the finger from where the drag began";
  Step({{0, PointerPhase::Ended, {250, 200}}});
  EXPECT_EQ(clicks.size(), 2u) << "no click after a drag";
  float atRelease = Offset();
  Frames(5);
  // Nothing touches the view during these five frames, so the movement comes from the speed left
  // by the drag.
  EXPECT_LT(Offset(), atRelease - 10) << "it coasts on";
}

TEST_F(ScrollTest, ClampedStopsAtBothEnds) {
  scroll->movementType = ScrollMovement::Clamped;
  Swipe({500, 200}, {900, 200}, 4);
  EXPECT_FLOAT_EQ(Offset(), 0) << "cannot pull past the start";
  // Each swipe moves in steps of 212.5 and the first step goes to starting the drag, so one yields
  // 637.5 of the 1000 units. Two are needed to reach the end.
  Swipe({1000, 200}, {150, 200}, 4);
  Swipe({1000, 200}, {150, 200}, 4);
  // Gives the inertia time to push against the edge, where it must neither pass -1000 nor leave
  // any speed.
  Frames(30);
  EXPECT_NEAR(Offset(), -1000, 0.01f);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1, 1e-4f);
  EXPECT_FLOAT_EQ(scroll->Velocity().x, 0) << "inertia stops at the edge";
}

TEST_F(ScrollTest, ElasticOvershootsThenSpringsBack) {
  Step({{0, PointerPhase::Began, {500, 200}}});
  // The samples run from 520 to 880, so the finger travels 360 after the drag starts, which is the
  // upper bound checked below. movementType keeps its default here.
  for (int x = 520; x <= 900; x += 40) Step({{0, PointerPhase::Moved, {static_cast<float>(x), 200}}});
  EXPECT_GT(Offset(), 50);
  EXPECT_LT(Offset(), 360) << "rubber band gives less than the finger moved";
  Step({{0, PointerPhase::Ended, {900, 200}}});
  Frames(60);
  EXPECT_NEAR(Offset(), 0, 0.5f);
}

TEST_F(ScrollTest, InertiaDecaysByTheRatePerSecondEvenWhilePaused) {
  Time::timeScale = 0;
  // Puts the offset at -800. The push to the right then has 800 units of room, so no edge
  // interferes with the decay.
  scroll->SetHorizontalNormalizedPosition(0.8f);
  float start = Offset();
  scroll->SetVelocity({300, 0});
  Frames(60);
  // Sixty frames make one second, after which 0.135 of the speed is left: 40.5. With scaled time
  // at zero, this must run on unscaled time.
  EXPECT_NEAR(scroll->Velocity().x, 300 * 0.135f, 0.5f);
  float moved = Offset() - start;
  // Summing the decaying speed over that second gives 300 * (1 - 0.135) / 2.0, about 130 units.
  EXPECT_GT(moved, 120);
  EXPECT_LT(moved, 140);
  // After three seconds in all the speed is below 1 unit per second, low enough for the view to
  // stop it completely.
  Frames(120);
  float settled = Offset();
  Frames(10);
  EXPECT_FLOAT_EQ(Offset(), settled) << "slow enough to stop";
}

TEST_F(ScrollTest, NormalizedPositionAndScrollIntoView) {
  std::vector<Vector2> reported;
  scroll->OnValueChanged.AddListener([&](Vector2 n) { reported.push_back(n); });
  scroll->SetHorizontalNormalizedPosition(0.25f);
  // A quarter of the 1000 units of scroll range.
  EXPECT_NEAR(Offset(), -250, 0.01f);
  EXPECT_NEAR(items[2]->GetScreenRect().x, 100 + 400 - 250, 0.01f);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0].x, 0.25f, 1e-4f);

  // The cases run in order, each from the offset the last one left, and the view moves no further
  // than needed. Item 7 ends at 1600, so 1600 - 1000 gives -600; item 4 is then in view and
  // nothing moves. Item 0 with margin 50 would ask for +50 and is held at 0. Item 6 ends at 1400,
  // and with its margin gives -450.
  struct Case {
    int item;
    float margin, offset;
  } cases[] = {{7, 0, -600}, {4, 0, -600}, {1, 0, -200}, {9, 0, -1000}, {0, 50, 0}, {3, 50, 0}, {6, 50, -450}};
  for (const Case& c : cases) {
    scroll->ScrollIntoView(items[c.item], c.margin);
    EXPECT_NEAR(Offset(), c.offset, 0.01f) << "item " << c.item << " margin " << c.margin;
  }
}

TEST_F(ScrollTest, ContentIsClippedToTheViewportInDrawingAndHits) {
  scroll->SetHorizontalNormalizedPosition(0.1f);  // items 0 to 5 show, 0 and 5 in part
  Frames(1);
  ASSERT_EQ(Drawn().size(), 6u) << "items wholly outside are culled";
  for (const UiDrawCommand& c : Drawn()) {
    EXPECT_TRUE(c.clipped);
    EXPECT_NEAR(c.clip.x, 100, 0.01f);
    // The viewport's top edge is 300 above the bottom of the screen.
    EXPECT_NEAR(c.clip.y, 1080 - 300, 0.01f);
    EXPECT_NEAR(c.clip.width, 1000, 0.01f);
    EXPECT_NEAR(c.clip.height, 200, 0.01f);
  }
  // Item 5 spans screen x 1000..1200 but shows only up to 1100.
  EXPECT_EQ(EventSystem::RaycastUi({1050, 200}), items[5]->gameObject());
  // Inside item 5's own rect but beyond the viewport's right edge, so this matches what is drawn.
  EXPECT_EQ(EventSystem::RaycastUi({1150, 200}), nullptr);
  Tap({1150, 200});
  EXPECT_TRUE(clicks.empty());
}

// Each step changes the components of a node that has already been drawn, so anything remembered
// from an earlier frame has to be brought up to date.
TEST_F(UiTest, DrawingAndHitsFollowComponentsChangedAfterAFrameWasDrawn) {
  auto* canvas = MakeCanvas();
  auto* panel = GameObject::Create("panel", canvas->transform());  // no rect yet: fills the canvas
  auto* fill = panel->AddComponent<Image>();
  fill->color = Color::red();
  Frames(1);
  ASSERT_EQ(Drawn().size(), 1u);
  EXPECT_NEAR(Drawn()[0].rect.width, 1920, 0.01f);

  // A rect given later places the node; a second graphic on it draws after the first.
  auto* rt = panel->AddComponent<RectTransform>();
  // Pins the rect to the canvas's lower-left corner, so it covers x 0..300 and y 0..200.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->sizeDelta = {300, 200};
  auto* label = panel->AddComponent<Text>();
  label->text = "late";
  Frames(1);
  ASSERT_EQ(Drawn().size(), 2u);
  EXPECT_NEAR(Drawn()[0].rect.width, 300, 0.01f);
  EXPECT_EQ(Drawn()[1].kind, UiDrawKind::Text);
  EXPECT_EQ(EventSystem::RaycastUi({100, 100}), panel);

  // A mask added to the parent clips its children; the image removed stops drawing and
  // taking hits.
  auto* child = MakeImage("child", panel, {250, 0}, {200, 50});
  panel->AddComponent<RectMask>();
  Frames(1);
  ASSERT_EQ(Drawn().size(), 3u);
  // The order is the panel's image, its text, then the child, so index 2 is the child.
  EXPECT_TRUE(Drawn()[2].clipped);
  EXPECT_NEAR(Drawn()[2].clip.width, 300, 0.01f);
  Object::DestroyImmediate(fill);
  // child is the Image component, not its object, so what goes away is the graphic.
  Object::DestroyImmediate(child);
  Frames(1);
  ASSERT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Drawn()[0].kind, UiDrawKind::Text);
  EXPECT_EQ(EventSystem::RaycastUi({100, 100}), nullptr) << "text takes no hits";
}

// Ahead lists images that are not on screen yet, with the size they will have, so that their
// pictures can be made ready in time.
TEST_F(UiTest, HiddenImagesAreListedAheadWhenTheirCanvasComesOnOrTheScreenResizes) {
  auto* canvas = MakeCanvas();
  MakeImage("shown", canvas, {0, 0}, {50, 50})->sprite = "ui/shown.svg";
  auto* panel = MakeRect("panel", canvas, {100, 100}, {400, 300})->gameObject();
  auto* card = MakeImage("card", panel, {10, 20}, {200, 100});
  card->sprite = "ui/card.svg";
  card->color = Color::clear();  // faded out for now: its picture is still wanted
  panel->SetActive(false);
  // A reference to the live list. The test plays the part of whoever takes it and clears it by
  // hand between steps.
  auto& ahead = UiDrawList::Ahead().commands;
  ahead.clear();
  Frames(1);
  ASSERT_EQ(ahead.size(), 1u) << "only what is hidden";
  EXPECT_EQ(ahead[0].sprite, "ui/card.svg");
  // The panel is inactive, yet its rect still counts: 100 + 10 = 110.
  EXPECT_NEAR(ahead[0].rect.x, 110, 0.01f);
  EXPECT_NEAR(ahead[0].rect.width, 200, 0.01f);

  // Nobody takes the list here (no renderer): it is not listed again every frame...
  ahead.clear();
  Frames(2);
  EXPECT_TRUE(ahead.empty());
  // ...but again at the new size when the screen changes.
  Screen::width = 960;
  // Half of 1920x1080, so the card's 200 units become 100 pixels and the picture is wanted at a
  // new size.
  Screen::height = 540;
  Frames(1);
  ASSERT_EQ(ahead.size(), 1u);
  EXPECT_NEAR(ahead[0].rect.width, 100, 0.01f);
}
