/*
 * Lowers the bomb under the ceiling when it is enabled, starts its falling sound, and on contact
 * explodes it and has StuffManager remove the other items. OnEnable settles the position before it
 * resets the body and plays the sound. The collision handler checks Exploded first, so contacts
 * after the blast are ignored.
 */
#include "game/items/explosives/NuclearBomb.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/character/Bounds.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/items/explosives/Explosive.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/StuffManager.h"

namespace Thumperoo {

using namespace Engine;

void NuclearBomb::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
  if (!dropSource) dropSource = GetComponent<AudioSource>();
}

void NuclearBomb::HangBelowCeiling() {
  // Tall as it is, a bomb put down high in the room would start against the ceiling
  // and go off there; it is let go from just under it instead.
  Collider2D* own = GetComponent<Collider2D>();
  if (!own) return;
  // The lowest underside among the top bounds wins. With no such bound the value stays huge and
  // the bomb is not moved.
  float ceiling = 1e9f;
  for (Bound* b : FindObjectsOfType<Bound>())
    if (b->anchor == Bound::Anchor::Top)
      if (BoxCollider2D* box = b->box.Get())
        ceiling = std::min(ceiling, b->transform()->Position().y + box->Offset().y - box->Size().y * 0.5f);
  // With a top 1.18 above the pivot and a ceiling at 5, a bomb at 4.5 reaches 5.68. It is moved
  // down by 0.73 to 3.77, which leaves its top at 4.95.
  const float top = transform()->Position().y + TopAbovePivot();
  if (top > ceiling - kCeilingGap) {
    Vector3 p = transform()->Position();
    p.y -= top - (ceiling - kCeilingGap);
    transform()->SetPosition(p);
  }
}

// Without a capsule or box the pivot itself counts as the top.
float NuclearBomb::TopAbovePivot() const {
  if (auto* c = GetComponent<CapsuleCollider2D>()) return c->Offset().y + c->Size().y * 0.5f;
  if (auto* b = GetComponent<BoxCollider2D>()) return b->Offset().y + b->Size().y * 0.5f;
  return 0;
}

void NuclearBomb::OnEnable() {
  Stuff::OnEnable();
  HangBelowCeiling();
  Explosive::ResetBody(rgbody.Get());
  if (AudioSource* s = dropSource.Get()) {
    Explosive::Route(s, audioManager.Get());
    s->Play();
  }
}

void NuclearBomb::OnCollisionEnter2D(const Collision2D& collision) {
  ExplodableBehavior* e = explosion.Get();
  if (!e || e->Exploded || Explosive::Met(collision, "Portal")) return;
  e->Explode();
  if (StuffManager* m = StuffManager::Instance.Get()) m->RemoveAllStuffs(this, true);
  if (AudioSource* s = dropSource.Get()) s->Stop();
}

}  // namespace Thumperoo
