/*
 * Sorts each new touch on free space into a quarter of the room and hands it to that quarter's
 * fetter, spawning the fetter on first use. Start measures the corners and the middle from the
 * camera and the floor, and Update calls it again until a camera exists. Slots whose fetter left
 * the room are emptied before touches are read, so Bring can rely on what a slot holds.
 */
#include "game/items/firearms/RackHandler.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/character/Bounds.h"
#include "game/items/framework/Stuff.h"
#include "game/input/TouchManager.h"
#include "game/items/toys/Fetter.h"

namespace Thumperoo {

using namespace Engine;

// The comparisons are strict, so a point exactly on either middle line passes none of the three
// tests and lands in slot 3.
int RackHandler::SlotOf(Vector3 p, float midX, float midY) {
  if (p.x < midX && p.y > midY) return 0;
  if (p.x > midX && p.y > midY) return 1;
  if (p.x < midX && p.y < midY) return 2;
  return 3;
}

Fetter* RackHandler::FetterIn(int slot) const {
  if (slot < 0 || slot >= kSlots) return nullptr;
  return fetters[static_cast<size_t>(slot)].Get();
}

float RackHandler::FloorY() const {
  Transform* g = ground.Get();
  if (!g) return cam ? cam->ViewportToWorldPoint({0, 0, 0}).y : 0;
  // The floor object sits on the screen's bottom edge; what the feet stand on is the
  // top face of its box.
  float y = g->Position().y;
  // Offset and size are in the box's own units, hence the scale: an object at y -5 with offset 0,
  // height 1 and scale 2 has its top at -5 + 0.5 * 2 = -4.
  if (auto* box = g->GetComponent<BoxCollider2D>())
    y += (box->Offset().y + box->Size().y * 0.5f) * g->LossyScale().y;
  return y;
}

void RackHandler::Start() {
  if (!ground)
    for (Bound* b : FindObjectsOfType<Bound>(true))
      if (b->anchor == Bound::Anchor::Bottom) {
        ground = b->transform();
        break;
      }
  Camera* c = cam ? cam.Get() : Camera::Main();
  if (!c) return;
  // Stored before FloorY runs, which falls back to this camera's bottom edge when no floor was
  // found.
  cam = c;
  const float floor = FloorY();
  auto corner = [c](float vx, float vy) {
    Vector3 p = c->ViewportToWorldPoint({vx, vy, -c->transform()->Position().z});
    return Vector3{p.x, p.y, 0};
  };
  spawnPos[0] = corner(0, 1);
  spawnPos[1] = corner(1, 1);
  spawnPos[2] = {corner(0, 0).x, floor, 0};
  spawnPos[3] = {corner(1, 0).x, floor, 0};
  middleX = (spawnPos[0].x + spawnPos[1].x) * 0.5f;
  // Halfway to the floor, not to the screen's edge: a top at 5 and a floor at -4 give 0.5.
  middleY = (spawnPos[0].y + spawnPos[2].y) * 0.5f;
  _placed = true;
}

void RackHandler::Deactivate() { StuffHandler::Deactivate(); }

bool RackHandler::IsFree(const Touch& t) {
  if (!cam) return false;
  if (EventSystem::IsPointerOverControl(t.fingerId)) return false;
  if (touchManager && touchManager->IsPointerOverControl()) return false;
  return !(touchManager && touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0}));
}

void RackHandler::ForgetReturned() {
  for (auto& slot : fetters) {
    Fetter* f = slot.Get();
    if (!f) continue;
    GameObject* g = f->gameObject();
    if (g->IsDestroyPending() || (Pool::IsPooled(g) && !Pool::IsSpawned(g))) slot = nullptr;
  }
}

Fetter* RackHandler::Bring(int slot) {
  auto& held = fetters[static_cast<size_t>(slot)];
  if (Fetter* f = held.Get()) {
    // Switched off but still in the room: back on, with the pull it had.
    if (!f->gameObject()->ActiveSelf()) f->gameObject()->SetActive(true);
    return f;
  }
  const Template& prefab = slot < 2 ? topFetterPrefab : botFetterPrefab;
  if (!prefab) return nullptr;
  GameObject* g = Stuff::Spawn(prefab, spawnPos[static_cast<size_t>(slot)]);
  Fetter* f = g ? g->GetComponent<Fetter>() : nullptr;
  if (!f) return nullptr;
  f->Handler = this;
  f->SetGravityVector(kGravityVectors[static_cast<size_t>(slot)]);
  held = f;
  return f;
}

void RackHandler::Update() {
  if (!_placed) Start();
  if (!_placed) return;
  ForgetReturned();
  for (int i = 0; i < TouchManager::TouchCount(); ++i) {
    const Touch& t = TouchManager::GetTouch(i);
    if (t.phase != TouchPhase::Began || !IsFree(t)) continue;
    Vector3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    Fetter* f = Bring(SlotOf(p, middleX, middleY));
    // The touch is handed over once, at Began; this loop forwards none of its later phases.
    if (f && !f->TiedPart()) f->FollowTouch(t);
  }
}

}  // namespace Thumperoo
