#pragma once
// Renderer tests draw into a small headless surface through the real frame loop and
// read pixels back.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "support/EngineTest.h"

class RenderTest : public EngineTest {
 protected:
  static constexpr int kWidth = 640, kHeight = 360;  // 36 pixels per world unit

  void SetUp() override {
    EngineTest::SetUp();
    if (!Engine::Graphics::Renderer() || Engine::Screen::width != kWidth || Engine::Screen::height != kHeight) {
      ASSERT_TRUE(Engine::Graphics::InitHeadless(kWidth, kHeight));
    }
    camera = Engine::GameObject::Create("Main Camera")->AddComponent<Engine::Camera>();
    camera->gameObject()->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->backgroundColor = Engine::Color::black();
  }

  // The colour drawn at a world point in the last frame.
  Engine::Color PixelAt(Engine::Vector2 world) {
    Engine::Vector3 s = camera->WorldToScreenPoint(world);
    Engine::PixelImage img = Engine::Graphics::ReadPixels();
    return img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  }

  static Engine::SpriteRenderer* MakeSprite(const std::string& path, Engine::Vector2 at = {}, int order = 0) {
    auto* go = Engine::GameObject::Create(path);
    go->transform()->SetPosition(at);
    auto* sr = go->AddComponent<Engine::SpriteRenderer>(Engine::Sprite::Load(path));
    sr->sortingOrder = order;
    return sr;
  }

  Engine::Camera* camera = nullptr;
};

// Colours compare within a step or two of rounding.
inline ::testing::AssertionResult Near(Engine::Color a, Engine::Color b, float tol = 0.02f) {
  if (std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") vs (" << b.r << ", " << b.g
                                       << ", " << b.b << ")";
}
