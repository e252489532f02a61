/*
 * Pushes the grenade with a force, explodes it when a timer runs out and plays a clank on hard
 * hits against CUBE objects. Throw starts the timer, whose callback calls Explode; OnDisable
 * disposes of it before the base class is disabled.
 */
#include "game/items/explosives/F1Grenade.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/frame/GameDefine.h"
#include "game/items/explosives/Explosive.h"
#include "game/items/framework/ExplodableBehavior.h"

namespace Thumperoo {

using namespace Engine;

void F1Grenade::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
}

void F1Grenade::OnEnable() {
  Stuff::OnEnable();
  Explosive::ResetBody(rgbody.Get());
}

void F1Grenade::OnDisable() {
  _timer.Dispose();
  _timer = {};
  Stuff::OnDisable();
}

void F1Grenade::Throw(Vector2 startPoint, Vector2 endPoint, Transform*) {
  if (Rigidbody2D* b = rgbody.Get()) b->AddForce((endPoint - startPoint) * forceScale);
  // A second throw drops the earlier timer, so the countdown starts afresh.
  _timer.Dispose();
  // The callback holds a Ref, so it does nothing if the grenade no longer exists.
  Ref<F1Grenade> self = this;
  _timer = Rx::Timer(duration).Subscribe([self] {
    if (F1Grenade* g = self.Get()) g->Explode();
  });
  _timer.AddTo(this);
}

void F1Grenade::Explode() {
  if (ExplodableBehavior* e = explosion.Get()) e->Explode();
}

void F1Grenade::OnCollisionEnter2D(const Collision2D& collision) {
  if (!Explosive::Met(collision, GameTag::CUBE)) return;
  // A speed of 6 gives 0.4 and clanks; 2.5 gives about 0.17, under the threshold, and stays
  // silent.
  const float loudness = std::min(collision.relativeVelocity.magnitude() / kCollideFullSpeed, 1.0f);
  if (loudness > kCollideThreshold && audioManager && audioCollide) audioManager->PlayerAudio(audioCollide);
}

}  // namespace Thumperoo
