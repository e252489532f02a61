/*
 * Builds four static-sized boxes around the room and lets each place itself in Start, by turning
 * its anchor into a viewport point and then a world position. The builder therefore sets only
 * size, layer and anchor, never a position.
 */
#include "game/character/Bounds.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;

Vector2 Bound::ViewportPoint(Anchor a) {
  switch (a) {
    case Anchor::Top:
      return {0.5f, 1};
    case Anchor::Left:
      return {0, 0.5f};
    case Anchor::Right:
      return {1, 0.5f};
    case Anchor::Bottom:
    default:
      return {0.5f, 0};
  }
}

void Bound::Awake() {
  if (!box) box = GetComponent<BoxCollider2D>();
}

void Bound::Start() {
  if (!cam) cam = Camera::Main();
  Camera* c = cam.Get();
  if (!c) return;
  Vector2 v = ViewportPoint(anchor);
  // The depth is the distance from the camera to the z = 0 plane: a camera at z = -10 passes 10.
  Vector3 p = c->ViewportToWorldPoint({v.x, v.y, -c->transform()->Position().z});
  transform()->SetPosition({p.x, p.y, 0});
}

GameObject* Bound::BuildRoomBounds(float thickness, float floorDepth) {
  auto* root = GameObject::Create("Bounds");
  // Wide enough for any phone's aspect; the anchors centre them on the edges.
  constexpr float kSpan = 60;
  struct Side {
    const char* name;
    Anchor anchor;
    Vector2 size;
    const char* layer;
  };
  // Sizes are doubled because each box is centred on its edge, leaving half off screen. A
  // floorDepth of 1.5 gives a box 3 high whose top lies 1.5 above the screen's bottom.
  const Side sides[] = {
      {"Top", Anchor::Top, {kSpan, thickness * 2}, "Wall"},
      {"Left", Anchor::Left, {thickness * 2, kSpan}, "Wall"},
      {"Bottom", Anchor::Bottom, {kSpan, floorDepth * 2}, "Ground"},
      {"Right", Anchor::Right, {thickness * 2, kSpan}, "Wall"},
  };
  for (const Side& s : sides) {
    auto* g = GameObject::Create(s.name, root->transform());
    g->tag = GameTag::CUBE;
    g->SetLayer(LayerMask::NameToLayer(s.layer));
    auto* box = g->AddComponent<BoxCollider2D>();
    box->SetSize(s.size);
    auto* bound = g->AddComponent<Bound>();
    bound->anchor = s.anchor;
    bound->box = box;
  }
  return root;
}

}  // namespace Thumperoo
