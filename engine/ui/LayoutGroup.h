#pragma once
// Lays its active children out in a row, left to right in sibling order, and can size
// itself to fit them (what a scroll view's content needs). Runs every frame before
// drawing and pointer raycasts, and on Canvas::ForceUpdateCanvases().
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

struct RectPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

enum class VerticalAlign { Top, Middle, Bottom };

class HorizontalLayoutGroup final : public Behaviour {
 public:
  RectPadding padding;
  float spacing = 0;
  VerticalAlign childAlignment = VerticalAlign::Middle;
  // A positive width or height is given to every child; zero keeps each child's own.
  float childWidth = 0;
  float childHeight = 0;
  // Children fill the group's height inside the padding (unless childHeight is set).
  bool childControlHeight = false;
  // The group's width becomes the children's total plus padding and spacing.
  bool fitContentWidth = true;

  HorizontalLayoutGroup() { _receivesUpdates = false; }

  // Positions the children now; `parentRect` is the group's parent rect in its units.
  void ApplyLayout(const Rect& parentRect);
  void ApplyLayout();
  // Width the children need, padding included (as of the last layout).
  float PreferredWidth() const { return _preferredWidth; }

 private:
  float _preferredWidth = 0;
};

}  // namespace Engine
