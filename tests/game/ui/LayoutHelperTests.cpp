// The screen helpers: a background stretched over the view, and letters bobbing in a
// wave that never drifts.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Ui.h"
#include "game/ui/ResizeToScreen.h"
#include "game/ui/TextEffect.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

using LayoutHelperTest = GameTest;

TEST_F(LayoutHelperTest, ABackgroundCoversTheViewOnAnyScreenShape) {
  struct Case {
    Vector2 sprite;
    float ortho;
    float w, h;
    Vector2 scale;
  };
  const Case cases[] = {
      {{10, 10}, 5, 1920, 1080, {1.7978f, 1.02f}},
      {{19.2f, 10.8f}, 5, 1280, 720, {0.9459f, 0.9459f}},
      {{19.2f, 10.8f}, 5, 2400, 1080, {1.1774f, 0.9459f}},  // a long phone: wider, same height
      {{19.2f, 10.8f}, 5, 1440, 1080, {0.7144f, 0.9459f}},  // 4:3
  };
  for (const Case& c : cases) {
    Vector2 s = ResizeToScreen::CoverScale(c.sprite, c.ortho, c.w, c.h);
    EXPECT_NEAR(s.x, c.scale.x, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(s.y, c.scale.y, 1e-3f) << c.w << "x" << c.h;
  }

  // On an object: the scale it had is replaced, whatever it was.
  auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  cam->transform()->SetPosition({0, 0, -10});
  auto* bg = GameObject::Create("bg");
  bg->AddComponent<SpriteRenderer>()->SetSprite("art/room/room_1.svg");
  bg->transform()->SetLocalScale({3, 3, 3});
  bg->AddComponent<ResizeToScreen>();
  Frames(1);
  Vector2 want = ResizeToScreen::CoverScale(bg->GetComponent<SpriteRenderer>()->sprite->Size(), cam->orthographicSize,
                                            Screen::width, Screen::height);
  EXPECT_NEAR(bg->transform()->LocalScale().x, want.x, 1e-4f);
  EXPECT_NEAR(bg->transform()->LocalScale().y, want.y, 1e-4f);
  EXPECT_EQ(bg->transform()->LocalScale().z, 1);
}

TEST_F(LayoutHelperTest, LettersBobInATravellingWaveAndSpacesDoNotCount) {
  // Defaults: neighbours 25 radians apart, 2 units up and down.
  EXPECT_NEAR(TextEffect::Offset(5, 2, 0, 0), 0, 1e-5f);
  EXPECT_NEAR(TextEffect::Offset(5, 2, 0, 1), 2 * std::sin(25.0f), 1e-4f);
  EXPECT_NEAR(TextEffect::Offset(5, 2, 0.1f, 3), 2 * std::sin(5 * (0.1f + 15)), 1e-4f);

  auto* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  auto* g = GameObject::Create("Line", canvas->transform());
  auto* rt = g->AddComponent<RectTransform>();
  rt->sizeDelta = {600, 80};
  auto* text = g->AddComponent<Text>();
  text->text = "Go on, Plonko";
  text->fontSize = 40;
  auto* wave = g->AddComponent<TextEffect>();
  wave->textMesh = text;
  Frames(1);
  ASSERT_EQ(wave->VisibleCount(), 11);
  EXPECT_FALSE(text->IsEnabled()) << "the letters draw the line";
  EXPECT_EQ(wave->Letter(1)->text, "o");
  EXPECT_EQ(wave->Letter(2)->text, "o") << "the space is skipped";
  EXPECT_EQ(wave->Letter(4)->text, ",");
  for (int j = 1; j < 11; ++j) EXPECT_GT(wave->LetterHome(j).x, wave->LetterHome(j - 1).x);

  float maxOffset = 0;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    for (int j = 0; j < wave->VisibleCount(); ++j) {
      float y = wave->Letter(j)->rectTransform()->anchoredPosition.y;
      EXPECT_NEAR(y, wave->LetterHome(j).y + TextEffect::Offset(5, 2, Time::time, j), 1e-4f);
      maxOffset = std::max(maxOffset, std::fabs(y - wave->LetterHome(j).y));
    }
  }
  EXPECT_LE(maxOffset, 2.0001f) << "set afresh each frame: nothing builds up";
  EXPECT_GT(maxOffset, 1.9f);

  text->text = "Bye";
  Frames(1);
  EXPECT_EQ(wave->VisibleCount(), 3) << "a new line is picked up";
}
