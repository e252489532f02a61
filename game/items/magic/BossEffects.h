#pragma once
// The one-off effects of the dragon and the orbital platform: pooled bursts that play
// where they are spawned and go back to the pool when they have faded.
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Pool.h"

namespace Thumperoo {

// Plays every system of its effect afresh each time the effect is spawned.
class BurstOnSpawn : public Engine::MonoBehaviour {
 public:
  std::vector<Engine::Ref<Engine::ParticleSystem>> systems;

 protected:
  void OnEnable() override;
};

struct BossEffects {
  // The knight's sword meets the dragon: a white flash and a spray of sparks.
  static const Engine::Template& Clash();
  // The dragon's ram lands: a flash, stars and dust.
  static const Engine::Template& Ram();
  // The dragon bursts into smoke and stars as the golden figure comes.
  static const Engine::Template& DragonDeath();
  // A rocket's blast on the floor: fire, smoke and debris.
  static const Engine::Template& RocketBlast();
  // The orbital strike's impact: a blinding flash, a shock ring and a wall of fire.
  static const Engine::Template& StrikeBlast();
};

}  // namespace Thumperoo
