/*
 * Awake creates the box as an object of its own and Place fits it to the strip's top edge through
 * the main camera. LateUpdate calls Place again whenever the strip's screen rect differs from the
 * last one fitted.
 */
#include "game/ui/TabShelf.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;

void TabShelf::Awake() {
  // The shelf is a room object: it lives with the scene, not under the canvas.
  auto* g = GameObject::Create("TabShelf");
  g->tag = GameTag::CUBE;
  g->SetLayer(LayerMask::NameToLayer("Ground"));
  box = g->AddComponent<BoxCollider2D>();
  Place();
}

void TabShelf::OnDestroy() {
  // The box is not a child of this object, so it has to be destroyed here.
  if (BoxCollider2D* b = box.Get()) Object::Destroy(b->gameObject());
}

void TabShelf::LateUpdate() {
  RectTransform* s = strip.Get();
  if (!s) return;
  Rect r = s->GetScreenRect();
  if (r.x != _placedFor.x || r.y != _placedFor.y || r.width != _placedFor.width || r.height != _placedFor.height)
    Place();
}

float TabShelf::Top() const {
  BoxCollider2D* b = box.Get();
  return b ? b->transform()->Position().y + b->Offset().y + b->Size().y / 2 : 0;
}

void TabShelf::Place() {
  RectTransform* s = strip.Get();
  BoxCollider2D* b = box.Get();
  Camera* cam = Camera::Main();
  // Leaving before _placedFor is stored lets LateUpdate try again while the rects differ.
  if (!s || !b || !cam) return;
  Rect r = s->GetScreenRect();
  _placedFor = r;
  // The distance from the camera to the room's plane at z 0: a camera at z -10 gives 10.
  const float z = -cam->transform()->Position().z;
  Vector3 lo = cam->ScreenToWorldPoint({r.xMin(), r.yMax(), z});
  Vector3 hi = cam->ScreenToWorldPoint({r.xMax(), r.yMax(), z});
  const float width = std::max(0.01f, hi.x - lo.x);
  // The centre lies half the depth down, so a strip top at -3 puts it at -3.5.
  b->transform()->SetPosition({(lo.x + hi.x) / 2, lo.y - kDepth / 2, 0});
  b->SetSize({width, kDepth});
}

}  // namespace Thumperoo
