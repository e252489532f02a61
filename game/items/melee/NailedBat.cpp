/*
 * Turns the bat's collisions into wounds or wall knocks, with loudness growing with the squared
 * impact speed.
 */
#include "game/items/melee/NailedBat.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;

void NailedBat::OnHit(const Collision2D& collision) {
  const float s2 = collision.relativeVelocity.sqrMagnitude();
  GameObject* other = collision.gameObject();
  if (!other) return;
  if (other->CompareTag(GameTag::PLAYER)) {
    if (s2 <= hitSpeed * hitSpeed) return;
    // Full volume comes at a speed of about 24.5; a hit at 12 plays at 144 / 600 = 0.24.
    PlayRandom(audioHitPlonko, std::min(s2 / 600.0f, 1.0f));
    Wound(StruckPart(collision), collision);
  } else if (other->CompareTag(GameTag::CUBE)) {
    if (s2 > 25 && audioHitWall) Play(audioHitWall, std::min(s2 / 300.0f, 1.0f));
  }
}

}  // namespace Thumperoo
