// The character's effect operations for soccer: the goalkeeper's dive.
#include "game/character/PlonkoController.h"

#include "engine/physics/Physics.h"

namespace Thumperoo {

using namespace Engine;

// Slides the torso sideways to the predicted x in 0.8 seconds with buoyancy off, then stops it,
// turns buoyancy back on and reports completion. With no torso it returns at once and the callback
// isn't called. StopSaveGoal ends the slide by killing the tweens on the torso and head.
void PlonkoController::SaveGoal(Vector2 predictPosition, std::function<void()> OnSaveCompleted) {
  BodyPart* torso = Torso();
  if (!torso) return;
  SetBuoyancyEffect(false);
  Ref<PlonkoController> self(this);
  Ref<BodyPart> t(torso);
  Tweens::MoveX(torso->transform(), predictPosition.x, 0.8f).OnComplete([self, t, OnSaveCompleted] {
    if (BodyPart* b = t.Get())
      if (Rigidbody2D* r = b->RgBody2D()) r->SetVelocity({0, 0});
    if (PlonkoController* c = self.Get()) c->SetBuoyancyEffect(true);
    if (OnSaveCompleted) OnSaveCompleted();
  });
}

void PlonkoController::StopSaveGoal() {
  if (BodyPart* t = Torso()) Tweens::KillTarget(t->transform());
  if (BodyPart* h = Head()) Tweens::KillTarget(h->transform());
}

}  // namespace Thumperoo
