/*
 * Turns drags and taps on the page grips into a leaf that bends over the spine, drawn as two
 * textured strips. A grip calls BeginTurn, DragTurn and EndTurn, or TurnByTap alone; these set
 * _phase and _progress, and once the page is let go Update carries the progress to 1 or back to 0.
 * Layout rebuilds both strips from _phase, _progress and _forward, so it has to run after they
 * change. Finish moves currentPage by two and refreshes the flat leaves, while a page that falls
 * back leaves the number alone.
 */
#include "game/items/magic/PageCurlBook.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace Thumperoo {

using namespace Engine;

namespace {
constexpr float kPi = 3.14159265f;
constexpr int kSamples = 16;
// How far the free edge runs ahead of the spine edge mid-turn (radians at the edge).
constexpr float kCurl = 1.1f;
// A leaf standing up toward the viewer shows a little higher and larger.
constexpr float kLift = 0.22f;
constexpr float kGrow = 0.1f;
}  // namespace

void PageLeafRenderer::Draw(RenderContext& ctx) {
  // The arrays are read in step, one entry of each per point, so a size mismatch draws nothing, as
  // does a strip too short to have a length.
  if (points.size() < 2 || widths.size() != points.size() || colors.size() != points.size() ||
      u.size() != points.size())
    return;
  DrawStrip(ctx, sharedMaterial.get(), points, widths, colors, u, false);
}

void PageGrip::OnBeginDrag(const PointerEventData&) {
  PageCurlBook* b = book.Get();
  // Remembers whether the book accepted the turn. After a refusal OnDrag and OnEndDrag do nothing,
  // so this grip can't move or release a page that the other grip lifted.
  _dragging = b && b->BeginTurn(right);
}

void PageGrip::OnDrag(const PointerEventData& e) {
  if (PageCurlBook* b = book.Get(); b && _dragging) b->DragTurn(e.position);
}

void PageGrip::OnEndDrag(const PointerEventData&) {
  if (PageCurlBook* b = book.Get(); b && _dragging) b->EndTurn();
  _dragging = false;
}

void PageGrip::OnPointerClick(const PointerEventData& e) {
  if (_dragging || e.dragging) return;
  if (PageCurlBook* b = book.Get()) b->TurnByTap(right);
}

bool PageCurlBook::CanTurn(bool forward) const {
  // With pageCount 8 a forward turn is allowed from 0, 2 and 4 but not from 6, since 6 + 2 is not
  // below 8.
  return forward ? currentPage + 2 < pageCount : currentPage > 0;
}

void PageCurlBook::ResetPage() {
  currentPage = 0;
  _phase = Phase::Idle;
  _progress = 0;
  ShowSpread(0);
  Layout();
}

void PageCurlBook::ShowSpread(int page) {
  ShowLeftLeaf(page);
  if (SpriteRenderer* r = rightLeaf.Get()) r->sprite = Sprite::Load(rightLeafArt, {0, 0.5f});
  if (GameObject* g = leftGrip.Get()) g->SetActive(page > 0);
}

// The leaves' pictures hang from the spine: the left one by its right edge.
void PageCurlBook::ShowLeftLeaf(int page) {
  if (SpriteRenderer* l = leftLeaf.Get()) l->sprite = Sprite::Load(page == 0 ? titleLeafArt : leftLeafArt, {1, 0.5f});
}

bool PageCurlBook::BeginTurn(bool forward) {
  if (!interactable || _phase != Phase::Idle || !CanTurn(forward)) return false;
  _forward = forward;
  _phase = Phase::Held;
  _progress = 0;
  // Under a left page lifting back lies the left page of the spread before.
  if (!forward) ShowLeftLeaf(currentPage - 2);
  OnBeginDrag.Invoke();
  Layout();
  return true;
}

void PageCurlBook::DragTurn(Vector2 screen) {
  if (_phase != Phase::Held) return;
  Camera* cam = Camera::Main();
  if (!cam) return;
  Vector3 local = transform()->InverseTransformPoint(cam->ScreenToWorldPoint({screen.x, screen.y, 0}));
  const float span = 2 * leafLength;
  // With spine.x 0 and leafLength 1.8 the span is 3.6: turning forward, x = 1.8 gives 0, x = 0
  // gives 0.5 and x = -1.8 gives 1. A backward turn measures from the left edge instead. A finger
  // beyond the book is clamped.
  _progress = _forward ? Mathf::Clamp01((spine.x + leafLength - local.x) / span)
                       : Mathf::Clamp01((local.x - (spine.x - leafLength)) / span);
  Layout();
}

void PageCurlBook::EndTurn() {
  if (_phase != Phase::Held) return;
  _phase = _progress >= 0.5f ? Phase::Completing : Phase::FallingBack;
  if (_forward)
    OnEndDragRight.Invoke();
  else
    OnEndDragLeft.Invoke();
}

void PageCurlBook::TurnByTap(bool forward) {
  if (!BeginTurn(forward)) return;
  // BeginTurn leaves the page Held; going straight to Completing lets Update carry it over without
  // a finger. Listeners still get a begin and an end event, as for a drag.
  _phase = Phase::Completing;
  if (forward)
    OnEndDragRight.Invoke();
  else
    OnEndDragLeft.Invoke();
}

void PageCurlBook::Finish() {
  currentPage += _forward ? 2 : -2;
  _phase = Phase::Idle;
  _progress = 0;
  ShowSpread(currentPage);
  Layout();
  OnFlip.Invoke();
}

void PageCurlBook::Update() {
  const float step = settleSpeed * Time::deltaTime;
  switch (_phase) {
    case Phase::Completing:
      _progress += step;
      if (_progress >= 1) {
        Finish();
        return;
      }
      break;
    case Phase::FallingBack:
      _progress -= step;
      if (_progress <= 0) {
        _phase = Phase::Idle;
        _progress = 0;
        // Puts back the left picture that BeginTurn replaced for a backward turn.
        ShowSpread(currentPage);
      }
      break;
    default:
      break;
  }
  Layout();
}

void PageCurlBook::OnDisable() {
  _phase = Phase::Idle;
  _progress = 0;
  Layout();
}

void PageCurlBook::Layout() {
  PageLeafRenderer* front = turnFront.Get();
  PageLeafRenderer* back = turnBack.Get();
  if (!front || !back) return;
  if (_phase == Phase::Idle) {
    front->SetEnabled(false);
    back->SetEnabled(false);
    return;
  }
  const float p = _progress;
  auto theta = [this, p](float s) {
    // The angle at fraction s of the leaf runs from 0, flat on the right, to pi, flat on the left.
    // The lead is zero at the spine and at both ends of the turn, so the leaf starts and lands
    // flat. Forward at p = 0.5 the spine edge stands at 1.57 and the free edge at 2.67; at p = 0.9
    // the free edge would reach 3.17, and the clamp stops it at pi.
    const float lead = kCurl * s * s * std::sin(kPi * p);
    const float a = _forward ? kPi * p + lead : kPi * (1 - p) - lead;
    return Mathf::Clamp(a, 0.0f, kPi);
  };
  Transform* t = transform();
  const float scale = (t->TransformPoint({0, 1, 0}) - t->TransformPoint({0, 0, 0})).magnitude();
  Vector2 local[kSamples + 1];
  float angle[kSamples + 1], along[kSamples + 1];
  local[0] = spine;
  angle[0] = theta(0);
  along[0] = 0;
  const float ds = 1.0f / kSamples;
  for (int k = 1; k <= kSamples; ++k) {
    along[k] = k * ds;
    // Each segment points along the angle at its own middle, and the leaf's shape is the sum of
    // these steps outward from the spine.
    const float mid = theta(along[k] - ds * 0.5f);
    local[k] = local[k - 1] + Vector2{std::cos(mid), kLift * std::sin(mid)} * (leafLength * ds);
    angle[k] = theta(along[k]);
  }
  auto world = [t](Vector2 v) { return t->TransformPoint({v.x, v.y, 0}); };
  auto width = [this, scale](float a) { return leafHeight * scale * (1 + kGrow * std::sin(a)); };
  auto shade = [](float c) {
    const float b = 0.7f + 0.3f * c;
    return Color(b, b, b * 0.97f, 1);
  };
  // Where the leaf stands upright: before it the front face shows, after it the back.
  int cross = kSamples + 1;
  for (int k = 0; k <= kSamples; ++k)
    if (angle[k] > kPi * 0.5f) {
      cross = k;
      break;
    }
  Vector2 upright = local[kSamples];
  float uprightAlong = 1;
  if (cross > 0 && cross <= kSamples) {
    // Interpolates the upright spot between two samples: angles 1.5 and 1.7 give f = 0.07 / 0.2,
    // about 0.35. Both strips end at this point, so they meet without a gap. The floor keeps a
    // tiny difference from blowing up the division.
    const float f = (kPi * 0.5f - angle[cross - 1]) / std::max(1e-5f, angle[cross] - angle[cross - 1]);
    upright = local[cross - 1] + (local[cross] - local[cross - 1]) * f;
    uprightAlong = along[cross - 1] + ds * f;
  } else if (cross == 0) {
    upright = local[0];
    uprightAlong = 0;
  }
  front->points.clear();
  front->widths.clear();
  front->colors.clear();
  front->u.clear();
  for (int k = 0; k < cross && k <= kSamples; ++k) {
    front->points.push_back(world(local[k]));
    front->widths.push_back(width(angle[k]));
    front->colors.push_back(shade(std::cos(angle[k])));
    front->u.push_back(along[k]);
  }
  if (cross <= kSamples && cross > 0) {
    front->points.push_back(world(upright));
    front->widths.push_back(width(kPi * 0.5f));
    front->colors.push_back(shade(0));
    front->u.push_back(uprightAlong);
  }
  // The back face runs from the free edge toward the spine, so it is drawn the right way
  // up; its picture is a left page, spine on its right.
  back->points.clear();
  back->widths.clear();
  back->colors.clear();
  back->u.clear();
  for (int k = kSamples; k >= cross && cross <= kSamples; --k) {
    back->points.push_back(world(local[k]));
    back->widths.push_back(width(angle[k]));
    back->colors.push_back(shade(-std::cos(angle[k])));
    back->u.push_back(1 - along[k]);
  }
  if (cross <= kSamples && cross > 0) {
    back->points.push_back(world(upright));
    back->widths.push_back(width(kPi * 0.5f));
    back->colors.push_back(shade(0));
    back->u.push_back(1 - uprightAlong);
  }
  // A face that got no points, such as the back while no sample is past upright, is switched off.
  front->SetEnabled(front->points.size() >= 2);
  back->SetEnabled(back->points.size() >= 2);
}

}  // namespace Thumperoo
