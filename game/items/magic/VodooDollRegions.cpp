/*
 * Hands out the needle marks of a doll region and runs the pull of a region's handle. The mask
 * keeps a list of free mark indices for each side, refilled on enable and shortened by each
 * needle. A pull starts on pointer down, moves the handle and the doll's drag target by the same
 * world-space step in Update, and ends with a tween back to the rest position. The static
 * VodooDoll::isDragging holds the doll to one pull at a time, so the code that ends a drag clears
 * it together with the listener's own flag.
 */
#include "game/items/magic/VodooDollRegions.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"

namespace Thumperoo {

using namespace Engine;

// ---- VodooDollMask

void VodooDollMask::OnEnable() { InitMask(); }

void VodooDollMask::InitMask() {
  auto reset = [](const std::vector<Ref<Transform>>& marks, std::vector<int>& free) {
    free.clear();
    for (size_t i = 0; i < marks.size(); ++i) {
      if (Transform* m = marks[i].Get()) m->gameObject()->SetActive(false);
      free.push_back(static_cast<int>(i));
    }
  };
  reset(marks_Right, randomList_Right);
  reset(marks_Left, randomList_Left);
}

VodooDollMask::Mark VodooDollMask::MarkPosition(bool isLeft) {
  Mark out;
  out.part = part;
  std::vector<int>& free = isLeft ? randomList_Left : randomList_Right;
  const std::vector<Ref<Transform>>& marks = isLeft ? marks_Left : marks_Right;
  if (free.empty()) return out;
  const int pick = Random::Range(0, static_cast<int>(free.size()));
  const int index = free[static_cast<size_t>(pick)];
  // pick is a place in the free list, not a mark number: with {0, 2, 3} and pick 1, mark 2 is
  // taken and {0, 3} is left.
  free.erase(free.begin() + pick);
  Transform* mark = index < static_cast<int>(marks.size()) ? marks[static_cast<size_t>(index)].Get() : nullptr;
  if (!mark) return out;
  Transform* entry = mark->ChildCount() > 0 ? mark->GetChild(0) : mark;
  out.found = true;
  out.start = entry->Position();
  out.end = mark->Position();
  mark->gameObject()->SetActive(true);
  return out;
}

// ---- VodooDollDragListener

namespace {
Vector3 World(Vector2 screen) {
  Camera* cam = Camera::Main();
  if (!cam) return {};
  Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, 0};
}
}  // namespace

void VodooDollDragListener::Awake() {
  if (!vodooDoll) vodooDoll = GetComponentInParent<VodooDoll>(true);
}

void VodooDollDragListener::Start() {
  if (Transform* t = target.Get()) pointRoot = t->LocalPosition();
  _rooted = true;
}

void VodooDollDragListener::OnPointerDown(const PointerEventData& e) {
  VodooDoll* doll = vodooDoll.Get();
  if (VodooDoll::isDragging || isDragging || !doll || doll->isDead || !doll->isReady) return;
  isDragging = true;
  VodooDoll::isDragging = true;
  startScreenPoint = e.position;
  // A return tween still running from the last pull would fight the finger over the handle.
  _back.Kill();
  doll->SetTargetPosition(vodooPart, true);
}

void VodooDollDragListener::Update() {
  if (isDragging) {
    VodooDoll* doll = vodooDoll.Get();
    if (!doll || doll->isDead) {
      Release(true);
    } else if (!Input::GetMouseButton(0)) {
      Release(false);
    } else {
      const Vector2 now = Vector2(Input::mousePosition);
      const Vector3 delta = World(now) - World(startScreenPoint);
      if (delta.magnitude() > 0) {
        if (!_dragSound.IsActive()) {
          doll->PlayDragPlonkoSound();
          // The empty delayed call is only a timer: while it is active, further movement stays
          // silent.
          _dragSound = Tweens::CallAfter(dragSoundInterval, [] {});
        }
        if (Transform* t = target.Get()) t->SetPosition(t->Position() + delta);
        if (Transform* d = doll->dragTarget.Get()) d->SetPosition(d->Position() + delta);
      }
      // Moving the start along makes each delta one frame's step. Otherwise the whole distance
      // would be added again every frame.
      startScreenPoint = now;
    }
  }
  FollowLine();
}

void VodooDollDragListener::Release(bool dead) {
  isDragging = false;
  VodooDoll::isDragging = false;
  if (VodooDoll* doll = vodooDoll.Get()) doll->SetTargetPosition(vodooPart, false);
  if (Transform* t = target.Get()) {
    _back.Kill();
    // With a dead doll the handle snaps home in 0.01 s; a normal release takes 0.2 s.
    _back = Tweens::MoveLocal(t, pointRoot, dead ? 0.01f : 0.2f).WithEase(Ease::Linear);
  }
}

void VodooDollDragListener::OnDisable() {
  // Put away mid-drag: the handle is back on the doll for its next time out.
  if (isDragging) VodooDoll::isDragging = false;
  isDragging = false;
  _back.Kill();
  _dragSound.Kill();
  // Until Start has run, pointRoot has not been read from the handle, so it must not be written
  // back.
  if (Transform* t = target.Get(); t && _rooted) t->SetLocalPosition(pointRoot);
  FollowLine();
}

void VodooDollDragListener::FollowLine() {
  LineRenderer* line = lineRenderer.Get();
  Transform* handle = target.Get();
  if (!line || !handle) return;
  if (line->PositionCount() != 2) line->SetPositionCount(2);
  line->SetPosition(0, transform()->Position());
  line->SetPosition(1, handle->Position());
}

}  // namespace Thumperoo
