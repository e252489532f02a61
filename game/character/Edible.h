#pragma once
// What the character's eating asks of a thing it swallows (a sweet). The item
// implements it, so the character eats without knowing any item.
#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Thumperoo {

class IEdible {
 public:
  virtual ~IEdible() = default;
  // The thing itself, to fly it to the mouth and to tell it is still the same one.
  virtual Engine::MonoBehaviour* Eaten() = 0;
  virtual void StopPhysic() = 0;
  virtual Engine::Tween Fading() = 0;
  virtual Engine::Tween ScaleDown() = 0;
  virtual void PlayBiggerBellyAudio() = 0;
  virtual void PlayExplodeBellyAudio() = 0;
  // Swallowed: it leaves the room (back to its pool).
  virtual void Swallowed() = 0;
  // One more like it out of the same pool at `at`, pushed up with `force`: a burst
  // belly scatters sweets. Null when there is none to take.
  virtual IEdible* SpillAnother(Engine::Vector3 at, float force) = 0;
};

}  // namespace Thumperoo
