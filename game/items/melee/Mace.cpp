/*
 * Update watches the head's speed and starts the whoosh, whose coroutine handle keeps a second one
 * from starting until the clip's length has passed. Impacts take a separate path through OnHit.
 * The head is the last entry of rgBodies when Awake runs; with an empty list it stays unset and
 * Update does nothing.
 */
#include "game/items/melee/Mace.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/audio/SimpleAudioManager.h"

namespace Thumperoo {

using namespace Engine;

void Mace::Awake() {
  GripWeapon::Awake();
  // The layer it is made on: the flail reads it when created, the others when they start.
  startLayer = gameObject()->Layer();
  maceRgbody = rgBodies.empty() ? Ref<Rigidbody2D>() : rgBodies.back();
}

void Mace::OnDisable() {
  _whoosh = {};
  GripWeapon::OnDisable();
}

void Mace::LayerBodies(std::vector<Rigidbody2D*>& out) const {
  for (auto& ref : rgBodies)
    if (Rigidbody2D* b = ref.Get()) out.push_back(b);
}

void Mace::Update() {
  Rigidbody2D* head = maceRgbody.Get();
  if (!head || _whoosh.IsRunning() || Recycling()) return;
  if (head->Velocity().sqrMagnitude() > tippingPoint * tippingPoint) _whoosh = StartCoroutine(Whoosh());
}

Routine Mace::Whoosh() {
  if (SimpleAudioManager* a = audioManager.Get(); a && audioMaceMove) a->PlayerAudio(audioMaceMove);
  // Rounded to hundredths, so a clip of 1.237 seconds waits 1.24; without a clip the wait is zero.
  const float length = audioMaceMove ? std::round(audioMaceMove->Length() * 100.0f) / 100.0f : 0.0f;
  co_await Wait(length);
  _whoosh = {};
}

void Mace::OnHit(const Collision2D& collision) {
  BodyPart* part = StruckPart(collision);
  if (!part) return;
  const float s = collision.relativeVelocity.magnitude();
  if (s <= hitSpeed) return;
  PlayRandom(audioHitPlonko, std::min(s / fullVolumeSpeed, 1.0f));
  Wound(part, collision);
}

}  // namespace Thumperoo
