// The character's effect operations for creatures: the ant hive's scare, swarm and
// carry, and the bee stings.
#include "game/character/PlonkoController.h"

#include "engine/render/ParticleSystem.h"
#include "game/character/CenterOfMass.h"
#include "game/character/DragPlonko.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoController::DisableBeeStings() {
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->EnableSting(false);
}

// Deactivates the objects as well as stopping them, so ShowAnts has to activate them again before
// they can be seen.
void PlonkoController::StopAntParticles() {
  for (auto& ref : rig._antParticles)
    if (ParticleSystem* ps = ref.Get()) {
      ps->Stop();
      ps->gameObject()->SetActive(false);
    }
}

void PlonkoController::StopAntTweens() {
  // Only the ant sequence's own tweens: killing every tween of the game would strand
  // objects whose recycle tween ends by returning them to their pool.
  Tweens::KillTarget(transform());
  if (DragPlonko* d = rig.dragger.Get()) d->SetEnabled(true);
  // The scare and carry tweens move the torso's transform, not the controller's, so the KillTarget
  // above does not cover them and each handle is killed by itself. Killing seq also cancels a
  // death still waiting at the hive.
  plonkoAntScareTween.Kill();
  plonkoAntRotateTween.Kill();
  plonkoAntMoveTween.Kill();
  _antParticleEffect_1.Kill();
  _antParticleEffect_2.Kill();
  _antParticleEffect_3.Kill();
  seq.Kill();
  StopAntParticles();
}

namespace {
// Indices beyond the list and empty entries are skipped, so a rig with fewer ant effects still
// works. With `play` false the object is only activated.
void ShowAnts(std::vector<Ref<ParticleSystem>>& ants, std::initializer_list<int> which, bool play) {
  for (int i : which) {
    if (i >= static_cast<int>(ants.size())) continue;
    if (ParticleSystem* ps = ants[i].Get()) {
      ps->gameObject()->SetActive(true);
      if (play) ps->Play();
    }
  }
}
}  // namespace

// The swarm builds up in steps: effects 4 and 5 at once, 1 after two seconds, 2 and 3 after three,
// 0 after four. All but the last step bite the head for 1, three bites in total. The handles are
// kept so that StopAntTweens can cancel the steps still to come.
void PlonkoController::PlayAntParticles() {
  auto bite = [](PlonkoController* c) {
    if (BodyPart* head = c->Head()) head->GetDamage(1, DamageType::ByMelee);
  };
  ShowAnts(rig._antParticles, {4, 5}, true);
  bite(this);
  Ref<PlonkoController> self(this);
  _antParticleEffect_1 = Tweens::CallAfter(
      2,
      [self, bite] {
        if (PlonkoController* c = self.Get()) {
          ShowAnts(c->rig._antParticles, {1}, false);
          bite(c);
        }
      },
      true);
  _antParticleEffect_2 = Tweens::CallAfter(
      3,
      [self, bite] {
        if (PlonkoController* c = self.Get()) {
          ShowAnts(c->rig._antParticles, {2, 3}, true);
          bite(c);
        }
      },
      true);
  _antParticleEffect_3 = Tweens::CallAfter(
      4,
      [self] {
        if (PlonkoController* c = self.Get()) ShowAnts(c->rig._antParticles, {0}, false);
      },
      true);
}

void PlonkoController::AntScarePlonko(Vector3 antScarePos) {
  BodyPart* torso = Torso();
  if (!torso) return;
  plonkoAntScareTween = Tweens::Move(torso->transform(), antScarePos, 2).WithEase(Ease::Linear);
}

// Carries the torso to the hive in 4 seconds and kills the character 10 seconds after arrival, 14
// after the call. Without a torso nothing starts and onHive is not called.
void PlonkoController::AntBringPlonkoToHive(Vector3 antHive, std::function<void()> onHive) {
  BodyPart* torso = Torso();
  if (!torso) return;
  ShowAnts(rig._antParticles, {0}, false);
  for (int i : {1, 0})
    if (i < static_cast<int>(rig._antParticles.size()))
      if (ParticleSystem* ps = rig._antParticles[i].Get()) ps->Play();
  Ref<PlonkoController> self(this);
  plonkoAntMoveTween = Tweens::Move(torso->transform(), antHive, 4).OnComplete([self, onHive] {
    PlonkoController* c = self.Get();
    if (!c) return;
    if (onHive) onHive();
    // Kept in a member, not a local, so that StopAntTweens can still stop the waiting part after
    // the move has finished.
    c->seq = Tweens::NewSequence();
    c->seq.Wait(2)
        .ThenCall([self] {
          if (PlonkoController* k = self.Get()) {
            k->SetBuoyancyEffect(true);
            if (PlonkoBody* b = k->Body())
              if (CenterOfMass* m = b->Center()) m->UpdateCenterOfMass(CenterOfMass::kStanding);
          }
        })
        .Wait(8)
        .ThenCall([self] {
          PlonkoController* k = self.Get();
          if (!k) return;
          // Calls Die directly, whatever health is left. Skeletons and the push follow it, so they
          // act on the body as death left it, separated or whole.
          k->Die(DamageType::InstantDie);
          for (auto& ref : k->rig.parts)
            if (BodyPart* p = ref.Get()) {
              if (GameObject* s = p->dieSkeleton.Get()) s->SetActive(true);
              if (Rigidbody2D* r = p->RgBody2D()) r->AddForce({50, 50});
            }
        });
  });
}

}  // namespace Thumperoo
