/*
 * Moves an effect's root to the wanted place, wakes it and emits its one particle, then lets the
 * root's EffectBurst emit the child systems there, at once or after a delay. Build fills the
 * effect references that the play methods pass to PlayEffect. Inject only stores the container,
 * which is asked for the audio manager when an effect with a burst is played.
 */
#include "game/audio/ParticleEffectManager.h"

#include "engine/core/Engine.h"
#include "game/audio/ParticleEffects.h"
#include "game/audio/SimpleAudioManager.h"

namespace Thumperoo {

using namespace Engine;

void EffectBurst::Fire(Vector3 position) {
  for (auto& shot : shots) {
    // The end passed is maxCount + 1, as for an exclusive upper bound: 16 and 19 give Range(16,
    // 20). Equal or reversed bounds skip the draw and use minCount.
    int n = shot.minCount >= shot.maxCount ? shot.minCount : Random::Range(shot.minCount, shot.maxCount + 1);
    if (shot.delay > 0)
      StartCoroutine(Delayed(shot.system, position, n, shot.delay));
    else if (auto* ps = shot.system.Get())
      ps->EmitAt(position, n);
  }
}

Routine EffectBurst::Delayed(Ref<ParticleSystem> system, Vector3 position, int count, float delay) {
  co_await Wait(delay);
  // Looked up again after the wait, since the system may be gone by then.
  if (auto* ps = system.Get()) ps->EmitAt(position, count);
}

void ParticleEffectManager::RegisterResource() { Resources::Register(RESOURCE, &ParticleEffectManager::Build); }

GameObject* ParticleEffectManager::Build() {
  ObjectBuildScope scope;
  auto* g = GameObject::Create("ParticleEffectManager");
  auto* m = g->AddComponent<ParticleEffectManager>();
  Transform* t = g->transform();
  m->_confettiEffect = Effects::BuildConfetti(t);
  m->_miniExplosionEffect = Effects::BuildMiniExplosion(t);
  m->_disableSmokeEffect = Effects::BuildDisableSmoke(t);
  m->_pineTreeEffect = Effects::BuildPineNeedles(t);
  m->_magicPoofEffect = Effects::BuildMagicPoof(t);
  m->_smokePuffEffect = Effects::BuildSmokePuff(t);
  m->_colorfulExplosionEffect = Effects::BuildColorfulExplosion(t);
  return g;
}

void ParticleEffectManager::Inject(Container& c) { _container = &c; }

void ParticleEffectManager::PlayEffect(ParticleSystem* effect, Vector3 position) {
  if (!effect) return;
  GameObject* g = effect->gameObject();
  g->transform()->SetPosition(position);
  // Must precede the emission and Fire: the root is built inactive, and delayed shots start
  // coroutines on it.
  g->SetActive(true);
  effect->EmitAt(position, 1);
  if (auto* burst = g->GetComponent<EffectBurst>()) {
    burst->Fire(position);
    // A failed lookup leaves the reference empty, so the next play asks again.
    if (!_audioManager && _container) _audioManager = _container->TryResolve<SimpleAudioManager>();
    if (auto* audio = _audioManager.Get(); audio && burst->sound) audio->PlayerAudio(burst->sound, burst->soundVolume);
  }
}

}  // namespace Thumperoo
