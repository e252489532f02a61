#pragma once
// The nunchaku: two sticks on a short chain. Either stick is a grip: the finger that made
// it holds the first, another finger can take the second. A stick that hits the character
// fast enough wounds it with a full-volume crack. The sticks stay on their layer while
// held (they meet the walls). At most maxNunchaku are in the room at once; the bin frees
// the count at once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/services/Pool.h"
#include "game/items/melee/MeleeWeapon.h"

namespace Thumperoo {

class RecycleBin;

class Nunchaku : public MeleeWeapon {
 public:
  // One grip per stick; the first takes the touch that made the nunchaku.
  std::vector<Engine::Ref<HoldableBehavior>> holder;
  // Relative speed above which a stick wounds.
  float hitSpeed = 10;

  void OnBeginTouch(const Engine::Touch& touch) override;
  void StopTouch() override;
  bool Holding() const override;
  Engine::Vector3 GripPosition() const override;

 protected:
  void OnHit(const Engine::Collision2D& collision) override;
};

class NunchakuHandler : public StuffHandler {
 public:
  Engine::Template nunchakuPrefab;
  int32_t maxNunchaku = 2;
  Engine::Ref<RecycleBin> recycleBin;
  // The live nunchaku (pruned at each new touch, emptied when the bin recycles).
  std::vector<Engine::Ref<Nunchaku>> CurNunchaku;

  void Inject(Engine::Container& c) override;
  void Deactivate() override;
  // The listed nunchaku still in the room.
  int LiveCount() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsFree(const Engine::Touch& t) const;
  int _recycleListener = 0;
  Engine::Ref<RecycleBin> _listenedTo;
};

}  // namespace Thumperoo
