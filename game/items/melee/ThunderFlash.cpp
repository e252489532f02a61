/*
 * Runs a lightning flash on unscaled time, so it keeps flickering while the game is slowed;
 * enabling restarts its clock, and each update checks two independent deadlines against it.
 */
#include "game/items/melee/ThunderFlash.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace Thumperoo {

using namespace Engine;

void ThunderFlash::OnEnable() {
  _age = 0;
  _nextFlicker = 0;
  _nextCrackle = crackleInterval;
  if (SpriteRenderer* sr = bolt.Get()) {
    sr->color = Color::white();
    sr->flipX = false;
  }
  if (ParticleSystem* ps = sparks.Get()) ps->Play();
}

void ThunderFlash::Update() {
  _age += Time::unscaledDeltaTime;
  if (_age >= _nextFlicker) {
    _nextFlicker = _age + flickerInterval;
    if (SpriteRenderer* sr = bolt.Get()) {
      const bool bright = _age < brightFor;
      // The bolt is lit in about 75% of the early changes and 45% of the later ones; lit or unlit
      // gives alpha 1.0 or 0.35 at first, then 0.70 or 0.15.
      const float on = Random::value() < (bright ? 0.75f : 0.45f) ? 1.0f : 0.0f;
      const float alpha = bright ? 0.35f + 0.65f * on : 0.15f + 0.55f * on;
      sr->color = Color(1, 1, 1, alpha);
      sr->flipX = Random::value() < 0.5f;
    }
  }
  if (_age >= _nextCrackle) {
    _nextCrackle = _age + crackleInterval;
    if (ParticleSystem* ps = sparks.Get()) ps->Emit(3);
  }
}

}  // namespace Thumperoo
