// The character's effect operation for the deadly gift: a teddy stands in for the
// character for a while.
#include "game/character/PlonkoController.h"

#include "engine/physics/Physics.h"
#include "game/audio/ParticleEffectManager.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoController::ConvertToTeddy(float time) {
  BodyPart* torso = Torso();
  if (!torso) return;
  IsConvertingTeddy = true;
  Vector3 at = torso->transform()->Position();
  if (ParticleEffectManager* fx = _particleEffectManager.Get()) fx->PlaySmokePuffEffect(at);
  gameObject()->SetActive(false);
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get())
      if (FixedJoint2D* j = p->JointBody()) j->SetEnabled(false);
  _teddy = rig._toyCtrl ? Pool::Spawn(rig._toyCtrl, at) : nullptr;
  _teddyReturn.Kill();
  Ref<PlonkoController> self(this);
  _teddyReturn = Tweens::CallAfter(time, [self] {
    PlonkoController* c = self.Get();
    if (!c) return;
    BodyPart* t = c->Torso();
    GameObject* teddy = c->_teddy.Get();
    if (t && teddy) {
      // The whole character moves, so its pieces settle back around the torso there.
      Vector3 shift = teddy->transform()->Position() - t->transform()->Position();
      shift.z = 0;
      c->transform()->SetPosition(c->transform()->Position() + shift);
      if (ParticleEffectManager* fx = c->_particleEffectManager.Get())
        fx->PlaySmokePuffEffect(teddy->transform()->Position());
    }
    for (auto& ref : c->rig.parts)
      if (BodyPart* p = ref.Get()) {
        p->ResetPart();
        if (FixedJoint2D* j = p->JointBody()) j->SetEnabled(true);
      }
    if (teddy && !teddy->IsDestroyPending() && Pool::IsSpawned(teddy)) Pool::Despawn(teddy);
    c->_teddy.Reset();
    c->gameObject()->SetActive(true);
    c->IsConvertingTeddy = false;
  });
}

}  // namespace Thumperoo
