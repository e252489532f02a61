/*
 * Turns anchors, pivots and local transforms into screen frames, and back again for pointer input.
 * A frame is built by walking up to the topmost canvas, or to the root if there is none, then
 * composing one child frame per level on the way down. Nothing is cached here: each query repeats
 * the walk, so it reflects the current fields. The size setters invert the placement formula, so
 * their result holds for the parent rect and anchors at the time of the call.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace Engine {

static Vector2 Rotate(Vector2 v, float degrees) {
  if (degrees == 0.0f) return v;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vector2 UiFrame::ToScreenVector(Vector2 v) const { return Rotate(Vector2::Scale(v, scale), angle); }

// Undoes ToScreenVector in reverse order, rotation before scale. An axis scaled to zero has no
// inverse and yields 0 instead of a division by zero.
Vector2 UiFrame::ToLocalVector(Vector2 v) const {
  v = Rotate(v, -angle);
  return {scale.x != 0.0f ? v.x / scale.x : 0.0f, scale.y != 0.0f ? v.y / scale.y : 0.0f};
}

Rect UiFrame::ScreenBounds() const {
  Vector2 a = ToScreen(rect.min()), b = ToScreen(rect.max());
  // Without rotation two opposite corners are enough; min and max are still needed because a
  // negative scale swaps them.
  if (angle == 0.0f) return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  Vector2 c = ToScreen({rect.xMin(), rect.yMax()}), d = ToScreen({rect.xMax(), rect.yMin()});
  Vector2 lo = Vector2::Min(Vector2::Min(a, b), Vector2::Min(c, d));
  Vector2 hi = Vector2::Max(Vector2::Max(a, b), Vector2::Max(c, d));
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

UiFrame UiFrame::Screen() {
  UiFrame f;
  f.rect = Rect(0, 0, static_cast<float>(Engine::Screen::width), static_cast<float>(Engine::Screen::height));
  return f;
}

// With a parent spanning -200 to 200, both anchors and the pivot at 0.5, sizeDelta 100 and
// anchoredPosition 10, lo and hi are 0, the pivot lands at 10 and the rect runs from -50 to 50
// around it.
void RectTransform::PlaceIn(const Rect& parentRect, Vector2& pivotPosition, Rect& rect) const {
  Vector2 lo = parentRect.min() + Vector2::Scale(parentRect.size(), anchorMin);
  Vector2 hi = parentRect.min() + Vector2::Scale(parentRect.size(), anchorMax);
  Vector2 size = (hi - lo) + sizeDelta;
  pivotPosition = lo + Vector2::Scale(hi - lo, pivot) + anchoredPosition;
  rect = Rect(-size.x * pivot.x, -size.y * pivot.y, size.x, size.y);
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const Transform* t) {
  UiFrame f;
  Vector2 pivotPos;
  float press = 1;
  if (auto* rt = UiDetail::NodeOf(t->gameObject()).rect) {
    rt->PlaceIn(parent.rect, pivotPos, f.rect);
    press = rt->_pressScale;
  } else {
    f.rect = parent.rect;
  }
  Vector3 lp = t->LocalPosition();
  pivotPos += Vector2(lp.x, lp.y);
  Vector3 ls = t->LocalScale();
  // The pivot is mapped with the parent's scale and angle; this object's own scale and rotation
  // only affect what lies around the pivot.
  f.origin = parent.ToScreen(pivotPos);
  f.scale = Vector2::Scale(parent.scale, Vector2(ls.x * press, ls.y * press));
  Quaternion q = t->LocalRotation();
  f.angle = parent.angle + (q == Quaternion::identity() ? 0.0f : q.ZAngle());
  return f;
}

UiFrame RectTransform::FrameOf(const Transform* t) {
  // The chain up to the root; the topmost canvas on it is where frames start.
  const Transform* chain[64];
  int n = 0, top = -1;
  for (const Transform* p = t; p && n < 64; p = p->Parent()) {
    // Overwritten at each canvas met on the way up, so the last one kept is the topmost.
    if (UiDetail::NodeOf(p->gameObject()).canvas) top = n;
    chain[n++] = p;
  }
  UiFrame f;
  int start;
  if (top >= 0) {
    f = UiDetail::NodeOf(chain[top]->gameObject()).canvas->RootFrame();
    // Starts below the canvas, since RootFrame already stands for the canvas object itself.
    start = top - 1;
  } else {
    f = UiFrame::Screen();
    start = n - 1;
  }
  for (int i = start; i >= 0; --i) f = ChildFrame(f, chain[i]);
  return f;
}

UiFrame RectTransform::GetFrame() const { return FrameOf(transform()); }

UiFrame RectTransform::GetParentFrame() const {
  Transform* p = transform()->Parent();
  return p ? FrameOf(p) : UiFrame::Screen();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = GetParentFrame().rect;
  if (axis == 0) sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetSize(Vector2 size) {
  Rect pr = GetParentFrame().rect;
  sizeDelta = size - Vector2::Scale(pr.size(), anchorMax - anchorMin);
}

void RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  // Example on one axis: insets 10 and 30 with pivot 0.5 give sizeDelta -40 and position 10 - 20 =
  // -10, so in a parent from 0 to 400 the rect covers 10 to 370.
  sizeDelta = -(insetMin + insetMax);
  // The pivot sits between the inset corners; relative to the anchors that is:
  anchoredPosition = insetMin + Vector2::Scale(-(insetMin + insetMax), pivot);
}

}  // namespace Engine
