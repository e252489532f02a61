/*
 * Keeps two static-looking boxes in the world lined up with two screen rects. Awake creates one
 * parent object with a box child per rect and fits each. LateUpdate then compares the rects with
 * those last fitted and calls Place again only for one that changed.
 */
#include "game/ui/BarShelf.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;

namespace {
bool Same(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void BarShelf::Awake() {
  // The shelf is a room object: it lives with the scene, not under the canvas.
  auto* g = GameObject::Create("BarShelf");
  g->tag = GameTag::CUBE;
  g->SetLayer(LayerMask::NameToLayer("Ground"));
  for (size_t i = 0; i < boxes.size(); ++i) {
    auto* part = GameObject::Create(i == 0 ? "Bar" : "Tabs", g->transform());
    part->tag = GameTag::CUBE;
    part->SetLayer(g->Layer());
    boxes[i] = part->AddComponent<BoxCollider2D>();
    Place(static_cast<int>(i));
  }
}

void BarShelf::OnDestroy() {
  // The parent was created at the scene's root, so it would outlive this component. Destroying it
  // takes both boxes along.
  if (BoxCollider2D* b = boxes[0].Get()) Object::Destroy(b->transform()->Parent()->gameObject());
}

void BarShelf::LateUpdate() {
  for (size_t i = 0; i < rects.size(); ++i)
    if (RectTransform* r = rects[i].Get(); r && !Same(r->GetScreenRect(), _placedFor[i])) Place(static_cast<int>(i));
}

float BarShelf::Top(int i) const {
  BoxCollider2D* b = boxes[static_cast<size_t>(i)].Get();
  return b ? b->transform()->Position().y + b->Offset().y + b->Size().y / 2 : 0;
}

void BarShelf::Place(int i) {
  RectTransform* s = rects[static_cast<size_t>(i)].Get();
  BoxCollider2D* b = boxes[static_cast<size_t>(i)].Get();
  Camera* cam = Camera::Main();
  if (!s || !b || !cam) return;
  Rect r = s->GetScreenRect();
  // Recorded only once everything needed exists, so a fit skipped for want of a camera is tried
  // again next frame.
  _placedFor[static_cast<size_t>(i)] = r;
  // Distance from the camera to the plane z = 0: a camera at z = -10 gives 10.
  const float z = -cam->transform()->Position().z;
  Vector3 lo = cam->ScreenToWorldPoint({r.xMin(), r.yMax(), z});
  Vector3 hi = cam->ScreenToWorldPoint({r.xMax(), r.yMax(), z});
  const float width = std::max(0.01f, hi.x - lo.x);
  // The centre lies half a depth under the edge: an edge at y = -3 puts it at -3.5, and Top adds
  // the half back.
  b->transform()->SetPosition({(lo.x + hi.x) / 2, lo.y - kDepth / 2, 0});
  b->SetSize({width, kDepth});
}

}  // namespace Thumperoo
