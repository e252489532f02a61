/*
 * Scrolls by changing the content's anchoredPosition, with positions and limits measured in the
 * viewport's local units. Drag events place the content directly from the pointer, while
 * LateUpdate samples the drag speed and, after release, applies coasting and spring-back. Both
 * rely on one bounds offset, which is zero on an axis that is within its limits. The content's
 * layout is run before bounds are measured for a scroll, since it can change the content's width.
 * Moves end in one check that raises the event only if the content's lower-left corner has
 * changed.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {

namespace {
float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }

// How far content dragged `overshoot` past an edge is shown: less and less as it goes.
float RubberDelta(float overshoot, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize but never reaches it: an overshoot of 100 in a view of 400
  // shows as about 48.
  return (1 - 1 / (std::fabs(overshoot) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overshoot);
}

// Goes through screen space because the two frames can differ in scale and rotation. All four
// corners are needed, as any of them may be the extreme once rotated.
Rect BoundsIn(const UiFrame& view, const UiFrame& f) {
  Vector2 c[4] = {f.rect.min(), f.rect.max(), {f.rect.xMin(), f.rect.yMax()}, {f.rect.xMax(), f.rect.yMin()}};
  Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
  for (Vector2 p : c) {
    Vector2 l = view.ToLocal(f.ToScreen(p));
    lo = Vector2::Min(lo, l);
    hi = Vector2::Max(hi, l);
  }
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}
}  // namespace

RectTransform* ScrollView::View() const { return viewport ? viewport.Get() : GetComponent<RectTransform>(); }

void ScrollView::PrepareLayout() const {
  if (RectTransform* c = content.Get())
    if (auto* lg = c->GetComponent<HorizontalLayoutGroup>(); lg && lg->IsActiveAndEnabled()) lg->ApplyLayout();
}

Rect ScrollView::ViewBounds() const {
  RectTransform* v = View();
  return v ? v->GetRect() : Rect();
}

Rect ScrollView::ContentBounds() const {
  RectTransform* v = View();
  RectTransform* c = content.Get();
  if (!v || !c) return {};
  return BoundsIn(v->GetFrame(), c->GetFrame());
}

Vector2 ScrollView::BoundsOffset(Vector2 delta) const {
  Vector2 off;
  if (movementType == ScrollMovement::Unrestricted) return off;
  Rect c = ContentBounds(), v = ViewBounds();
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    float cmin = Axis(c.min(), a) + Axis(delta, a), cmax = Axis(c.max(), a) + Axis(delta, a);
    float vmin = Axis(v.min(), a), vmax = Axis(v.max(), a);
    float& o = Axis(off, a);
    // Content that fits is pinned to the left or top edge. Otherwise only a gap is closed: in a
    // view from -200 to 200, content from -150 to 450 leaves 50 empty on the left and gets -50.
    if (cmax - cmin <= vmax - vmin) o = a == 0 ? vmin - cmin : vmax - cmax;
    else if (cmin > vmin) o = vmin - cmin;
    else if (cmax < vmax) o = vmax - cmax;
  }
  return off;
}

void ScrollView::MoveContent(Vector2 delta) {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  if (!c || !v || delta.sqrMagnitude() == 0) return;
  // The delta is converted as a vector, so only scale and rotation count: from viewport units to
  // pixels, then to the units of the content's parent, in which anchoredPosition is expressed.
  Vector2 screen = v->GetFrame().ToScreenVector(delta);
  c->anchoredPosition += c->GetParentFrame().ToLocalVector(screen);
}

void ScrollView::EnsureMask() {
  if (RectTransform* v = View(); v && !v->GetComponent<RectMask>()) v->gameObject()->AddComponent<RectMask>();
}

void ScrollView::NotifyIfMoved() {
  Vector2 m = ContentBounds().min();
  if (m == _lastNotified) return;
  // Stored before the event is raised, so a handler that scrolls again compares against this
  // position and does not repeat it.
  _lastNotified = m;
  OnValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::OnEnable() {
  _velocity = {};
  // Takes the current position as the baseline, so enabling alone raises no event.
  _lastNotified = ContentBounds().min();
  _prevContentMin = _lastNotified;
}

void ScrollView::OnDisable() {
  _dragging = false;
  _dragPointer = -1;
  _velocity = {};
}

Vector2 ScrollView::NormalizedPosition() const {
  Rect c = ContentBounds(), v = ViewBounds();
  Vector2 n;
  for (int a = 0; a < 2; ++a) {
    float range = Axis(c.size(), a) - Axis(v.size(), a);
    // Content 1000 wide in a view of 400 has a range of 600; with its left edge 150 beyond the
    // view's, the result is 0.25. An axis with nothing to scroll stays 0.
    if (range > 0) Axis(n, a) = (Axis(v.min(), a) - Axis(c.min(), a)) / range;
  }
  return n;
}

void ScrollView::SetNormalizedPosition(Vector2 p) {
  PrepareLayout();
  Rect c = ContentBounds(), v = ViewBounds();
  Vector2 delta;
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    float range = Axis(c.size(), a) - Axis(v.size(), a);
    if (range <= 0) continue;
    float n = movementType == ScrollMovement::Clamped ? Mathf::Clamp01(Axis(p, a)) : Axis(p, a);
    // Inverts NormalizedPosition: finds where the content's min must be for n and subtracts where
    // it is now.
    Axis(delta, a) = (Axis(v.min(), a) - n * range) - Axis(c.min(), a);
  }
  MoveContent(delta);
  NotifyIfMoved();
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
  Vector2 n = NormalizedPosition();
  n.x = x;
  SetNormalizedPosition(n);
}

void ScrollView::ScrollIntoView(const RectTransform* item, float margin) {
  RectTransform* v = View();
  if (!item || !v || !content) return;
  PrepareLayout();
  Rect ib = BoundsIn(v->GetFrame(), item->GetFrame());
  Rect vb = ViewBounds();
  Vector2 shift;
  for (int a = 0; a < 2; ++a) {
    if (!(a == 0 ? horizontal : vertical)) continue;
    float lo = Axis(vb.min(), a) + margin, hi = Axis(vb.max(), a) - margin;
    // The lower edge is tested first, so an item too large for the view is aligned by its left or
    // bottom edge when that edge is out of view.
    if (Axis(ib.min(), a) < lo) Axis(shift, a) = lo - Axis(ib.min(), a);
    else if (Axis(ib.max(), a) > hi) Axis(shift, a) = hi - Axis(ib.max(), a);
  }
  // Evaluates the limits as if the shift were already applied, then corrects it, so the content
  // moves once.
  shift += BoundsOffset(shift);
  MoveContent(shift);
  StopMovement();
  // Resets the speed baseline, so LateUpdate does not take this jump for drag movement.
  _prevContentMin = ContentBounds().min();
  NotifyIfMoved();
}

void ScrollView::OnInitializePotentialDrag(const PointerEventData&) { _velocity = {}; }

void ScrollView::OnBeginDrag(const PointerEventData& e) {
  RectTransform* v = View();
  // While one pointer drags, a second one cannot take over.
  if (!v || !content || (_dragging && e.pointerId != _dragPointer)) return;
  EnsureMask();
  PrepareLayout();
  _dragging = true;
  _dragPointer = e.pointerId;
  _velocity = {};
  _pointerStart = v->GetFrame().ToLocal(e.position);
  _contentStart = ContentBounds().min();
}

void ScrollView::OnDrag(const PointerEventData& e) {
  RectTransform* v = View();
  if (!_dragging || e.pointerId != _dragPointer || !v) return;
  // Measured from the drag's start rather than added up per event, so the resistance applied below
  // does not accumulate.
  Vector2 target = _contentStart + (v->GetFrame().ToLocal(e.position) - _pointerStart);
  Vector2 delta = target - ContentBounds().min();
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  MoveContent(delta);
  Vector2 off = BoundsOffset({});
  if (movementType == ScrollMovement::Clamped) {
    MoveContent(off);
  } else if (movementType == ScrollMovement::Elastic) {
    Rect vb = ViewBounds();
    Vector2 fix;
    // The offset is the overshoot negated. Dragged 100 past the edge of a 400 view, off is -100
    // and the rubber term about 48, so the fix of -52 leaves 48 showing.
    for (int a = 0; a < 2; ++a)
      if (Axis(off, a) != 0) Axis(fix, a) = Axis(off, a) + RubberDelta(-Axis(off, a), Axis(vb.size(), a));
    MoveContent(fix);
  }
  NotifyIfMoved();
}

void ScrollView::OnEndDrag(const PointerEventData& e) {
  if (e.pointerId != _dragPointer) return;
  _dragging = false;
  _dragPointer = -1;
}

void ScrollView::LateUpdate() {
  if (!content || !View()) return;
  EnsureMask();
  PrepareLayout();
  float dt = Time::unscaledDeltaTime;
  Vector2 off = BoundsOffset({});
  if (!_dragging && dt > 0 && (off.sqrMagnitude() > 0 || _velocity.sqrMagnitude() > 0)) {
    Vector2 move;
    for (int a = 0; a < 2; ++a) {
      float& vel = Axis(_velocity, a);
      if (!(a == 0 ? horizontal : vertical)) {
        vel = 0;
        continue;
      }
      if (movementType == ScrollMovement::Elastic && Axis(off, a) != 0) {
        // Damps from 0 towards the offset, so the result is this frame's step; vel carries the
        // spring's speed between frames.
        Axis(move, a) = Mathf::SmoothDamp(0, Axis(off, a), vel, elasticity, Mathf::Infinity, dt);
        if (std::fabs(vel) < 1) vel = 0;
      } else if (inertia) {
        // The power of dt makes the decay independent of frame rate: at 0.135, half a second keeps
        // about 0.37 of the speed.
        vel *= std::pow(decelerationRate, dt);
        if (std::fabs(vel) < 1) vel = 0;
        Axis(move, a) = vel * dt;
      } else {
        vel = 0;
      }
    }
    MoveContent(move);
    if (movementType == ScrollMovement::Clamped) {
      // Measured again after the move; an axis that had to be corrected has hit its edge and loses
      // its speed.
      Vector2 fix = BoundsOffset({});
      MoveContent(fix);
      if (fix.x != 0) _velocity.x = 0;
      if (fix.y != 0) _velocity.y = 0;
    }
  }
  Vector2 now = ContentBounds().min();
  // Blends towards the latest drag speed, by 20% at a dt of 0.02, so release starts from a
  // smoothed speed rather than one jittery sample.
  if (_dragging && inertia && dt > 0)
    _velocity = Vector2::Lerp(_velocity, (now - _prevContentMin) / dt, dt * 10);
  _prevContentMin = now;
  NotifyIfMoved();
}

}  // namespace Engine
