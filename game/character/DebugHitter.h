#pragma once
// A stand-in for the items while they are not in the game: keys that hit the piece
// under the pointer with a chosen kind of damage, and revive the character.
//   1..9  choose the kind (1 ByGun, 2 ByMelee, 3 ByToy, 4 ByExplosion, 5 BySlice,
//         6 InstantDie, 7 Bite, 8 ByPoison, 9 ByVodooDoll)
//   H     hit the piece under the pointer for 100 points
//   K     hit it for 1000 points (spends any piece)
//   R     revive the character
// The window's key events reach it by itself; HandleKey is there for other callers.
#include "engine/core/Engine.h"
#include "game/character/DamageType.h"

namespace Thumperoo {

class BodyPart;

class DebugHitter : public Engine::Behaviour {
 public:
  static constexpr int kHitDamage = 100;
  static constexpr int kHeavyDamage = 1000;

  DamageType kind = DamageType::ByGun;

  // A key by its SDL key code; true when the key meant something here.
  bool HandleKey(int keyCode);
  // The live hitter, if there is one.
  static DebugHitter* Current();
  // The piece under a screen point (pixels, origin bottom-left), or null.
  static BodyPart* PieceAt(Engine::Vector2 screenPoint);
  // Hits the piece under the pointer; false when there is none.
  bool HitUnderPointer(int damage);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _listener = -1;
};

}  // namespace Thumperoo
