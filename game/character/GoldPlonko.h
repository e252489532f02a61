#pragma once
// The golden character: a reward that flies straight at the head and blows the
// character apart, then lies in the room until the knock-out card closes.
#include "engine/async/MonoBehaviour.h"
#include "engine/services/Pool.h"

namespace Engine {
class Behaviour;
class Rigidbody2D;
}  // namespace Engine

namespace Thumperoo {

class PlonkoController;

class GoldPlonko : public Engine::MonoBehaviour {
 public:
  static constexpr float kSpeed = 6;
  static constexpr float kReach = 0.2f;
  static constexpr float kBlastRadius = 3;
  static constexpr float kBlastForce = 500;
  static constexpr int kBlastDamage = 200000;

  // Its animation, switched off when it bursts (any behaviour that plays it).
  Engine::Ref<Engine::Behaviour> anim;
  Engine::Ref<Engine::Rigidbody2D> rb;
  Engine::Ref<PlonkoController> plonko;
  bool isMoving = true;

  // The figure the controller spawns, with its sparkle and spin.
  static const Engine::Template& Prefab();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Burst();
};

}  // namespace Thumperoo
