/*
 * Packs a row by moving a running x across the active children and rewriting each one's anchors,
 * size and position. The group's own rect is worked out first, because child sizes and the inner
 * height are measured against it. Its width is fitted last, once the total is known.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace Engine {

void HorizontalLayoutGroup::ApplyLayout() {
  if (auto* rt = GetComponent<RectTransform>()) ApplyLayout(rt->GetParentFrame().rect);
}

void HorizontalLayoutGroup::ApplyLayout(const Rect& parentRect) {
  auto* self = UiDetail::NodeOf(gameObject()).rect;
  if (!self) return;
  Vector2 pivotPos;
  Rect own;
  self->PlaceIn(parentRect, pivotPos, own);

  float x = padding.left;
  int placed = 0;
  float innerHeight = own.height - padding.top - padding.bottom;
  for (Transform* child : transform()->Children()) {
    GameObject* cg = child->gameObject();
    auto* rt = cg->ActiveSelf() ? UiDetail::NodeOf(cg).rect : nullptr;
    if (!rt) continue;
    Vector2 dummy;
    Rect cr;
    // Measured before the anchors are overwritten below. Afterwards both anchors are one point, so
    // a later pass reads back the same size.
    rt->PlaceIn(own, dummy, cr);
    float w = childWidth > 0 ? childWidth : cr.width;
    float h = childHeight > 0 ? childHeight : (childControlHeight ? innerHeight : cr.height);
    if (placed++ > 0) x += spacing;
    float ay, y;
    switch (childAlignment) {
      case VerticalAlign::Top:
        ay = 1;
        y = -padding.top - h * (1 - rt->pivot.y);
        break;
      case VerticalAlign::Bottom:
        ay = 0;
        y = padding.bottom + h * rt->pivot.y;
        break;
      default:
        ay = 0.5f;
        y = (padding.bottom - padding.top) * 0.5f + (rt->pivot.y - 0.5f) * h;
        break;
    }
    rt->anchorMin = rt->anchorMax = {0, ay};
    rt->sizeDelta = {w, h};
    rt->anchoredPosition = {x + w * rt->pivot.x, y};
    x += w;
  }
  _preferredWidth = x + padding.right;
  // sizeDelta excludes the anchors' span: 500 needed under a 400 parent stretched 0 to 1 stores
  // 100.
  if (fitContentWidth) self->sizeDelta.x = _preferredWidth - parentRect.width * (self->anchorMax.x - self->anchorMin.x);
}

}  // namespace Engine
