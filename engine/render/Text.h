#pragma once
// Text through SDL2_ttf in DejaVu Sans (regular and bold) from the system's fonts. World
// text is a TextMesh; the UI draw list's text goes through the same cache.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

struct SDL_Texture;

namespace Engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct TextTexture {
  SDL_Texture* texture = nullptr;  // white text on transparent; tint with vertex colour
  int width = 0, height = 0;
};

class TextCache {
 public:
  // `text` rendered at pixelSize pixels, broken at newlines and, when wrapWidth > 0, at
  // spaces to fit wrapWidth pixels; lines aligned by align. Cached while in use: an entry
  // not drawn for two seconds of frames is freed. nullptr for empty text or no fonts.
  static const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth = 0,
                                UiTextAlign align = UiTextAlign::Left);
  // Size in pixels of the text as Get would draw it (no renderer needed).
  static Vector2 Measure(const std::string& text, float pixelSize, bool bold = false, int wrapWidth = 0);
  static bool FontsAvailable();
  static void EndFrame();
  static void Release();
  static size_t CachedCount();
};

// Text in the world. characterSize is the height of a line in world units; the text is
// rasterised at its on-screen pixel size so it stays sharp at any zoom.
class TextMesh : public Renderer {
 public:
  std::string text;
  float characterSize = 0.5f;
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  UiTextAlign alignment = UiTextAlign::Center;
  bool bold = false;

  void Draw(RenderContext& ctx) override;
};

}  // namespace Engine
