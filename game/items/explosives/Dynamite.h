#pragma once
// Dynamite: placed in the room, it counts down from countdownTime seconds on the
// display on its sticks ("ss:ff"), ticks once a second and blows up at zero. Taken out
// of the room any other way, it forgets its count.
#include <cstdint>
#include <memory>

#include "engine/async/Routine.h"
#include "game/items/framework/Stuff.h"

namespace Engine {
class AudioClip;
class ParticleSystem;
class Rigidbody2D;
class TextMesh;
}  // namespace Engine

namespace Thumperoo {

class ExplodableBehavior;

class Dynamite : public Stuff {
 public:
  // The display is refreshed every this many frames (a countdown that reads steadily).
  static constexpr int kFramesPerShow = 5;

  Engine::Ref<Engine::TextMesh> txtCountdown;
  int32_t countdownTime = 5;
  std::shared_ptr<Engine::AudioClip> audioCountdown;
  Engine::Ref<ExplodableBehavior> explosion;
  float remainTime = 5;
  Engine::Coroutine ticking;
  // Burns at the tip of the fuse while the count runs.
  Engine::Ref<Engine::ParticleSystem> fuseSpark;
  Engine::Ref<Engine::Rigidbody2D> rgbody;

  // `seconds` as the display shows it: two-digit seconds, a colon, two-digit hundredths.
  static void Format(float seconds, char (&out)[8]);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Engine::Routine Tick();
  void Show();
};

}  // namespace Thumperoo
