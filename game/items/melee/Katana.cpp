/*
 * Collisions are sorted by the other object's tag: the player can be wounded and cut through, a
 * cube can only make the blade ring. A cut moves the blade to the layer found in Start and leaves
 * a delayed call in _uncut to move it back.
 */
#include "game/items/melee/Katana.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/character/BodyPart.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;

void Katana::Start() {
  GripWeapon::Start();
  Melee::SetUpLayers();
  noCollisionLayer = LayerMask::NameToLayer("NoCollision");
}

void Katana::OnDisable() {
  // A pending call left alive could still change the blade's layer after the katana is disabled.
  _uncut.Kill();
  GripWeapon::OnDisable();
}

void Katana::OnHit(const Collision2D& collision) {
  const float s2 = collision.relativeVelocity.sqrMagnitude();
  GameObject* other = collision.gameObject();
  if (!other) return;
  if (other->CompareTag(GameTag::PLAYER)) {
    // Squares are compared, which saves a root: with hitSpeed 10, s2 must exceed 100.
    if (s2 <= hitSpeed * hitSpeed) return;
    PlayRandom(audioHitPlonko, std::min(s2 / 600.0f, 1.0f));
    Wound(StruckPart(collision), collision);
    Rigidbody2D* blade = rgBody.Get();
    if (s2 <= cutSpeed * cutSpeed || !blade || noCollisionLayer < 0) return;
    blade->gameObject()->SetLayer(noCollisionLayer);
    // Back to what it was after the cut: through walls while held, else the default layer.
    Ref<Katana> self = this;
    _uncut.Kill();
    _uncut = Tweens::CallAfter(
        kCutThrough,
        [self] {
          Katana* k = self.Get();
          if (!k) return;
          if (k->ignoreWallLayer == -1) k->ignoreWallLayer = LayerMask::NameToLayer("IgnoreWall");
          if (Rigidbody2D* b = k->rgBody.Get()) b->gameObject()->SetLayer(k->Holding() ? k->ignoreWallLayer : 0);
        },
        true);
  } else if (other->CompareTag(GameTag::CUBE)) {
    if (s2 > 25 && audioHitWall) Play(audioHitWall, std::min(s2 / 300.0f, 1.0f));
  }
}

}  // namespace Thumperoo
