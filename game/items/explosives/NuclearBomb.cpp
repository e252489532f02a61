#include "game/items/explosives/NuclearBomb.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/items/explosives/Explosive.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/StuffManager.h"

namespace Thumperoo {

using namespace Engine;

void NuclearBomb::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
  if (!dropSource) dropSource = GetComponent<AudioSource>();
}

void NuclearBomb::OnEnable() {
  Stuff::OnEnable();
  Explosive::ResetBody(rgbody.Get());
  if (AudioSource* s = dropSource.Get()) {
    Explosive::Route(s, audioManager.Get());
    s->Play();
  }
}

void NuclearBomb::OnCollisionEnter2D(const Collision2D& collision) {
  ExplodableBehavior* e = explosion.Get();
  if (!e || e->Exploded || Explosive::Met(collision, "Portal")) return;
  e->Explode();
  if (StuffManager* m = StuffManager::Instance.Get()) m->RemoveAllStuffs(this, true);
  if (AudioSource* s = dropSource.Get()) s->Stop();
}

}  // namespace Thumperoo
