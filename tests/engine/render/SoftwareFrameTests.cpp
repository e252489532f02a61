// The faster ways the software renderer draws a frame must draw what the plain ways draw:
// each case draws one scene both ways and compares the pictures.
#include <algorithm>
#include <cmath>
#include <functional>

#include "RenderTest.h"

using namespace Engine;

namespace {

// Sets the frame options for a scope (the target's format stays as the test's renderer has it).
struct FrameOptionsScope {
  SoftwareFrameOptions saved = Graphics::softwareFrame;
  explicit FrameOptionsScope(bool opaque, bool turned, bool ui, bool flat = true) {
    Graphics::softwareFrame.opaqueCopies = opaque;
    Graphics::softwareFrame.rotatedCopies = turned;
    Graphics::softwareFrame.cacheUi = ui;
    Graphics::softwareFrame.flatRects = flat;
  }
  ~FrameOptionsScope() { Graphics::softwareFrame = saved; }
};

struct Difference {
  int far = 0;      // pixels apart by more than a quarter of the range in a channel
  int largest = 0;  // in 0..255
};

Difference Compare(const PixelImage& a, const PixelImage& b) {
  Difference d;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a.rgba[i + k] - b.rgba[i + k]));
    d.largest = std::max(d.largest, worst);
    d.far += worst > 64;
  }
  return d;
}

}  // namespace

using SoftwareFrameTest = RenderTest;

TEST_F(SoftwareFrameTest, TurnedPicturesLandWhereTheTriangleFillerPutsThem) {
  // A 100x60 picture with four differently coloured quarters, so a wrong turn, mirror or
  // swapped width and height shows.
  struct Case {
    const char* name;
    float degrees;
    bool flipX, flipY;
    Vector3 scale;
  };
  const Case cases[] = {
      {"a little", 17, false, false, {4, 4, 1}},
      {"quarter", 90, false, false, {4, 4, 1}},
      {"past a half", 200, false, false, {5, 5, 1}},
      {"mirrored", 35, true, false, {4, 4, 1}},
      {"upside down", -60, false, true, {4, 4, 1}},
      {"stretched", 120, false, false, {6, 2.5f, 1}},
      {"negative scale", 50, false, false, {-4, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::ResetForTests();
    SetUp();
    camera->backgroundColor = Color(0.2f, 0.2f, 0.2f);
    auto* sr = MakeSprite("engine/test/quadrants.svg", {0.5f, -0.3f});
    sr->transform()->SetEulerAngles({0, 0, c.degrees});
    sr->transform()->SetLocalScale(c.scale);
    sr->flipX = c.flipX;
    sr->flipY = c.flipY;
    PixelImage turned, filled;
    {
      FrameOptionsScope on(true, true, true);
      Frames(1);
      turned = Graphics::ReadPixels();
    }
    {
      FrameOptionsScope off(true, false, true);
      Frames(1);
      filled = Graphics::ReadPixels();
    }
    const Difference d = Compare(turned, filled);
    // Only pixels along its edges and its colour borders may land on the other side: a
    // few in a hundred of the picture's.
    const float area = 100 * 60 * 0.36f * 0.36f * std::fabs(c.scale.x * c.scale.y);
    EXPECT_LT(static_cast<float>(d.far), area * 0.05f) << d.far << " of " << area;
  }
}

TEST_F(SoftwareFrameTest, OpaquePicturesCopyToTheSamePixelsAsBlending) {
  camera->backgroundColor = Color(0.1f, 0.3f, 0.5f);
  auto* solid = MakeSprite("engine/test/red.svg", {-2, 0});  // 36 pixels square: no edge pixel is partly covered
  auto* round = MakeSprite("engine/test/disc.svg", {2, 0});
  solid->color = Color(1, 1, 1, 1);
  Frames(1);
  const SpriteTexture* st = solid->sprite->TextureFor(0.36f);
  const SpriteTexture* rt = round->sprite->TextureFor(0.36f);
  ASSERT_TRUE(st && rt);
  EXPECT_TRUE(Graphics::IsOpaque(st->texture));
  EXPECT_FALSE(Graphics::IsOpaque(rt->texture)) << "a disc has transparent corners";
  PixelImage copied = Graphics::ReadPixels(), blended;
  {
    FrameOptionsScope off(false, true, true);
    Frames(1);
    blended = Graphics::ReadPixels();
  }
  EXPECT_EQ(copied.rgba, blended.rgba);
  // See-through at less than full alpha, it is blended again.
  solid->color = Color(1, 1, 1, 0.5f);
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-2.3f, 0.2f}), Color(0.55f, 0.15f, 0.25f), 0.03f));
}

TEST_F(SoftwareFrameTest, FlatRectsFillTheSamePixelsAsTheirTriangles) {
  camera->backgroundColor = Color(0.3f, 0.6f, 0.2f);
  MakeSprite("engine/test/quadrants.svg", {0, 0})->transform()->SetLocalScale({4, 4, 1});
  std::vector<UiDrawCommand> commands;
  const Rect rects[] = {Rect(0, 0, 640, 360), Rect(10.4f, 20.6f, 100.2f, 50.5f), Rect(300.5f, 100.5f, 33, 7),
                        Rect(-20, 300, 80, 100)};
  const Color colors[] = {Color(0, 0, 0, 0.35f), Color(0.9f, 0.2f, 0.6f, 1), Color(1, 1, 1, 0.5f),
                          Color(0.1f, 0.4f, 0.9f, 0.8f)};
  for (int i = 0; i < 4; ++i) {
    UiDrawCommand c;
    c.rect = rects[i];
    c.color = colors[i];
    commands.push_back(c);
  }
  Application::AddHook(FramePhase::Render, [&] { UiDrawList::Frame().commands = commands; }, -100);
  auto draw = [&](bool flat) {
    FrameOptionsScope scope(true, true, false, flat);
    Frames(1);
    return Graphics::ReadPixels();
  };
  const PixelImage filled = draw(true), triangles = draw(false);
  const Difference d = Compare(filled, triangles);
  EXPECT_EQ(d.far, 0) << "the same pixels covered";
  EXPECT_LE(d.largest, 2) << "blended to within a level or two";
}

TEST_F(SoftwareFrameTest, KeptUiLayerShowsWhatItsListDrawsAndFollowsItsChanges) {
  camera->backgroundColor = Color(0.3f, 0.6f, 0.2f);
  MakeSprite("engine/test/quadrants.svg", {0, 0})->transform()->SetLocalScale({4, 4, 1});
  // The UI's list, refilled every frame as the UI library fills it.
  std::vector<UiDrawCommand> commands;
  UiDrawCommand panel;
  panel.rect = Rect(40, 40, 200, 120);
  panel.color = Color(0.9f, 0.2f, 0.6f, 0.6f);  // see-through: the layer's alpha is divided out
  commands.push_back(panel);
  UiDrawCommand picture;
  picture.rect = Rect(300, 60, 90, 90);
  picture.sprite = "engine/test/disc.svg";  // soft edges over the world
  commands.push_back(picture);
  UiDrawCommand label;
  label.kind = UiDrawKind::Text;
  label.rect = Rect(60, 200, 300, 60);
  label.text = "Kept";
  label.fontSize = 40;
  commands.push_back(label);
  Application::AddHook(FramePhase::Render, [&] { UiDrawList::Frame().commands = commands; }, -100);

  auto draw = [&](bool keep, int frames) {
    FrameOptionsScope scope(true, true, keep);
    Frames(frames);
    return Graphics::ReadPixels();
  };
  const PixelImage direct = draw(false, 1);
  const int builds = Graphics::UiLayerBuilds();
  const PixelImage kept = draw(true, 12);  // unchanged for a few frames, then laid from the layer
  EXPECT_EQ(Graphics::UiLayerBuilds(), builds + 1) << "drawn into the layer once";
  const Difference d = Compare(direct, kept);
  EXPECT_LE(d.largest, 4) << "only rounding at see-through pixels";

  // A change shows at once, and again once the changed list is kept.
  commands[0].color = Color(0.1f, 0.1f, 0.9f, 1);
  commands[1].rect.x = 450;
  const PixelImage changed = draw(true, 1), changedKept = draw(true, 12);
  for (const PixelImage* img : {&changed, &changedKept}) {
    EXPECT_TRUE(Near(img->At(100, 100), Color(0.1f, 0.1f, 0.9f)));
    EXPECT_TRUE(Near(img->At(495, 105), direct.At(345, 105), 0.03f)) << "the picture moved with its rect";
  }
  EXPECT_LE(Compare(draw(false, 1), changedKept).largest, 4) << "and nothing is left where the picture was";

  // Over a list whose end keeps changing (a pulsing button) the settled start is kept and
  // the rest drawn on top each frame.
  draw(true, 12);  // kept again after the frame drawn without the layer
  const int before = Graphics::UiLayerBuilds();
  PixelImage pulsing;
  for (int i = 1; i <= 20; ++i) {
    commands[2].rect.x = 60 + static_cast<float>(i % 4);
    pulsing = draw(true, 1);
  }
  EXPECT_LE(Graphics::UiLayerBuilds(), before + 1) << "not rebuilt every frame";
  EXPECT_LE(Compare(draw(false, 1), pulsing).largest, 4);
}

TEST_F(SoftwareFrameTest, PicturesListedAheadAreMadeBehindAndTakenWhenTheyShow) {
  FrameOptionsScope direct(true, true, false);  // every frame drawn from its list, to compare
  Sprite::ReleaseAllTextures();
  Frames(1);
  const size_t before = Sprite::CachedTextureCount();
  UiDrawCommand hidden;
  hidden.rect = Rect(0, 0, 77, 77);
  hidden.sprite = "engine/test/disc.svg";
  UiDrawList::Ahead().commands.push_back(hidden);
  Frames(1);
  EXPECT_TRUE(UiDrawList::Ahead().commands.empty());
  EXPECT_EQ(Sprite::PreparedCount(), 1u) << "being made behind";
  EXPECT_EQ(Sprite::CachedTextureCount(), before) << "not in the cache until it is needed";
  EXPECT_TRUE(Near(Graphics::ReadPixels().At(38, 38), Color::black())) << "listed, not drawn";
  // Shown at that size, it is drawn from the picture made behind, as if made then.
  Application::AddHook(FramePhase::Render, [&] { UiDrawList::Frame().commands.assign(1, hidden); }, -100);
  Frames(1);
  EXPECT_EQ(Sprite::PreparedCount(), 0u);
  EXPECT_EQ(Sprite::CachedTextureCount(), before + 1);
  const PixelImage shown = Graphics::ReadPixels();
  EXPECT_FALSE(Near(shown.At(38, 38), Color::black()));
  // The same as a picture made at its showing without being asked for.
  Sprite::ReleaseAllTextures();
  Frames(1);
  EXPECT_EQ(Graphics::ReadPixels().rgba, shown.rgba);
  // One asked for and then let go of (the renderer restarting) is dropped.
  UiDrawList::Ahead().commands.push_back(hidden);
  UiDrawList::Ahead().commands.back().rect = Rect(0, 0, 50, 50);
  Frames(1);
  Sprite::ReleaseAllTextures();
  EXPECT_EQ(Sprite::PreparedCount(), 0u);
}
