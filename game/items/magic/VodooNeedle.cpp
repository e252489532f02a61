/*
 * Moves a needle with the finger and drives it into a doll region when it is let go there. The
 * tip's trigger keeps the regions it touches, newest first; on release the front one is asked for
 * a free mark on the needle's side. If there is one, the needle becomes a child of the region and
 * a two-step tween pushes it in, after which the doll is told which part was hit. isFinish is set
 * before that tween starts and blocks new grabs until the needle is enabled again.
 */
#include "game/items/magic/VodooNeedle.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/magic/VodooDollRegions.h"

namespace Thumperoo {

using namespace Engine;

// ---- VodooNeedleDetectTarget

void VodooNeedleDetectTarget::OnTriggerEnter2D(Collider2D& other) {
  auto* mask = other.GetComponent<VodooDollMask>();
  if (!mask) return;
  // An older entry for the same region goes first, so a region is listed once and moves to the
  // front on re-entry.
  std::erase_if(currentMarkDetects, [mask](const Ref<VodooDollMask>& m) { return !m || m.Get() == mask; });
  currentMarkDetects.insert(currentMarkDetects.begin(), Ref<VodooDollMask>(mask));
}

void VodooNeedleDetectTarget::OnTriggerExit2D(Collider2D& other) {
  auto* mask = other.GetComponent<VodooDollMask>();
  std::erase_if(currentMarkDetects, [mask](const Ref<VodooDollMask>& m) { return !m || m.Get() == mask; });
}

void VodooNeedleDetectTarget::OnDisable() { currentMarkDetects.clear(); }

// ---- VodooNeedle

namespace {
Vector3 World(Vector2 screen) {
  Camera* cam = Camera::Main();
  if (!cam) return {};
  Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y, 0};
}
}  // namespace

void VodooNeedle::Awake() {
  if (!target) target = GetComponentInChildren<VodooNeedleDetectTarget>(true);
  if (!renderer) renderer = GetComponentInChildren<SpriteRenderer>(true);
}

void VodooNeedle::OnEnable() {
  if (Camera* cam = Camera::Main()) DetectLeftRightSide(cam->WorldToScreenPoint(transform()->Position()).x);
  isDragging = false;
  isFinish = false;
  if (SpriteRenderer* r = renderer.Get(); r && !sprite.empty()) {
    const std::string& look = sprite[static_cast<size_t>(Random::Range(0, static_cast<int>(sprite.size())))];
    r->sprite = Sprite::Load(look, ItemArt::Of(look).pivot);
  }
}

void VodooNeedle::OnDisable() {
  _tilt.Kill();
  _stab.Kill();
  isDragging = false;
}

void VodooNeedle::DetectLeftRightSide(float x) {
  const bool left = x < static_cast<float>(Screen::width / 2);
  // A tween starts only when the side changes, so calling this every frame does not restart it. On
  // a screen 1080 wide the middle is 540: x = 539 is left, 540 is right.
  if (left && !isLeft) {
    _tilt.Kill();
    _tilt = Tweens::RotateLocalZ(transform(), angle, 0.25f);
  } else if (!left && isLeft) {
    _tilt.Kill();
    _tilt = Tweens::RotateLocalZ(transform(), -angle, 0.25f);
  }
  isLeft = left;
}

bool VodooNeedle::IsPointerOverUIElement() {
  Camera* cam = Camera::Main();
  if (!cam) return false;
  static const int dollLayer = LayerMask::GetMask({"VodooDoll"});
  RaycastHit2D hits[8];
  const Vector3 p = Input::mousePosition;
  return Physics2D::GetRayIntersectionNonAlloc(cam->ScreenPointToRay({p.x, p.y, 0}), hits, 500, dollLayer) > 0;
}

void VodooNeedle::Update() {
  if (!isDragging || isFinish) return;
  const bool held = Input::GetMouseButton(0);
  const bool overDoll = IsPointerOverUIElement();
  const Vector2 now = Vector2(Input::mousePosition);
  if (held && !overDoll) {
    Vector3 delta = World(now) - World(startScreenPoint);
    transform()->SetPosition(transform()->Position() + delta);
    startScreenPoint = now;
  }
  // It stops at the doll's edge: a finger that goes on over the doll leaves it there.
  if (!held || Input::GetMouseButtonUp(0) || overDoll) isDragging = false;
  DetectLeftRightSide(now.x);
}

void VodooNeedle::OnPointerDown(const PointerEventData& e) {
  if (isFinish || isDragging) return;
  isDragging = true;
  startScreenPoint = e.position;
}

void VodooNeedle::OnPointerUp(const PointerEventData&) {
  isDragging = false;
  if (isFinish) return;
  VodooNeedleDetectTarget* tip = target.Get();
  if (!tip) return;
  // Regions destroyed while listed are dropped here, which is why front() can be used below
  // without a null test.
  std::erase_if(tip->currentMarkDetects, [](const Ref<VodooDollMask>& m) { return !m; });
  if (tip->currentMarkDetects.empty()) return;
  VodooDollMask* mask = tip->currentMarkDetects.front().Get();
  VodooDollMask::Mark mark = mask->MarkPosition(isLeft);
  // No free mark on this side of the region: the needle stays, to be tried elsewhere.
  if (!mark.found) return;
  // Keeping the world position avoids a jump, and the needle then follows the region when it
  // moves. This has to come before the doll is looked up, since that search climbs through the new
  // parent.
  transform()->SetParent(mask->transform(), true);
  attackPart = mark.part;
  doll = GetComponentInParent<VodooDoll>(true);
  isFinish = true;
  _tilt.Kill();
  Ref<VodooNeedle> self = this;
  const VodooPart part = attackPart;
  // With the default times the needle is at the entry point after 0.3 s and home 0.1 s later, so
  // the doll hears of the stab about 0.4 s after the release.
  _stab = Tweens::NewSequence()
              .Then(Tweens::Move(transform(), mark.start, toEntry))
              .Then(Tweens::Move(transform(), mark.end, toMark).WithEase(Ease::InQuad))
              .ThenCall([self, part] {
                VodooNeedle* n = self.Get();
                if (VodooDoll* d = n ? n->doll.Get() : nullptr) d->NeedleEndAttack(part);
              });
}

}  // namespace Thumperoo
