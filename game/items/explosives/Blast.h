#pragma once
// What every explosive of the family does when it goes off, beside what its explosion
// behaviour does (the sound, the push, the damage, the chain): a fireball and smoke the
// size of the blast, the shared mini explosion at its heart and a shake of the view.
// Each explosive's row tunes its blast under "blast":
//
//   "blast": {"radius": 2.5, "force": 420, "damage": 350, "spreading": true,
//             "explode": ["boom/explosion_01.ogg", ...], "size": 1.4, "shake": 0.45}
//
// radius, force and damage as the explosion behaviour takes them; size scales the
// fireball (1 is about two units across); shake is the camera's shake amount (0..1).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

class ExplodableBehavior;
class ParticleEffectManager;

struct BlastTuning {
  float radius = 0.5f;
  float explosionForce = 300;
  int32_t damage = 300;
  bool spreading = false;
  std::vector<std::string> sounds;  // asset paths
  float size = 1;
  float shake = 0.3f;
  // A rising column of smoke over the fireball (the nuclear bomb).
  bool column = false;

  // The row's "blast" object; a row without one keeps these defaults, one whose "blast"
  // is not an object is reported.
  static BlastTuning Of(const ItemRow& row);
  // The explosion behaviour set to these values, with `fx` as its effect.
  void ApplyTo(ExplodableBehavior& e, const Engine::Template& fx) const;
};

// On the root of a blast's effect: each time the effect is spawned (at the blast point)
// the fireball and smoke play, the shared mini explosion goes off there and the view
// shakes. The effect goes back to its pool once its smoke has cleared.
class BlastEffect : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  float shake = 0.3f;
  Engine::Ref<ParticleEffectManager> effects;

  void Inject(Engine::Container& c) override;

  // Blasts of the family since the run (or the test) began.
  static int Count();

 protected:
  void Awake() override;
  void OnEnable() override;
};

// The effect of one explosive's blast, named after it (one pool per explosive).
Engine::Template BlastTemplate(const std::string& name, const BlastTuning& tuning);

}  // namespace Thumperoo
