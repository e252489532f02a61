/*
 * AddTo builds a frame beside a scroll view with two arrow buttons in it and a ScrollHint that
 * holds them. LateUpdate compares the content's bounds with the viewport's and shows or hides each
 * arrow. A click on an arrow goes to Page, which tweens the view's normalized position.
 */
#include "game/ui/ScrollHint.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace Thumperoo {

using namespace Engine;

namespace {

void Show(Button* b, bool on) {
  // SetActive is called only on a change, since LateUpdate asks for this every frame.
  if (b && b->gameObject()->ActiveSelf() != on) b->gameObject()->SetActive(on);
}

Button* Arrow(Transform* parent, const char* name, Vector2 anchor, Vector2 size, bool pointsLeft, bool outside) {
  auto* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = {0.5f, 0.5f};
  // The pivot is the arrow's centre, so half a width moves it clear of the edge. With a width of
  // 40 the left arrow's centre lies at 20 when inside and at -20 when outside; the right arrow
  // mirrors this.
  const float half = (outside ? -1 : 1) * size.x / 2;
  rt->anchoredPosition = {pointsLeft ? half : -half, 0};
  rt->sizeDelta = size;
  // The art points right; turned half round it points left.
  if (pointsLeft) g->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 180));
  auto* img = g->AddComponent<Image>();
  img->sprite = "art/ui/scroll_arrow.svg";
  img->preserveAspect = true;
  auto* b = g->AddComponent<Button>();
  b->pressedScale = 0.85f;
  return b;
}

}  // namespace

bool ScrollHint::MoreLeft() const {
  ScrollView* v = view.Get();
  if (!v) return false;
  return v->ContentBounds().xMin() < v->ViewBounds().xMin() - kSlack;
}

bool ScrollHint::MoreRight() const {
  ScrollView* v = view.Get();
  if (!v) return false;
  return v->ContentBounds().xMax() > v->ViewBounds().xMax() + kSlack;
}

void ScrollHint::Page(int direction) {
  ScrollView* v = view.Get();
  if (!v) return;
  Rect c = v->ContentBounds(), w = v->ViewBounds();
  float hidden = c.width - w.width;
  if (hidden <= 0) return;
  float from = v->HorizontalNormalizedPosition();
  // The normalized position runs from 0 to 1 over the hidden width, so a page is divided by that
  // width. With a viewport of 500 and content of 1500, 1000 is hidden and a page is 0.4; from 0.8
  // a tap to the right stops at 1.
  float to = std::clamp(from + direction * kPage * w.width / hidden, 0.0f, 1.0f);
  // An earlier page scroll or leftover drag movement would go on moving the view against the new
  // tween.
  _scroll.Kill();
  v->StopMovement();
  Ref<ScrollView> target = v;
  _scroll = Tweens::Value<float>(
                [target] { return target ? target->HorizontalNormalizedPosition() : 0.0f; },
                [target](float x) {
                  if (ScrollView* s = target.Get()) s->SetHorizontalNormalizedPosition(x);
                },
                to, kScrollTime)
                .WithEase(Ease::OutCubic)
                .WithUnscaledTime();
}

void ScrollHint::LateUpdate() {
  Show(left.Get(), MoreLeft());
  Show(right.Get(), MoreRight());
}

ScrollHint* ScrollHint::AddTo(ScrollView* view, Vector2 size, bool outside) {
  // The arrows lie over the view on a frame of their own beside it, so the view's clip
  // does not cut them and they are drawn over its content.
  auto* viewRt = view->GetComponent<RectTransform>();
  auto* over = GameObject::Create(view->gameObject()->name + "Arrows", view->transform()->Parent());
  auto* overRt = over->AddComponent<RectTransform>();
  overRt->anchorMin = viewRt->anchorMin;
  overRt->anchorMax = viewRt->anchorMax;
  overRt->pivot = viewRt->pivot;
  overRt->anchoredPosition = viewRt->anchoredPosition;
  overRt->sizeDelta = viewRt->sizeDelta;
  // Built right after the view, it is its next sibling and so drawn just above it.
  auto* hint = over->AddComponent<ScrollHint>();
  // The hint sits on the frame and not on an arrow, so hiding both arrows does not stop the
  // LateUpdate that shows them again.
  hint->view = view;
  Ref<ScrollHint> self = hint;
  hint->left = Arrow(over->transform(), "MoreLeft", {0, 0.5f}, size, true, outside);
  hint->right = Arrow(over->transform(), "MoreRight", {1, 0.5f}, size, false, outside);
  hint->left->OnClick.AddListener([self] {
    if (ScrollHint* h = self.Get()) h->Page(-1);
  });
  hint->right->OnClick.AddListener([self] {
    if (ScrollHint* h = self.Get()) h->Page(1);
  });
  // Both stay hidden until the first LateUpdate has compared the bounds.
  Show(hint->left.Get(), false);
  Show(hint->right.Get(), false);
  return hint;
}

}  // namespace Thumperoo
