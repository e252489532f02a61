// The character's effect operations for sweets: the open mouth, swallowing, and the
// belly that grows and bursts.
#include "game/character/PlonkoController.h"

#include "engine/physics/Physics.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/character/PlonkoEmotion.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoController::OpenMouthForEating() {
  if (PlonkoEmotionController* e = Emotion()) e->PlayAnimEating(0.5f);
}

void PlonkoController::EatCandy(IEdible* candy) {
  MonoBehaviour* eatenThing = candy ? candy->Eaten() : nullptr;
  if (!eatenThing) return;
  candy->StopPhysic();
  Transform* sweet = eatenThing->transform();
  Vector3 mouth = rig._mouth ? rig._mouth->Position() : sweet->Position();
  // The sweet's life while it is swallowed: if it leaves the room on the way (cleared,
  // or taken back by its full pool for a new sweet) it is no longer this sweet.
  const uint32_t life = eatenThing->ActivationEpoch();
  Ref<PlonkoController> self(this);
  Ref<MonoBehaviour> eaten(eatenThing);
  Tweens::NewSequence()
      .Then(Tweens::Move(sweet, mouth, 0.2f))
      .At(0.1f, candy->Fading())
      .At(0.1f, candy->ScaleDown())
      .OnComplete([self, eaten, life] {
        PlonkoController* c = self.Get();
        MonoBehaviour* thing = eaten.Get();
        auto* k = dynamic_cast<IEdible*>(thing);
        if (!c || !k || thing->ActivationEpoch() != life || !thing->gameObject()->ActiveInHierarchy()) return;
        k->Swallowed();
        BodyPart* torso = c->Torso();
        // A belly that already burst (the torso is torn off) takes no more.
        if (!torso || !torso->Linked()) return;
        float from = c->_bellyTween.IsActive() ? c->_bellyTo : torso->transform()->LocalScale().x;
        float toValue = from + 0.1f;
        if (c->bellyThreshold > toValue) {
          c->_bellyTo = toValue;
          c->_bellyTween = torso->RunScale(0.2f, toValue);
          k->PlayBiggerBellyAudio();
          return;
        }
        c->_bellyTween.Kill();
        Vector3 at = torso->transform()->Position();
        if (ParticleEffectManager* fx = c->_particleEffectManager.Get()) fx->PlayMiniExplosionEffect(at);
        k->PlayExplodeBellyAudio();
        c->SeperateAll();
        for (auto& ref : c->rig.parts)
          if (BodyPart* p = ref.Get())
            if (Rigidbody2D* r = p->RgBody2D()) r->AddForce({0, 50});
        torso->HideSkin();
        if (BodyPart* head = c->Head()) head->GetDamage(head->CurHP(), DamageType::BySlice);
        c->Die(DamageType::InstantDie);
        for (int i = 0; i < 10; ++i) k->SpillAnother(at, 30);
      });
}

}  // namespace Thumperoo
