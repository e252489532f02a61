#pragma once
// The looks of the seven shared effects. Each builder makes one inactive effect under
// `parent`: a root system (the one particle a play emits: a flash, a core puff) with an
// EffectBurst that fires the child systems making up the rest of the look.
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace Thumperoo::Effects {

Engine::ParticleSystem* BuildConfetti(Engine::Transform* parent);
Engine::ParticleSystem* BuildMiniExplosion(Engine::Transform* parent);
Engine::ParticleSystem* BuildDisableSmoke(Engine::Transform* parent);
Engine::ParticleSystem* BuildPineNeedles(Engine::Transform* parent);
Engine::ParticleSystem* BuildMagicPoof(Engine::Transform* parent);
Engine::ParticleSystem* BuildSmokePuff(Engine::Transform* parent);
Engine::ParticleSystem* BuildColorfulExplosion(Engine::Transform* parent);

}  // namespace Thumperoo::Effects
