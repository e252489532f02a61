#pragma once
// A scrolling view: the content rect moves inside the viewport rect when dragged,
// coasts with inertia after release (velocity decays by decelerationRate per second),
// and at the edges either springs back (Elastic) or stops (Clamped). Content outside
// the viewport is clipped (the viewport gets a RectMask) and not hit by pointers.
// Time is unscaled, so a paused game still scrolls. Content smaller than the viewport
// rests against the left (horizontal) or top (vertical) edge.
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollView : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rect when unset
  bool horizontal = true;
  bool vertical = false;
  ScrollMovement movementType = ScrollMovement::Elastic;
  float elasticity = 0.1f;  // spring-back time in seconds
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed kept after one second
  // Raised with the normalized position whenever the content moves.
  UiEvent<Vector2> OnValueChanged;

  // 0 shows the left / bottom end of the content, 1 the right / top end.
  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  // Content speed in viewport units per second.
  Vector2 Velocity() const { return _velocity; }
  void SetVelocity(Vector2 v) { _velocity = v; }
  void StopMovement() { _velocity = {}; }
  bool IsDragging() const { return _dragging; }
  // Moves the content the least needed to show `item` (a descendant of the content)
  // whole, `margin` units inside the viewport's edges, within the content's bounds.
  void ScrollIntoView(const RectTransform* item, float margin = 0);

  // Content and viewport in viewport units, relative to the viewport's pivot.
  Rect ContentBounds() const;
  Rect ViewBounds() const;

  void OnInitializePotentialDrag(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  void PrepareLayout() const;
  // Offset (viewport units) that brings the content, moved by `delta`, back in bounds.
  Vector2 BoundsOffset(Vector2 delta) const;
  // Moves the content by `delta` viewport units.
  void MoveContent(Vector2 delta);
  void EnsureMask();
  void NotifyIfMoved();

  Vector2 _velocity;
  bool _dragging = false;
  int _dragPointer = -1;
  Vector2 _pointerStart;  // viewport units
  Vector2 _contentStart;  // content min at drag start, viewport units
  Vector2 _prevContentMin;
  Vector2 _lastNotified{-1e9f, -1e9f};
};

}  // namespace Engine
