#pragma once
// Drives a composite effect (a root and the particle systems below it) as one: emit on
// all of them, or put their sorting orders back after someone changed them.
#include <cstdint>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/render/ParticleSystem.h"

namespace Thumperoo {

class ParticleSystemLinks : public Engine::MonoBehaviour {
 public:
  // Collects the systems, their renderers and the renderers' present sorting orders.
  // Templates call it once their tree is built; a root that was never gathered gathers
  // itself when it wakes.
  void Gather();

  // Every listed system emits `i` particles, in list order.
  void Emit(int i);
  void ResetSortingOrder();

  const std::vector<Engine::Ref<Engine::ParticleSystem>>& AllParticleSystems() const { return _allParticleSystems; }

 protected:
  void Awake() override;

 private:
  Engine::Ref<Engine::ParticleSystem> _particleSystem;
  // Every system below this object (its own included, inactive ones too), then the own
  // system once more.
  std::vector<Engine::Ref<Engine::ParticleSystem>> _allParticleSystems;
  std::vector<Engine::Ref<Engine::Renderer>> _allParticleSystemRenderers;
  std::vector<int32_t> _sortingOrders;
  bool _gathered = false;
};

}  // namespace Thumperoo
