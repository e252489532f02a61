// The character's effect operation for acid: a sting, then the pieces swell and shrink.
#include "game/character/PlonkoController.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoController::TakeAcid(float duration, float scaleUpValue, float scaleDownValue) {
  // The sting goes to the head, which drives the yelling and the cry.
  if (BodyPart* head = Head()) head->GetDamage(1, DamageType::ByMelee);
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get(); p && p->Linked()) p->RunScaleRandomly(duration, scaleUpValue, scaleDownValue);
}

}  // namespace Thumperoo
