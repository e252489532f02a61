#pragma once
// The rack: four fetters, one per corner of the room. A tap in a quarter of the screen
// brings out that quarter's fetter (once: a corner never gets a second one) and the
// finger drags its manacle onto a hand or a foot. The fetters stay in the room when
// another item is picked, until the room is cleared.
#include <array>

#include "engine/input/Input.h"
#include "engine/services/Pool.h"
#include "game/items/framework/StuffHandler.h"

namespace Thumperoo {

class Fetter;

class RackHandler : public StuffHandler {
 public:
  static constexpr int kSlots = 4;
  // The pull on each slot's chain: toward the middle of the room, down from the top
  // corners, up from the bottom ones.
  static constexpr std::array<Engine::Vector2, kSlots> kGravityVectors{
      Engine::Vector2{1, -2}, Engine::Vector2{-1, -2}, Engine::Vector2{1, 1}, Engine::Vector2{-1, 1}};

  Engine::Template topFetterPrefab;
  Engine::Template botFetterPrefab;
  // The floor; found among the room's bounds when not set.
  Engine::Ref<Engine::Transform> ground;
  std::array<Engine::Ref<Fetter>, kSlots> fetters;
  // Top-left, top-right, bottom-left, bottom-right.
  std::array<Engine::Vector3, kSlots> spawnPos{};
  float middleX = 0;
  float middleY = 0;

  // The slot of a world point: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
  static int SlotOf(Engine::Vector3 p, float middleX, float middleY);
  Fetter* FetterIn(int slot) const;
  // The y of the floor's top face, where the bottom fetters are fixed.
  float FloorY() const;

  // Only stops reading touches: the fetters stay.
  void Deactivate() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool IsFree(const Engine::Touch& t);
  // The slot's fetter, brought out or switched back on; null without a template.
  Fetter* Bring(int slot);
  // Slots whose fetter went back to the pool are empty again: the pool may hand that
  // instance to another corner.
  void ForgetReturned();
  bool _placed = false;
};

}  // namespace Thumperoo
