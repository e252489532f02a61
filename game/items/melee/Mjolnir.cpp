/*
 * Sorts the hammer's collisions by what was struck and how fast: a clang, a wound, a lightning
 * strike or nothing. CallLightning starts the shock and leaves a timer to end it, independent of
 * the hammer.
 */
#include "game/items/melee/Mjolnir.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/GameDefine.h"
#include "game/items/framework/Stuff.h"

namespace Thumperoo {

using namespace Engine;

// Leaves out the base's move and return to rest, and just stops the bodies; OnEnable has already
// restored the rest pose.
void Mjolnir::SetPosition(Vector3) {
  for (auto& ref : Bodies())
    if (Rigidbody2D* b = ref.Get()) {
      b->SetVelocity({0, 0});
      b->SetAngularVelocity(0);
    }
}

void Mjolnir::OnHit(const Collision2D& collision) {
  GameObject* other = collision.gameObject();
  if (!other) return;
  if (!other->CompareTag(GameTag::PLAYER)) {
    PlayRandom(collideSFX);
    return;
  }
  magnitudeVelocity = collision.relativeVelocity.magnitude();
  const float lo = static_cast<float>(_minThreshold), hi = static_cast<float>(_maxThreshold);
  // With thresholds 10 and 15, a speed of 8 does nothing, 12 wounds and 20 calls lightning. A
  // strike bypasses Wound, so it does not add to Hits().
  if (magnitudeVelocity >= lo && magnitudeVelocity <= hi) {
    Wound(StruckPart(collision), collision);
  } else if (magnitudeVelocity > hi) {
    PlonkoController* p = plonko.Get();
    if (p && !p->IsBeingElectrocuted) CallLightning();
  }
}

void Mjolnir::CallLightning() {
  PlonkoController* p = plonko.Get();
  BodyPart* torso = p ? p->Torso() : nullptr;
  if (!torso) return;
  PlayRandom(thunderSFX, 1);
  if (_thunderPrefab) _thunder = Pool::Spawn(_thunderPrefab, torso->transform()->Position());
  p->ElectrocutePlonko(damagePerTick, damageType, damageInterval, shockDurationPerTick, shockStrength, shockVibrato);
  // The strike ends on its own clock, not the hammer's: a hammer taken away meanwhile
  // must not leave the character electrocuted and the lightning standing.
  Ref<GameObject> thunder = _thunder;
  Ref<PlonkoController> character = p;
  Tweens::CallAfter(
      kStrikeTime,
      [thunder, character] {
        if (GameObject* t = thunder.Get(); t && t->ActiveInHierarchy()) Stuff::Despawn(t);
        if (PlonkoController* c = character.Get()) {
          c->StopElectrocution(true);
          c->LingerElectrocution(kLingerTime, kLingerStrength, kLingerVibrato);
        }
      },
      true);
}

void Mjolnir::Describe(nlohmann::ordered_json& out) const {
  GameObject* t = _thunder.Get();
  // A despawned bolt may still exist in its pool, so it must also be active to count.
  out["lightning"] = t && t->ActiveInHierarchy();
}

}  // namespace Thumperoo
