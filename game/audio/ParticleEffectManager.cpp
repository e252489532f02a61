#include "game/audio/ParticleEffectManager.h"

#include "engine/core/Engine.h"
#include "engine/services/Container.h"

namespace Thumperoo {

using namespace Engine;

void ParticleEffectManager::RegisterResource() {
  Resources::Register(RESOURCE, [] {
    auto* g = GameObject::Create("ParticleEffectManager");
    g->AddComponent<ParticleEffectManager>();
    return g;
  });
}

}  // namespace Thumperoo
