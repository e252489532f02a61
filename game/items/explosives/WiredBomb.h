#pragma once
// Wired bombs: while a finger holds on free space the handler drops one under it at
// once and another every dropInterval seconds, so a drag leaves a line of them. Each
// bomb lights its fuse as it appears; the fuse burns down through its countdown frames
// and the bomb blows up as they end.
#include <memory>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/services/Pool.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class Animator;
class AnimationClip;
class AnimatorController;
class AudioClip;
class AudioSource;
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class ExplodableBehavior;

class WiredBomb : public Stuff {
 public:
  static constexpr const char* kCountdownTrigger = "StartCountdown";
  // The countdown clip's last event: the fuse has burnt down.
  static constexpr const char* kCountdownEndEvent = "OnCountdownEnd";

  Engine::Ref<Engine::Animator> animator;
  Engine::Ref<Engine::AudioSource> fuseSource;
  std::vector<std::shared_ptr<Engine::AudioClip>> fuseSFX;
  std::vector<std::shared_ptr<Engine::AudioClip>> collideSFX;
  Engine::Ref<ExplodableBehavior> explosion;
  Engine::Ref<Engine::Rigidbody2D> rgbody;

  // The animator of a bomb: idle on frame 1 until "StartCountdown", then the countdown
  // clip (frames 1 to 4 of `frames` on the child "Look" over `seconds`, a swell at the
  // end) ending with the countdown's last event.
  static std::shared_ptr<Engine::AnimatorController> Countdown(const std::vector<std::string>& frames,
                                                               float seconds);
  // Heard by the countdown clip's last event.
  void OnCountdownEnd();

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;
};

class WiredBombHandler : public StuffHandler {
 public:
  Engine::Template bombPrefab;
  std::shared_ptr<Engine::AudioClip> audioSpawn;
  float dropInterval = 0.3f;
  // A quick second press drops nothing sooner than one interval after the last bomb.
  bool useDropIntervalForRelease = false;
  bool touching = false;
  Engine::Coroutine dropping;
  float lastDropTime = -1e9f;

  // Also forgets the press and the drops: the finger that held them is not seen lifting
  // while the handler is off.
  void Deactivate() override;

 protected:
  void Update() override;

 private:
  Engine::Routine Drop();
};

}  // namespace Thumperoo
