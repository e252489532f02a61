#pragma once
// The golden character: a reward that flies straight at the head and blows the
// character apart, then lies in the room until the knock-out card closes.
#include <memory>

#include "engine/anim/ClipPlayer.h"
#include "engine/async/MonoBehaviour.h"
#include "engine/services/Pool.h"

namespace Engine {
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
  // The looping flight clip (the halo turns and breathes, the figure rocks, stars
  // twinkle around it) and the still pose it is left in once it has burst.
  static constexpr const char* kShineClip = "Shine";
  static constexpr const char* kRestClip = "Rest";

  // Plays its animation; switched off when it bursts.
  Engine::Ref<Engine::ClipPlayer> anim;
  Engine::Ref<Engine::Rigidbody2D> rb;
  Engine::Ref<PlonkoController> plonko;
  bool isMoving = true;

  // The figure the controller spawns, with its halo and stars.
  static const Engine::Template& Prefab();
  static const std::shared_ptr<Engine::AnimationClip>& ShineClip();
  static const std::shared_ptr<Engine::AnimationClip>& RestClip();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Burst();
};

}  // namespace Thumperoo
