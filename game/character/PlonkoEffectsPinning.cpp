// The character's effect operations for the machines and spells that hold the
// character still, and let it go.
#include "game/character/PlonkoController.h"

#include "engine/physics/Physics.h"
#include "game/character/DragPlonko.h"
#include "game/character/JointPart.h"

namespace Thumperoo {

using namespace Engine;

// Pins the pieces in place and frees them again. StopMoving and StartMoving are a pair over the
// joints, the body type and the catched mark. Dragging has its own switch, which StopMoving leaves
// alone and StartMoving turns on.
void PlonkoController::StopMoving() {
  SetBuoyancyEffect(false);
  class JointPart* jp = JointPart();
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) {
      // The joint goes off before the piece is turned upright, so the piece doesn't pull against
      // its neighbours while it is straightened.
      if (jp) jp->SwitchBodyJoint(p, false);
      p->transform()->SetRotation(Quaternion::identity());
      if (Rigidbody2D* r = p->RgBody2D()) {
        r->SetVelocity({0, 0});
        r->SetBodyType(RigidbodyType2D::Static);
      }
      p->SetCatched(1);
    }
}

void PlonkoController::StartMoving() {
  StartDragging();
  class JointPart* jp = JointPart();
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) {
      if (jp) jp->SwitchBodyJoint(p, true);
      if (Rigidbody2D* r = p->RgBody2D()) r->SetBodyType(RigidbodyType2D::Dynamic);
      p->SetCatched(0);
    }
}

void PlonkoController::StopDragging() {
  if (DragPlonko* d = rig.dragger.Get()) d->SetEnabled(false);
}

void PlonkoController::StartDragging() {
  if (DragPlonko* d = rig.dragger.Get()) d->SetEnabled(true);
}

}  // namespace Thumperoo
