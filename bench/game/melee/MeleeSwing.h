#pragma once
// A held weapon swinging through the character, to load a frame of the game scene in a
// benchmark. The weapon comes from its item's own template (as its handler makes it) and
// is held as a finger holds it: the grip's joint is on and aimed, every frame, at a point
// sweeping to and fro across the character at the height of its hands, fast enough to
// wound. It touches no input, so it can share a run with other families' cases.
#include <string>

#include "engine/core/Object.h"

namespace Thumperoo {
class GripWeapon;
}

class MeleeSwing {
 public:
  // Period of one sweep there and back, and how far it reaches either side of the torso.
  static constexpr float kPeriod = 0.9f;
  static constexpr float kReach = 3.5f;

  // Spawns the item's weapon beside the character, held. False when the build has no such
  // item or the scene no character.
  bool Start(const std::string& itemId = "katana");
  // Aims the grip for the coming frame; call once before each frame.
  void Step(float frameTime);
  // Lets go and puts the weapon back in its pool.
  void Stop();
  bool Running() const;
  // Damaging hits of the weapon since it started.
  int Hits() const;

 private:
  Engine::Ref<Thumperoo::GripWeapon> _weapon;
  float _time = 0;
};
