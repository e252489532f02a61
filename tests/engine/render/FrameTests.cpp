/*
 * Checks whole frames: screenshots written as PNG files, the UI draw list, and how window events
 * affect the running game. Tests queue work or change state, run Frames, then compare single
 * pixels from the file or from the picture read back. UI positions and picture pixels both count
 * from the top-left with y down, so a rectangle's coordinates can be sampled directly. The UI list
 * is emptied by every frame, so commands must be pushed again for each frame that should show
 * them.
 */
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "RenderTest.h"

using namespace Engine;
namespace fs = std::filesystem;

using FrameTest = RenderTest;

namespace {
std::string TempPng(const char* name) { return (fs::temp_directory_path() / name).string(); }

// Reads one pixel of a PNG file. A file that can't be loaded gives the clear colour and leaves w
// untouched. The caller must keep x and y inside the picture, as they aren't checked.
Color PngPixel(const std::string& path, int x, int y, int* w = nullptr) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return Color::clear();
  // Converted so that each pixel is four bytes in the order red, green, blue, alpha, whatever
  // format the file was loaded in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (w) *w = rgba->w;
  // Rows are pitch bytes apart, which can be more than width * 4.
  const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  Color c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  SDL_FreeSurface(rgba);
  return c;
}
}  // namespace

TEST_F(FrameTest, ScreenshotsWriteThePictureAsPng) {
  std::string now = TempPng("render_test_now.png"), third = TempPng("render_test_f3.png"),
              last = TempPng("render_test_last.png");
  // Files left by an earlier run would make the exists checks below meaningless.
  for (auto& p : {now, third, last}) fs::remove(p);
  auto* sr = MakeSprite("engine/test/white.svg");
  sr->color = Color::red();
  Frames(1);
  ASSERT_TRUE(Graphics::SaveScreenshot(now));
  int w = 0;
  EXPECT_TRUE(Near(PngPixel(now, kWidth / 2, kHeight / 2, &w), Color::red()));
  EXPECT_EQ(w, kWidth);
  EXPECT_TRUE(Near(PngPixel(now, 5, 5), Color::black()));

  // PATH@N writes frame N counted from the first frame drawn; PATH alone the last one.
  int first = Graphics::FramesRendered();
  Graphics::ScheduleScreenshot(third, first + 3);
  Application::options.frames = first + 5;  // the run ends after this many frames
  Graphics::ScheduleScreenshot(last);
  Frames(2);
  EXPECT_FALSE(fs::exists(third));
  // Changed just before the third frame, so green in the file proves it shows that frame and not
  // an earlier one.
  sr->color = Color::green();
  Frames(1);
  EXPECT_TRUE(fs::exists(third));
  EXPECT_TRUE(Near(PngPixel(third, kWidth / 2, kHeight / 2), Color::green()));
  sr->color = Color::blue();
  Frames(1);
  // Four frames have run since the screenshots were scheduled; the last picture is written with
  // the fifth.
  EXPECT_FALSE(fs::exists(last));
  Frames(1);
  ASSERT_TRUE(fs::exists(last));
  EXPECT_TRUE(Near(PngPixel(last, kWidth / 2, kHeight / 2), Color::blue()));
  EXPECT_TRUE(Log::Contains("Screenshot written: " + last));
  for (auto& p : {now, third, last}) fs::remove(p);
}

TEST_F(FrameTest, UiListDrawsOnTopInOrderWithFillsAndClipping) {
  // Scaled up to fill the view, so any pixel the UI leaves uncovered reads white.
  MakeSprite("engine/test/white.svg", {0, 0})->transform()->SetLocalScale({20, 20, 1});
  auto& list = UiDrawList::Frame().commands;
  UiDrawCommand a;
  a.rect = Rect(100, 100, 100, 50);  // pixels from the top-left
  a.color = Color::red();
  list.push_back(a);
  UiDrawCommand bar = a;  // a half-full bar over the lower half of the red box
  bar.rect = Rect(100, 125, 100, 25);
  bar.color = Color::blue();
  bar.fill = UiFillMethod::Horizontal;
  // Fills x = 100 to 150 of the bar. The bar is pushed after the red box, so it covers it there,
  // and the red shows again at x = 180.
  bar.fillAmount = 0.5f;
  list.push_back(bar);
  UiDrawCommand clipped = a;  // only its part inside the clip shows
  clipped.rect = Rect(300, 100, 100, 100);
  clipped.color = Color::green();
  clipped.clipped = true;
  // Leaves only the top-left quarter, x = 300 to 350 and y = 100 to 150; the samples at (380, 120)
  // and (320, 180) fall just outside it.
  clipped.clip = Rect(300, 100, 50, 50);
  list.push_back(clipped);
  UiDrawCommand sprite = a;
  sprite.rect = Rect(450, 100, 60, 60);
  sprite.sprite = "engine/test/left-red-right-blue.svg";
  sprite.color = Color::white();
  list.push_back(sprite);
  UiDrawCommand turned = sprite;  // a quarter turn clockwise puts the red half on top
  turned.rect = Rect(540, 100, 60, 60);
  // Turns about the centre of the rectangle, (570, 130), so the samples 20 above and 20 below it
  // show the two halves.
  turned.rotationDegrees = 90;
  list.push_back(turned);
  Frames(1);
  PixelImage img = Graphics::ReadPixels();
  EXPECT_TRUE(Near(img.At(150, 110), Color::red()));
  EXPECT_TRUE(Near(img.At(120, 140), Color::blue()));
  EXPECT_TRUE(Near(img.At(180, 140), Color::red()));  // beyond the bar's fill
  EXPECT_TRUE(Near(img.At(320, 120), Color::green()));
  EXPECT_TRUE(Near(img.At(380, 120), Color::white()));  // clipped away: the world shows
  EXPECT_TRUE(Near(img.At(320, 180), Color::white()));
  EXPECT_TRUE(Near(img.At(460, 130), Color::red()));
  EXPECT_TRUE(Near(img.At(500, 130), Color::blue()));
  EXPECT_TRUE(Near(img.At(570, 110), Color::red()));
  EXPECT_TRUE(Near(img.At(570, 150), Color::blue()));
  // The list is this frame's: drawn once, then emptied for the UI to refill.
  EXPECT_TRUE(list.empty());
  Frames(1);
  // Nothing was pushed for this second frame, so the red box is gone.
  EXPECT_TRUE(Near(Graphics::ReadPixels().At(150, 110), Color::white()));
}

TEST_F(FrameTest, RadialFillsStartAtTheirOriginAndTurnEitherWay) {
  MakeSprite("engine/test/white.svg", {0, 0})->transform()->SetLocalScale({20, 20, 1});
  // An 80-pixel square a quarter filled shows one quadrant (sampled 20 px from the centre).
  struct Case {
    const char* name;
    // The side the fill starts from: 0 bottom, 1 right, 2 top, 3 left.
    int origin;
    bool fromEnd;
    // y points down, so a quarter fill clockwise from the top covers the upper right quadrant, dx
    // = 1 and dy = -1.
    int filledDx, filledDy;  // direction of the filled quadrant from the centre
  };
  const Case cases[] = {
      {"top, clockwise", 2, false, 1, -1},  {"top, anticlockwise", 2, true, -1, -1},
      {"bottom, clockwise", 0, false, -1, 1}, {"right, clockwise", 1, false, 1, 1},
      {"left, anticlockwise", 3, true, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiDrawCommand radial;
    radial.rect = Rect(100, 100, 80, 80);
    radial.color = Color::blue();
    radial.fill = UiFillMethod::Radial360;
    radial.fillAmount = 0.25f;
    radial.radialOrigin = c.origin;
    radial.fillFromEnd = c.fromEnd;
    UiDrawList::Frame().commands.push_back(radial);
    Frames(1);
    PixelImage img = Graphics::ReadPixels();
    for (int dx : {-1, 1})
      for (int dy : {-1, 1}) {
        bool filled = dx == c.filledDx && dy == c.filledDy;
        // The square's centre is (140, 140), so the samples are at 120 and 160, well within its
        // edges at 100 and 180.
        EXPECT_TRUE(Near(img.At(140 + 20 * dx, 140 + 20 * dy), filled ? Color::blue() : Color::white()))
            << "quadrant " << dx << "," << dy;
      }
  }
}

TEST_F(FrameTest, UiTextDrawsInsideItsRect) {
  if (!TextCache::FontsAvailable()) GTEST_SKIP() << "DejaVu fonts not installed";
  UiDrawCommand t;
  t.kind = UiDrawKind::Text;
  t.text = "Hello";
  t.rect = Rect(0, 0, 200, 60);
  t.fontSize = 32;
  t.bold = true;
  t.color = Color::yellow();
  t.align = UiTextAlign::Left;
  UiDrawList::Frame().commands.push_back(t);
  Frames(1);
  PixelImage img = Graphics::ReadPixels();
  int lit = 0, outside = 0;
  // Samples every second pixel each way. Yellow has full red and the background none, so the red
  // channel alone tells text from background, and each lit sample is counted as inside or outside
  // the rectangle.
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2)
      if (img.At(x, y).r > 0.5f) (x < 200 && y < 60 ? lit : outside)++;
  EXPECT_GT(lit, 40);
  EXPECT_EQ(outside, 0);
}

TEST_F(FrameTest, WindowEventsSuspendQuitAndReachListeners) {
  // Records the type of every event the listener receives, in order.
  std::vector<Uint32> seen;
  int id = Window::AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Window::HandleEvent(e);
  EXPECT_TRUE(Application::suspended);
  // While suspended, frames draw but game time and effects stand still.
  auto* ps = GameObject::Create("ps")->AddComponent<ParticleSystem>();
  // At 600 per second even one frame makes 10 particles, so both the standstill and the restart
  // show clearly.
  ps->emission.rateOverTime = 600;
  float t = Time::time;
  Frames(3);
  // Compared exactly: suspended frames must add nothing at all, not just very little.
  EXPECT_EQ(Time::time, t);
  EXPECT_EQ(ps->ParticleCount(), 0);
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  Window::HandleEvent(e);
  EXPECT_FALSE(Application::suspended);
  Frames(1);
  EXPECT_GT(ps->ParticleCount(), 0);
  e.type = SDL_QUIT;
  Window::HandleEvent(e);
  EXPECT_TRUE(Application::IsQuitRequested());
  // Minimise, restore and quit: the listener hears events that the window also acts on itself.
  EXPECT_EQ(seen.size(), 3u);
  Window::RemoveEventListener(id);
  // After removal a further event must leave the list unchanged.
  Window::HandleEvent(e);
  EXPECT_EQ(seen.size(), 3u);
}
