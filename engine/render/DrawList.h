#pragma once
// The contract between the user-interface toolkit and the renderer: each frame the
// UI fills a list of screen-space commands and the renderer draws them in order, on
// top of the world. Keeps the UI free of any SDL knowledge.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class UiDrawKind { Image, Text };
enum class UiFillMethod { None, Horizontal, Vertical, Radial360 };
enum class UiTextAlign { Left, Center, Right };

struct UiDrawCommand {
  UiDrawKind kind = UiDrawKind::Image;
  // Screen pixels, origin top-left, y down (SDL's convention).
  Rect rect;
  float rotationDegrees = 0;  // about the rect's centre, clockwise on screen (as SDL turns)
  Color color = Color::white();
  // Image: an asset path under assets/ ("ui/button.svg"); empty draws a flat rect.
  std::string sprite;
  UiFillMethod fill = UiFillMethod::None;
  float fillAmount = 1;  // 0..1 for filled images (bars)
  bool fillFromEnd = false;
  // Radial360 only: where the fill starts, 0 bottom, 1 right, 2 top, 3 left; it turns
  // clockwise on screen, anticlockwise with fillFromEnd.
  int radialOrigin = 0;
  // Text.
  std::string text;
  float fontSize = 24;  // pixels
  UiTextAlign align = UiTextAlign::Center;
  bool bold = false;
  // Clipping (scroll views): when set, only the part inside clip is drawn.
  bool clipped = false;
  Rect clip;
};

struct UiDrawList {
  std::vector<UiDrawCommand> commands;
  void Clear() { commands.clear(); }
  // This frame's list: the UI rebuilds it in the Render phase before the renderer
  // (the UI's hook runs at order -100, the renderer's UI pass at order 100).
  static UiDrawList& Frame() {
    static UiDrawList list;
    return list;
  }
  // What hidden parts of the UI would draw once shown (the images of a closed panel): the
  // UI lists them when a canvas comes on or the screen changes size, and the renderer gets
  // their pictures ready at the next frame it draws, so a panel's first showing does not
  // wait for them. Nothing in it is drawn.
  static UiDrawList& Ahead() {
    static UiDrawList list;
    return list;
  }
};

}  // namespace Engine
