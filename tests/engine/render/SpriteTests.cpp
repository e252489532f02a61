#include <SDL_image.h>

#include <filesystem>

#include "RenderTest.h"

using namespace Engine;

using SpriteTest = RenderTest;

TEST_F(SpriteTest, SolidSpriteCoversItsWorldRectAtItsPivot) {
  MakeSprite("engine/test/red.svg", {2, 1});
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({2, 1}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({2.45f, 1.45f}), Color::red()));  // 100 px at 100 px/unit: one unit across
  EXPECT_TRUE(Near(PixelAt({2.6f, 1}), Color::black()));
  EXPECT_TRUE(Near(PixelAt({0, 0}), Color::black()));

  // A pivot at the bottom-left corner puts the picture up and to the right of the origin.
  auto* sr = MakeSprite("engine/test/red.svg", {-3, -2});
  sr->sprite = Sprite::Load("engine/test/red.svg", {0, 0});
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-2.2f, -1.2f}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({-3.2f, -2.2f}), Color::black()));
}

TEST_F(SpriteTest, FlipsRotationAndScaleMoveThePicture) {
  // The picture is red on its left half and blue on its right; each case samples two points.
  struct Case {
    const char* name;
    bool flipX, flipY;
    float degrees;
    Vector3 scale;
    Vector2 p1;
    Color c1;
    Vector2 p2;
    Color c2;
  };
  const Color red = Color::red(), blue = Color::blue();
  const Case cases[] = {
      {"plain", false, false, 0, {1, 1, 1}, {-0.3f, 0}, red, {0.3f, 0}, blue},
      {"flipX", true, false, 0, {1, 1, 1}, {-0.3f, 0}, blue, {0.3f, 0}, red},
      {"flipY keeps left and right", false, true, 0, {1, 1, 1}, {-0.3f, 0}, red, {0.3f, 0}, blue},
      {"half turn", false, false, 180, {1, 1, 1}, {-0.3f, 0}, blue, {0.3f, 0}, red},
      {"quarter turn anticlockwise", false, false, 90, {1, 1, 1}, {0, -0.3f}, red, {0, 0.3f}, blue},
      {"negative x scale", false, false, 0, {-1, 1, 1}, {-0.3f, 0}, blue, {0.3f, 0}, red},
      {"flipX and double size", true, false, 0, {2, 2, 1}, {-0.8f, 0}, blue, {0.8f, 0}, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::ResetForTests();
    SetUp();
    auto* sr = MakeSprite("engine/test/left-red-right-blue.svg");
    sr->flipX = c.flipX;
    sr->flipY = c.flipY;
    sr->transform()->SetEulerAngles({0, 0, c.degrees});
    sr->transform()->SetLocalScale(c.scale);
    Frames(1);
    EXPECT_TRUE(Near(PixelAt(c.p1), c.c1));
    EXPECT_TRUE(Near(PixelAt(c.p2), c.c2));
  }
  // flipY turns the top-green, bottom-red picture upside down.
  Application::ResetForTests();
  SetUp();
  auto* sr = MakeSprite("engine/test/top-green-bottom-red.svg");
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({0, 0.3f}), Color::green()));
  sr->flipY = true;
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({0, 0.3f}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({0, -0.3f}), Color::green()));
}

TEST_F(SpriteTest, PngPicturesLoadWithTheirPixelsPerUnit) {
  std::string path = (std::filesystem::temp_directory_path() / "render_test_blue.png").string();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
  auto* go = GameObject::Create("png");
  auto* sr = go->AddComponent<SpriteRenderer>(Sprite::Load(path, {0.5f, 0.5f}, 10));
  Frames(1);
  EXPECT_FALSE(sr->sprite->IsMissing());
  EXPECT_EQ(sr->sprite->Size(), Vector2(2, 1));  // 20 x 10 pixels at 10 per unit
  EXPECT_TRUE(Near(PixelAt({0.9f, 0.4f}), Color::blue()));
  EXPECT_TRUE(Near(PixelAt({1.1f, 0}), Color::black()));
  std::filesystem::remove(path);
}

TEST_F(SpriteTest, ColourTintsAndAlphaBlends) {
  camera->backgroundColor = Color(0, 0, 1, 1);
  auto* tinted = MakeSprite("engine/test/white.svg", {-2, 0});
  tinted->color = Color(0, 1, 0, 1);
  auto* half = MakeSprite("engine/test/red.svg", {2, 0});
  half->color = Color(1, 1, 1, 0.5f);
  auto* gone = MakeSprite("engine/test/red.svg", {0, 2});
  gone->color = Color(1, 1, 1, 0);
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-2, 0}), Color::green()));
  EXPECT_TRUE(Near(PixelAt({2, 0}), Color(0.5f, 0, 0.5f), 0.03f));
  EXPECT_TRUE(Near(PixelAt({0, 2}), Color::blue()));
  // The material's colour multiplies in as well.
  tinted->GetMaterial().SetMainColor(Color(0.5f, 0.5f, 0.5f, 1));
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-2, 0}), Color(0, 0.5f, 0), 0.03f));
}

TEST_F(SpriteTest, SortsByLayerThenOrderThenCreation) {
  // Each case draws three overlapping sprites; the last column is the colour on top.
  struct Entry {
    const char* path;
    const char* layer;
    int order;
  };
  struct Case {
    const char* name;
    Entry a, b, c;
    Color top;
  };
  const char* R = "engine/test/red.svg";
  const char* W = "engine/test/white.svg";
  const char* L = "engine/test/left-red-right-blue.svg";  // blue at x = +0.3
  const Case cases[] = {
      {"creation order", {R, "Default", 0}, {W, "Default", 0}, {L, "Default", 0}, Color::blue()},
      {"order beats creation", {W, "Default", 5}, {R, "Default", 0}, {L, "Default", 0}, Color::white()},
      {"layer beats order", {R, "Foreground", -100}, {W, "Default", 100}, {L, "Background", 1000}, Color::red()},
      {"UI layer in front", {R, "Default", 0}, {W, "UI", 0}, {L, "Foreground", 0}, Color::white()},
      {"negative orders", {R, "Default", -1}, {W, "Default", -2}, {L, "Default", -3}, Color::red()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::ResetForTests();
    SetUp();
    for (const Entry& e : {c.a, c.b, c.c}) {
      auto* sr = MakeSprite(e.path, {0, 0}, e.order);
      sr->SetSortingLayerName(e.layer);
    }
    Frames(1);
    EXPECT_TRUE(Near(PixelAt({0.3f, 0}), c.top));
  }
}

TEST_F(SpriteTest, OnlyEnabledRenderersOnActiveObjectsDraw) {
  auto* a = MakeSprite("engine/test/red.svg", {-2, 0});
  auto* b = MakeSprite("engine/test/red.svg", {2, 0});
  auto* parent = GameObject::Create("parent");
  auto* c = MakeSprite("engine/test/red.svg", {0, 2});
  c->transform()->SetParent(parent->transform());
  a->SetEnabled(false);
  b->gameObject()->SetActive(false);
  parent->SetActive(false);
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-2, 0}), Color::black()));
  EXPECT_TRUE(Near(PixelAt({2, 0}), Color::black()));
  EXPECT_TRUE(Near(PixelAt({0, 2}), Color::black()));
  EXPECT_EQ(Graphics::LastFrameStats().renderers, 0);
  parent->SetActive(true);
  a->SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-2, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({0, 2}), Color::red()));
}

TEST_F(SpriteTest, MasksShowSpritesOnlyInsideOrOutside) {
  // A disc mask of diameter 1 at the origin over two 3-unit squares (scaled red sprites).
  auto* mask = GameObject::Create("mask")->AddComponent<SpriteMask>();
  mask->sprite = Sprite::Load("engine/test/disc.svg");
  auto* inside = MakeSprite("engine/test/red.svg", {0, 0});
  inside->transform()->SetLocalScale({3, 3, 1});
  inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  auto* outside = MakeSprite("engine/test/white.svg", {0, 0}, 1);
  outside->transform()->SetLocalScale({3, 3, 1});
  outside->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({0, 0}), Color::red()));     // inside the disc: only the red one shows
  EXPECT_TRUE(Near(PixelAt({0.3f, 0.2f}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({1, 1}), Color::white()));   // outside: only the white one
  EXPECT_TRUE(Near(PixelAt({0.45f, 0.45f}), Color::white()));  // the disc's corner is outside it
  EXPECT_TRUE(Near(PixelAt({2, 0}), Color::black()));   // beyond both squares

  // The mask follows its transform.
  mask->transform()->SetPosition({1, 0});
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({1, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({-0.2f, 0}), Color::white()));

  // Without any mask a sprite visible only inside one disappears; one visible outside stays.
  mask->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({1, 0}), Color::white()));

  // A custom range limits the mask to the sprites sorted within it.
  mask->SetEnabled(true);
  mask->isCustomRangeActive = true;
  mask->backSortingOrder = -1;
  mask->frontSortingOrder = 0;  // covers order 0 (the red one), not order 1 (the white one)
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({1, 0}), Color::white()));  // white ignores the mask: drawn everywhere on top
  outside->sortingOrder = -5;  // now drawn first, and still outside the mask's range
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({1, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({-1, 0}), Color::white()));
}

TEST_F(SpriteTest, MissingAndBrokenAssetsAreMagentaAndLoggedOnce) {
  auto* missing = MakeSprite("engine/test/no-such-picture.svg", {-2, 0});
  auto* broken = MakeSprite("engine/test/broken.svg", {2, 0});
  MakeSprite("engine/test/no-such-picture.svg", {0, 2});
  Frames(3);
  EXPECT_TRUE(missing->sprite->IsMissing());
  EXPECT_TRUE(broken->sprite->IsMissing());
  EXPECT_TRUE(Near(PixelAt({-2, 0}), Color::magenta()));
  EXPECT_TRUE(Near(PixelAt({2, 0}), Color::magenta()));
  EXPECT_TRUE(Near(PixelAt({0, 2}), Color::magenta()));
  EXPECT_EQ(Log::Count("Missing asset: engine/test/no-such-picture.svg"), 1);
  EXPECT_EQ(Log::Count("Broken asset: engine/test/broken.svg"), 1);
  // The placeholder is one world unit across.
  Color corner = PixelAt({-2.45f, 0.45f});
  EXPECT_GT(corner.r, 0.3f);
  EXPECT_LT(corner.g, 0.1f);
  EXPECT_TRUE(Near(PixelAt({-2.6f, 0}), Color::black()));
}

TEST_F(SpriteTest, FadeDissolvesThroughNoise) {
  auto* sr = MakeSprite("engine/test/white.svg", {0, 0});
  sr->transform()->SetLocalScale({4, 4, 1});
  auto countLit = [&] {
    PixelImage img = Graphics::ReadPixels();
    int lit = 0, total = 0;
    for (float y = -1.9f; y < 1.9f; y += 0.1f)
      for (float x = -1.9f; x < 1.9f; x += 0.1f) {
        Vector3 s = camera->WorldToScreenPoint({x, y, 0});
        Color c = img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
        ++total;
        if (c.r + c.g + c.b > 0.3f) ++lit;
      }
    return static_cast<float>(lit) / static_cast<float>(total);
  };
  Material& m = sr->GetMaterial();
  m.SetFloat("_fade", 1);
  Frames(1);
  EXPECT_GT(countLit(), 0.99f);
  m.SetFloat("_fade", 0.5f);
  Frames(1);
  float half = countLit();
  EXPECT_GT(half, 0.2f);
  EXPECT_LT(half, 0.8f);
  m.SetFloat("_fade", 0.2f);
  Frames(1);
  EXPECT_LT(countLit(), half);
  m.SetFloat("_fade", 0);
  Frames(1);
  EXPECT_LT(countLit(), 0.01f);
}

TEST_F(SpriteTest, TextureOffsetScrollsAndScaleTiles) {
  auto* sr = MakeSprite("engine/test/left-red-right-blue.svg");
  sr->transform()->SetLocalScale({2, 1, 1});
  Material& m = sr->GetMaterial();
  m.SetTextureOffset("_BaseMap", {0.5f, 0});  // the right half of the picture now starts at the left edge
  Frames(1);
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
  EXPECT_TRUE(Near(PixelAt({-0.7f, 0}), Color::blue()));
  EXPECT_TRUE(Near(PixelAt({-0.2f, 0}), Color::blue()));
  EXPECT_TRUE(Near(PixelAt({0.2f, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({0.7f, 0}), Color::red()));
  m.SetTextureOffset("_MainTex", {0, 0});
  m.SetTextureScale("_MainTex", {2, 1});  // twice across: red, blue, red, blue
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-0.8f, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({-0.3f, 0}), Color::blue()));
  EXPECT_TRUE(Near(PixelAt({0.2f, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({0.7f, 0}), Color::blue()));
}

TEST_F(SpriteTest, SvgRasterisesAtScreenSizeOnce) {
  Sprite::ReleaseAllTextures();
  auto sprite = Sprite::Load("engine/test/red.svg");
  MakeSprite("engine/test/red.svg", {-2, 0});
  MakeSprite("engine/test/red.svg", {2, 0});
  Frames(3);
  EXPECT_EQ(Sprite::CachedTextureCount(), 1u);  // two renderers, three frames: one rasterisation
  const SpriteTexture* t = sprite->TextureFor(0.36f);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 36);  // a 100-pixel picture one unit wide at 36 pixels per unit
  camera->orthographicSize = 2.5f;  // zoom in: a sharper picture is made once
  Frames(2);
  EXPECT_EQ(Sprite::CachedTextureCount(), 2u);
  EXPECT_EQ(sprite->TextureFor(0.72f)->width, 72);
  // A size that changes every frame borrows the nearest cached picture for a while.
  auto* grow = MakeSprite("engine/test/red.svg", {0, 0});
  for (int i = 0; i < 10; ++i) {
    grow->transform()->SetLocalScale(Vector3(1, 1, 1) * (1.0f + 0.05f * static_cast<float>(i)));
    Frames(1);
  }
  EXPECT_LE(Sprite::CachedTextureCount(), 3u);
  // Growing to four times its size, it is never drawn from a picture much smaller than it
  // is on screen (that shows as blocks), and a few pictures serve the whole growth.
  auto* puff = MakeSprite("engine/test/disc.svg", {0, 0});
  const float wide = puff->sprite->SourceSize().x * 0.36f;  // on-screen pixels at scale 1
  for (int i = 0; i <= 30; ++i) {
    float k = 1.0f + 0.1f * static_cast<float>(i);
    puff->transform()->SetLocalScale(Vector3(k, k, 1));
    Frames(1);
    const SpriteTexture* drawn = puff->sprite->TextureFor(0.36f * k);
    ASSERT_NE(drawn, nullptr);
    EXPECT_GE(static_cast<float>(drawn->width) * 5, wide * k * 4) << "scale " << k;
  }
  EXPECT_LE(Sprite::CachedTextureCount(), 3u + 5u);
}
