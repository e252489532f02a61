#pragma once
// Things that draw on a canvas: images (a sprite or a flat colour, optionally filled
// like a bar) and text. A graphic with raycastTarget set takes pointer hits.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

struct UiClip {
  bool active = false;
  Rect rect;  // screen pixels, y up
};

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // The colour drawn: color times the tint a selectable applies (pressed, disabled).
  Color DrawColor() const { return color * _tint; }
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

  // Adds this graphic's commands for its frame; `clip` comes from enclosing masks.
  virtual void Emit(UiDrawList& list, const UiFrame& frame, const UiClip& clip) const = 0;
  // Adds what the renderer needs ready for when this graphic shows (its pictures at this
  // frame's size), whatever its colour is now.
  virtual void EmitAhead(UiDrawList& list, const UiFrame& frame) const { Emit(list, frame, {}); }
  // True when a pointer at `screenPoint` hits this graphic.
  virtual bool HitTest(Vector2 screenPoint, const UiFrame& frame) const { return frame.Contains(screenPoint); }

  // Draw-list rect (pixels, top-left origin, y down) of `local` in `frame`, and its
  // rotation (clockwise, about the rect's centre, as the renderer takes it).
  static Rect ToDrawRect(const UiFrame& frame, const Rect& local);
  static float ToDrawRotation(const UiFrame& frame) { return -frame.angle; }
  static void ApplyClip(UiDrawCommand& cmd, const UiClip& clip);

 protected:
  Graphic() { _receivesUpdates = false; }

 private:
  friend class Selectable;
  Color _tint = Color::white();
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  // An asset path under assets/ ("ui/engine/panel.svg"); empty draws a flat rect.
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
  // 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Fits the sprite inside the rect at its own aspect; needs its size (below).
  bool preserveAspect = false;
  // The sprite's size in canvas units; zero asks spriteSizeProvider.
  Vector2 nativeSize;

  // Sprite path -> natural size, or zero when unknown; wired to the renderer's assets.
  static inline std::function<Vector2(const std::string&)> spriteSizeProvider;

  Vector2 SpriteSize() const;
  // Sizes the rect to the sprite's natural size.
  void SetNativeSize();
  void Emit(UiDrawList& list, const UiFrame& frame, const UiClip& clip) const override;
  void EmitAhead(UiDrawList& list, const UiFrame& frame) const override;
  // The rect actually drawn, in local units (aspect-fitted when preserveAspect).
  Rect DrawnRect(const Rect& rect) const;

};

class Text : public Graphic {
 public:
  // Labels usually sit on something that takes the hit, so text lets pointers through.
  Text() {
    raycastTarget = false;
    color = Color(0.2f, 0.2f, 0.2f, 1);
  }
  std::string text;
  float fontSize = 24;  // canvas units
  UiTextAlign alignment = UiTextAlign::Center;
  bool bold = false;
  // Best fit picks the largest size in [minFontSize, maxFontSize] that fits the rect.
  bool bestFit = false;
  float minFontSize = 10;
  float maxFontSize = 40;

  // (text, size, bold) -> the text's extent at that size; the renderer can wire its
  // font metrics here. The default estimates from the character count.
  static inline std::function<Vector2(const std::string&, float, bool)> measure;
  static Vector2 Measure(const std::string& text, float size, bool bold);

  // Font size in canvas units after best fit, for a rect of `size` canvas units.
  float ResolvedFontSize(Vector2 size) const;
  void Emit(UiDrawList& list, const UiFrame& frame, const UiClip& clip) const override;

};

}  // namespace Engine
