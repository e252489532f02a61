// The character's effect operations for the dragon: the knight's weapons and the
// dragon's blows.
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoController::EquipKnightWeapons(bool isActive) {
  for (auto& w : rig.weapons)
    if (GameObject* g = w.Get()) g->SetActive(isActive);
}

void PlonkoController::TakeDamageForAllPart(int damage) {
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->GetDamage(damage, DamageType::ByExplosion);
}

}  // namespace Thumperoo
