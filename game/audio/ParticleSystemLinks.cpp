/*
 * Treats an object's particle systems as one list, gathered once on waking unless Gather ran
 * before, with a parallel list of their sorting orders for ResetSortingOrder to write back.
 * Calling Gather again takes the present orders as the new ones to restore.
 */
#include "game/audio/ParticleSystemLinks.h"

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

void ParticleSystemLinks::Awake() {
  if (!_gathered) Gather();
}

void ParticleSystemLinks::Gather() {
  _gathered = true;
  _particleSystem = GetComponent<ParticleSystem>();
  _allParticleSystems.clear();
  for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true)) _allParticleSystems.emplace_back(ps);
  if (_particleSystem) _allParticleSystems.push_back(_particleSystem);
  _allParticleSystemRenderers.clear();
  _sortingOrders.clear();
  // A particle system is its own renderer.
  for (auto& ps : _allParticleSystems) {
    _allParticleSystemRenderers.emplace_back(ps.Get());
    _sortingOrders.push_back(ps->sortingOrder);
  }
}

// The own system is listed twice, so Emit(3) asks it for 3 particles two times.
void ParticleSystemLinks::Emit(int i) {
  for (auto& ps : _allParticleSystems)
    if (auto* p = ps.Get()) p->Emit(i);
}

void ParticleSystemLinks::ResetSortingOrder() {
  for (size_t k = 0; k < _allParticleSystemRenderers.size() && k < _sortingOrders.size(); ++k)
    if (auto* r = _allParticleSystemRenderers[k].Get()) r->sortingOrder = _sortingOrders[k];
}

}  // namespace Thumperoo
