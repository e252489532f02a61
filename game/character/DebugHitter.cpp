/*
 * Turns key presses into damage on the character's pieces. While enabled, a window listener passes
 * key-downs to HandleKey: digits store the kind, which holds for later hits, and the hit keys go
 * through HitUnderPointer to PieceAt, which maps the pointer into the world and looks for a piece.
 */
#include "game/character/DebugHitter.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

DebugHitter* DebugHitter::Current() { return FindObjectOfType<DebugHitter>(); }

void DebugHitter::OnEnable() {
  Ref<DebugHitter> self(this);
  _listener = Window::AddEventListener([self](const SDL_Event& e) {
    // Auto-repeat is dropped, so holding a key down gives one hit, not a stream.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return;
    if (DebugHitter* h = self.Get(); h && h->IsActiveAndEnabled()) h->HandleKey(e.key.keysym.sym);
  });
}

void DebugHitter::OnDisable() {
  if (_listener >= 0) Window::RemoveEventListener(_listener);
  _listener = -1;
}

BodyPart* DebugHitter::PieceAt(Vector2 screenPoint) {
  Camera* cam = Camera::Main();
  if (!cam) return nullptr;
  Vector2 world = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
  int mask = LayerMask::GetMask({"Player", "NoSelfCollision"});
  // Colliders with no BodyPart on themselves or a parent are passed over, so one of them on top
  // does not hide a piece.
  for (Collider2D* c : Physics2D::OverlapPointAll(world, mask))
    if (auto* part = c->GetComponentInParent<BodyPart>()) return part;
  return nullptr;
}

bool DebugHitter::HitUnderPointer(int damage) {
  BodyPart* part = PieceAt(Vector2(Input::mousePosition));
  if (!part) {
    Debug::Log("Debug hit: no piece under the pointer");
    return false;
  }
  Debug::Log("Debug hit: ", ToString(part->bodyPartType), " ", ToString(kind), " ", damage);
  part->GetDamage(damage, kind);
  return true;
}

bool DebugHitter::HandleKey(int keyCode) {
  if (keyCode >= SDLK_1 && keyCode <= SDLK_9) {
    // The digit key codes run in order, so key 3 gives value 2.
    kind = static_cast<DamageType>(keyCode - SDLK_1);
    Debug::Log("Debug hit kind: ", ToString(kind));
    return true;
  }
  switch (keyCode) {
    case SDLK_h: HitUnderPointer(kHitDamage); return true;
    case SDLK_k: HitUnderPointer(kHeavyDamage); return true;
    case SDLK_r:
      if (auto* p = FindObjectOfType<PlonkoController>(true)) p->Reincarnate();
      return true;
    default: return false;
  }
}

}  // namespace Thumperoo
