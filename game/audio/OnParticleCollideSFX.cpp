/*
 * Listens to the particle system on its own object and plays a clip on some of the collisions,
 * limited by a time gate and a random roll.
 */
#include "game/audio/OnParticleCollideSFX.h"

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

void OnParticleCollideSFX::Awake() {
  auto* ps = GetComponent<ParticleSystem>();
  if (!ps) return;
  _system = ps;
  // The listener holds a Ref instead of `this`, so a call arriving after this component is gone
  // finds null and returns.
  Ref<OnParticleCollideSFX> self(this);
  _listener = ps->OnParticleCollision.AddListener([self](const ParticleCollisionEvent& e) {
    OnParticleCollideSFX* me = self.Get();
    if (!me || !me->IsEnabled()) return;
    me->OnParticleCollision(e.collider ? e.collider->gameObject() : nullptr);
  });
}

void OnParticleCollideSFX::OnDestroy() {
  if (auto* ps = _system.Get()) ps->OnParticleCollision.RemoveListener(_listener);
}

void OnParticleCollideSFX::OnParticleCollision(GameObject*) {
  if (Time::time - lastPlaySFXTime <= sfxInterval) return;
  // A lost roll leaves the time untouched, so the next hit may try again at once.
  if (Random::Range(0, 100) <= 70) return;
  lastPlaySFXTime = Time::time;
  if (auto* s = sfxSource.Get()) s->PlayOneShot(poisonClip);
}

}  // namespace Thumperoo
