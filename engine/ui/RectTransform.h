#pragma once
// Rect layout for user-interface objects. A RectTransform places its object's rect
// inside the parent's rect by anchors (fractions of the parent's rect), a pivot
// (fraction of its own rect), an anchored position (pivot offset from the anchor
// point) and a size delta (size beyond the anchors' span). Units are canvas units:
// pixels of the canvas's reference resolution.
//
// The object's Transform still counts: its local position adds to the anchored
// position (so tweens that move a transform move UI too), and its local scale and
// rotation about z apply about the pivot, to the object and everything under it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform;

// Where a rect sits on the screen: the screen point of its pivot, the screen pixels
// per local unit on each axis, the rotation in degrees (counter-clockwise) and the
// rect itself in local units relative to the pivot. Screen space throughout the UI
// is pixels with the origin at the bottom-left and y up, as pointer positions are.
struct UiFrame {
  Vector2 origin;
  Vector2 scale{1, 1};
  float angle = 0;
  Rect rect;

  Vector2 ToScreen(Vector2 local) const { return origin + ToScreenVector(local); }
  Vector2 ToLocal(Vector2 screen) const { return ToLocalVector(screen - origin); }
  Vector2 ToScreenVector(Vector2 v) const;
  Vector2 ToLocalVector(Vector2 v) const;
  // Axis-aligned screen bounds of the (possibly rotated) rect.
  Rect ScreenBounds() const;
  // A rect scaled to nothing (a pop-in tween's first frame) covers nothing.
  bool Contains(Vector2 screenPoint) const {
    return scale.x != 0 && scale.y != 0 && rect.Contains(ToLocal(screenPoint));
  }
  // The frame of the whole screen at one pixel per unit.
  static UiFrame Screen();
};

class RectTransform final : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};

  // The rect in its own units, relative to the pivot (x, y are the lower-left corner).
  Rect GetRect() const { return GetFrame().rect; }
  Vector2 Size() const { return GetRect().size(); }
  // Screen pixels, origin bottom-left, y up (bounds when rotated).
  Rect GetScreenRect() const { return GetFrame().ScreenBounds(); }
  bool ContainsScreenPoint(Vector2 p) const { return GetFrame().Contains(p); }
  Vector2 ScreenToLocal(Vector2 p) const { return GetFrame().ToLocal(p); }

  UiFrame GetFrame() const;
  UiFrame GetParentFrame() const;

  // Sets sizeDelta so that the rect gets this size under the current anchors.
  void SetSize(Vector2 size);
  void SetSizeWithCurrentAnchors(int axis, float size);
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
  // Fills the parent's rect, inset by `insetMin` at the lower-left and `insetMax` at
  // the upper-right.
  void Stretch(Vector2 insetMin = {}, Vector2 insetMax = {});

  // The frame of `t` inside `parent`; `t` without a RectTransform fills its parent.
  static UiFrame ChildFrame(const UiFrame& parent, const Transform* t);
  // The frame of any transform: from its root canvas down, or from the screen when
  // no canvas is above it.
  static UiFrame FrameOf(const Transform* t);
  // Where the rect's pivot sits in the parent's local units, and the rect itself.
  void PlaceIn(const Rect& parentRect, Vector2& pivotPosition, Rect& rect) const;

 private:
  friend class Selectable;
  float _pressScale = 1;  // a pressed button's squash, on top of the local scale
};

}  // namespace Engine
