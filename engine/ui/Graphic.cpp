/*
 * Turns images and texts into draw commands. UI frames are in screen pixels with y up, while the
 * commands measure y down from the top, so rects and clips are flipped on the way out. Size
 * helpers fit a sprite into its rect and choose a font size before the command is filled in and
 * appended; graphics that would show nothing are dropped.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

namespace Engine {

// Only the centre goes through the frame; the size is scaled separately and rotation travels in
// its own field. On a 1080-high screen, a 50x20 rect at scale 1 centred on (100, 200) gives x = 75
// and y = 1080 - 200 - 10 = 870. The absolute values keep the size positive under a mirrored
// scale.
Rect Graphic::ToDrawRect(const UiFrame& frame, const Rect& local) {
  Vector2 c = frame.ToScreen(local.center());
  float w = local.width * std::fabs(frame.scale.x), h = local.height * std::fabs(frame.scale.y);
  return Rect(c.x - w * 0.5f, static_cast<float>(Screen::height) - c.y - h * 0.5f, w, h);
}

void Graphic::ApplyClip(UiDrawCommand& cmd, const UiClip& clip) {
  if (!clip.active) return;
  cmd.clipped = true;
  // The upper edge, yMax, becomes the new y: with height 1080, a clip from 100 to 300 starts at
  // 780.
  cmd.clip = Rect(clip.rect.x, static_cast<float>(Screen::height) - clip.rect.yMax(), clip.rect.width, clip.rect.height);
}

// ---- Image -------------------------------------------------------------------

Vector2 Image::SpriteSize() const {
  // An explicit size wins only if both sides are positive; a zero result means the size is
  // unknown.
  if (nativeSize.x > 0 && nativeSize.y > 0) return nativeSize;
  if (!sprite.empty() && spriteSizeProvider) return spriteSizeProvider(sprite);
  return {};
}

void Image::SetNativeSize() {
  Vector2 s = SpriteSize();
  auto* rt = rectTransform();
  if (rt && s.x > 0 && s.y > 0) rt->SetSize(s);
}

// Takes the smaller ratio so the sprite fits both ways: 200x100 in a 100x100 rect gives k = 0.5,
// drawn 100x50 and centred. Unknown or empty sizes return the rect unchanged, which also avoids
// dividing by zero.
Rect Image::DrawnRect(const Rect& r) const {
  if (!preserveAspect) return r;
  Vector2 s = SpriteSize();
  if (s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float k = std::min(r.width / s.x, r.height / s.y);
  Vector2 size = s * k;
  Vector2 c = r.center();
  return Rect(c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y);
}

// Ignores colour and clip, so an image that is fully transparent now is still listed.
void Image::EmitAhead(UiDrawList& list, const UiFrame& frame) const {
  if (sprite.empty()) return;
  UiDrawCommand cmd;
  cmd.kind = UiDrawKind::Image;
  cmd.rect = ToDrawRect(frame, DrawnRect(frame.rect));
  cmd.sprite = sprite;
  list.commands.push_back(std::move(cmd));
}

void Image::Emit(UiDrawList& list, const UiFrame& frame, const UiClip& clip) const {
  Color c = DrawColor();
  if (c.a <= 0) return;  // invisible, though it still takes hits
  UiDrawCommand cmd;
  cmd.kind = UiDrawKind::Image;
  cmd.rect = ToDrawRect(frame, DrawnRect(frame.rect));
  cmd.rotationDegrees = ToDrawRotation(frame);
  cmd.color = c;
  cmd.sprite = sprite;
  if (type == ImageType::Filled) {
    cmd.fillAmount = Mathf::Clamp01(fillAmount);
    switch (fillMethod) {
      case FillMethod::Horizontal:
        cmd.fill = UiFillMethod::Horizontal;
        cmd.fillFromEnd = fillOrigin == 1;
        break;
      case FillMethod::Vertical:
        cmd.fill = UiFillMethod::Vertical;
        cmd.fillFromEnd = fillOrigin == 1;
        break;
      // Radial fills take their direction from fillClockwise and do not read fillOrigin.
      case FillMethod::Radial360:
        cmd.fill = UiFillMethod::Radial360;
        cmd.fillFromEnd = !fillClockwise;
        break;
    }
    if (cmd.fillAmount <= 0) return;
  }
  ApplyClip(cmd, clip);
  list.commands.push_back(std::move(cmd));
}

// ---- Text --------------------------------------------------------------------

Vector2 Text::Measure(const std::string& s, float size, bool isBold) {
  if (measure) return measure(s, size, isBold);
  // DejaVu Sans averages a little over half an em per glyph and 1.17 em per line.
  int lines = 1, col = 0, widest = 0;
  for (unsigned char ch : s) {
    if (ch == '\n') {
      ++lines;
      col = 0;
      continue;
    }
    // Skips UTF-8 continuation bytes, so a two-byte letter counts as one glyph.
    if ((ch & 0xC0) != 0x80) widest = std::max(widest, ++col);
  }
  float advance = isBold ? 0.64f : 0.58f;
  return {static_cast<float>(widest) * advance * size, static_cast<float>(lines) * 1.17f * size};
}

// Measures at size 100 to get the extent per unit of font size, assuming text scales linearly. Ten
// regular letters estimate at 5.8 by 1.17, so a 200x50 box allows 34.4 across and 42.7 down,
// giving 34 if the limits permit. The minimum holds even when the text then overflows.
float Text::ResolvedFontSize(Vector2 size) const {
  if (!bestFit) return fontSize;
  // Sorted because std::clamp requires the lower bound not to exceed the upper.
  float lo = std::min(minFontSize, maxFontSize), hi = std::max(minFontSize, maxFontSize);
  Vector2 unit = Measure(text, 100.0f, bold) / 100.0f;
  float best = hi;
  if (unit.x > 0) best = std::min(best, size.x / unit.x);
  if (unit.y > 0) best = std::min(best, size.y / unit.y);
  return std::clamp(std::floor(best), lo, hi);
}

void Text::Emit(UiDrawList& list, const UiFrame& frame, const UiClip& clip) const {
  Color c = DrawColor();
  if (text.empty() || c.a <= 0) return;
  UiDrawCommand cmd;
  cmd.kind = UiDrawKind::Text;
  cmd.rect = ToDrawRect(frame, frame.rect);
  cmd.rotationDegrees = ToDrawRotation(frame);
  cmd.color = c;
  cmd.text = text;
  // The fit is worked out in the rect's own units and only then scaled to pixels.
  cmd.fontSize = ResolvedFontSize(frame.rect.size()) * std::fabs(frame.scale.y);
  cmd.align = alignment;
  cmd.bold = bold;
  ApplyClip(cmd, clip);
  list.commands.push_back(std::move(cmd));
}

}  // namespace Engine
