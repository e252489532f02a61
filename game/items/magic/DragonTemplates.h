#pragma once
// The dragon's template, tuned by its row of the item table: the creature (body, two
// flapping wings, jaw, breath, hit box, charge streaks), its two animators with their
// clips and the events those clips call.
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

struct DragonTemplates {
  static Engine::Template Dragon(const ItemRow& row);

  // Paths of the animated parts, from the dragon's root.
  static constexpr const char* kBody = "Effect/Facing/Body";
  static constexpr const char* kArt = "Effect/Facing/Body/Art";

  // The movement animator: hovering, the three attacks (their events drive the fight)
  // and the fall; the state animator: wings, jaw and breath.
  static const std::shared_ptr<Engine::AnimatorController>& MoveController();
  static const std::shared_ptr<Engine::AnimatorController>& StateController();
  // The breath's own clip, on the fire: its last event ends the fire attack.
  static const std::shared_ptr<Engine::AnimationClip>& BreathClip();

  // How far the body reaches toward the character in each attack (units, forward).
  static constexpr float kCharge = 2.7f, kRam = 3.3f, kBreathReach = 1.2f;
  static constexpr float kPixelsPerUnit = 100;
};

}  // namespace Thumperoo
