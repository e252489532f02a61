/*
 * Checks the arithmetic that turns canvas size, anchors, pivots, transforms and layout groups into
 * screen rectangles. Expected rects are x, y, width, height from the lower-left corner with y up,
 * and at the fixture's 1920x1080 one canvas unit is one pixel. The rect tests read GetScreenRect
 * straight after setting fields, while the layout-group test first has to call
 * Canvas::ForceUpdateCanvases.
 */
#include "UiTestSupport.h"

using namespace Engine;

namespace {
// Compares field by field with non-fatal checks, so one failure shows every field that is off,
// with the text in what naming the case.
void ExpectRect(const Rect& r, const Rect& want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 0.01f) << what;
  EXPECT_NEAR(r.y, want.y, 0.01f) << what;
  EXPECT_NEAR(r.width, want.width, 0.01f) << what;
  EXPECT_NEAR(r.height, want.height, 0.01f) << what;
}
}  // namespace

// The ratios are taken against 1920x1080. For 2400x1080 they are 1.25 in width and 1 in height:
// match 0 picks the first, match 1 the second, and 0.5 gives their geometric mean, about 1.118,
// not the average 1.125.
TEST_F(UiTest, CanvasScaleBlendsWidthAndHeightRatios) {
  struct Case {
    int w, h;
    float match, scale;
  } cases[] = {
      {1920, 1080, 0.5f, 1.0f},     {1280, 720, 0.5f, 2.0f / 3.0f}, {2400, 1080, 0.0f, 1.25f},
      {2400, 1080, 1.0f, 1.0f},     {2400, 1080, 0.5f, std::sqrt(1.25f)}, {3840, 2160, 0.5f, 2.0f},
  };
  auto* canvas = MakeCanvas()->GetComponent<Canvas>();
  for (const Case& c : cases) {
    Screen::width = c.w;
    Screen::height = c.h;
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    // Size is the screen measured in canvas units, so size times scale must give back the pixels.
    // 2400x1080 at match 0 is 1920x864 units.
    EXPECT_NEAR(canvas->Size().x * c.scale, c.w, 0.01f);
    EXPECT_NEAR(canvas->Size().y * c.scale, c.h, 0.01f);
  }
}

TEST_F(UiTest, AnchorsAndPivotPlaceRectsAtTwoScreenSizes) {
  // Size is the anchor span plus sizeDelta, and the pivot sits at the anchor point plus pos.
  // "centre" gives 960 - 0.5 * 200 = 860, "stretched inset" is 1920 - 40 = 1880 wide, and "offset
  // pivot" starts at 960 + 100 - 0.25 * 400 = 960.
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Rect want;  // in canvas units at 1920x1080
  } cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {"lower-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {1810, 970, 100, 100}},
      {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 960, 1920, 120}},
      {"offset pivot", {0.5f, 0}, {0.5f, 0}, {0.25f, 0}, {100, 0}, {400, 80}, {960, 0, 400, 80}},
  };
  auto* canvas = MakeCanvas();
  // One rect serves all cases, which works because each case sets all five fields and leaves
  // nothing over from the one before.
  auto* rt = MakeRect("r", canvas, {}, {});
  for (int screen = 0; screen < 2; ++screen) {
    Screen::width = screen == 0 ? 1920 : 1280;
    Screen::height = screen == 0 ? 1080 : 720;
    // 1280x720 shrinks both axes by the same 2/3, so the scale does not depend on the canvas's
    // match value.
    float s = screen == 0 ? 1.0f : 2.0f / 3.0f;
    for (const Case& c : cases) {
      rt->anchorMin = c.anchorMin;
      rt->anchorMax = c.anchorMax;
      rt->pivot = c.pivot;
      rt->anchoredPosition = c.pos;
      rt->sizeDelta = c.size;
      ExpectRect(rt->GetScreenRect(), Rect(c.want.x * s, c.want.y * s, c.want.width * s, c.want.height * s),
                 std::string(c.name) + " at " + std::to_string(Screen::width));
      EXPECT_NEAR(rt->GetRect().width, c.want.width, 0.01f) << "local units do not change with the screen";
    }
  }
}

TEST_F(UiTest, ChildrenFollowParentRectScaleAndPosition) {
  auto* canvas = MakeCanvas();
  auto* panel = MakeRect("panel", canvas, {100, 100}, {400, 200});
  auto* child = MakeRect("child", panel->gameObject(), {}, {});
  // The first pair insets the lower-left corner, the second the upper-right. In a parent spanning
  // 100..500 by 100..300 that leaves x 110..470 and y 120..260.
  child->Stretch({10, 20}, {30, 40});
  ExpectRect(child->GetScreenRect(), {110, 120, 360, 140}, "stretched with insets");

  // Scale about the parent's pivot (its lower-left corner here) shrinks the subtree.
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(child->GetScreenRect(), {105, 110, 180, 70}, "half scale");
  // Each change is undone before the next, so the numbers below start again from the unscaled
  // panel.
  panel->transform()->SetLocalScale({1, 1, 1});

  // The transform's local position adds to the anchored position.
  panel->transform()->SetLocalPosition({5, -5, 0});
  ExpectRect(panel->GetScreenRect(), {105, 95, 400, 200}, "transform offset");
  panel->transform()->SetLocalPosition({});

  // Rotation by 90 degrees about the pivot turns the rect's bounds.
  panel->transform()->SetLocalEulerAngles({0, 0, 90});
  // The corner at (100,100) stays put. The 400 width now runs up to y 500 and the 200 height runs
  // left to x -100.
  ExpectRect(panel->GetScreenRect(), {-100, 100, 200, 400}, "rotated");
  EXPECT_TRUE(panel->ContainsScreenPoint({-50, 300}));
  // This point was inside before the turn, so a hit here would mean the rotation was ignored.
  EXPECT_FALSE(panel->ContainsScreenPoint({300, 150}));
}

TEST_F(UiTest, SetSizeWorksUnderStretchedAnchors) {
  auto* canvas = MakeCanvas();
  auto* panel = MakeRect("panel", canvas, {0, 0}, {1000, 500});
  auto* bar = MakeRect("bar", panel->gameObject(), {}, {});
  bar->anchorMin = {0, 0};
  bar->anchorMax = {0.5f, 1};
  bar->SetSize({300, 100});
  EXPECT_NEAR(bar->Size().x, 300, 0.01f);
  EXPECT_NEAR(bar->Size().y, 100, 0.01f);
  // The anchors already span half of the 1000 wide parent, so a width of 300 needs 300 - 500 =
  // -200.
  EXPECT_NEAR(bar->sizeDelta.x, -200, 0.01f);
}

TEST_F(UiTest, HorizontalLayoutPlacesChildrenAndFitsContentWidth) {
  auto* canvas = MakeCanvas();
  auto* row = MakeRect("row", canvas, {100, 100}, {0, 200});
  auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // In the order left, right, top, bottom, as the expected positions show.
  layout->padding = {10, 20, 30, 40};
  layout->spacing = 5;
  auto* a = MakeRect("a", row->gameObject(), {}, {100, 50});
  auto* hidden = MakeRect("hidden", row->gameObject(), {}, {999, 50});
  hidden->gameObject()->SetActive(false);
  auto* b = MakeRect("b", row->gameObject(), {}, {60, 80});
  // A pivot unlike a's shows that the layout places the rect's edges and not its pivot.
  b->pivot = {0.5f, 0.5f};
  Canvas::ForceUpdateCanvases();

  // Middle alignment inside the padding: the inner band is y 140..270.
  ExpectRect(a->GetScreenRect(), {110, 180, 100, 50}, "a");
  ExpectRect(b->GetScreenRect(), {215, 165, 60, 80}, "b after spacing, inactive child skipped");
  EXPECT_NEAR(row->Size().x, 10 + 100 + 5 + 60 + 20, 0.01f);

  layout->childControlHeight = true;
  layout->childAlignment = VerticalAlign::Top;
  // Replaces the children's own widths of 100 and 60, so b moves to 110 + 50 + 5 = 165. Both take
  // the full band height of 130.
  layout->childWidth = 50;
  Canvas::ForceUpdateCanvases();
  ExpectRect(a->GetScreenRect(), {110, 140, 50, 130}, "a forced size");
  ExpectRect(b->GetScreenRect(), {165, 140, 50, 130}, "b forced size");
  EXPECT_NEAR(row->Size().x, 10 + 50 + 5 + 50 + 20, 0.01f);
}
