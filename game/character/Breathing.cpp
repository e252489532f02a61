/*
 * Scales the current skin's transform each frame along a sine wave, and returns it to rest size
 * when the character is dead or has no controller.
 */
#include "game/character/Breathing.h"

#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoState.h"

namespace Thumperoo {

using namespace Engine;

void Breathing::Awake() { _part = GetComponent<BodyPart>(); }

void Breathing::Update() {
  BodyPart* part = _part.Get();
  if (!part) return;
  SpriteRenderer* skin = part->CurrentSkin();
  Transform* t = skin ? skin->transform() : nullptr;
  // A skin that was swapped out goes back to its own size.
  if (Transform* old = _breathing.Get(); old && old != t) old->SetLocalScale(Vector3::one());
  _breathing = t;
  if (!t) return;
  PlonkoController* p = part->plonko.Get();
  bool alive = p && !p->IsInState<DieState>();
  // Maps the sine to 0..1. With the default period and depth, 0.8 s gives s = 1 and a scale of
  // (0.99, 1.025).
  float s = alive ? std::sin(Time::time * 2 * Mathf::PI / period) * 0.5f + 0.5f : 0;
  t->SetLocalScale({1 - depth * 0.4f * s, 1 + depth * s, 1});
}

}  // namespace Thumperoo
