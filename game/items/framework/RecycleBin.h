#pragma once
// The bin at the right edge of the screen. A first tap opens it (it tilts into the
// room and its lid swings up); a second tap recycles every item object and the
// character into it; a tap anywhere else closes it again.
#include <memory>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/services/Container.h"
#include "game/frame/Event.h"

namespace Engine {
class Camera;
class Collider2D;
}  // namespace Engine

namespace Thumperoo {

class PlonkoController;
class SimpleAudioManager;

enum class RecycleBinState { Idle = 0, Ready = 1, Recycling = 2 };

class RecycleBin : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr float kOpenAngle = 30;
  // How far inside the screen's right edge the bin's turning corner stands.
  static constexpr float kEdgeMargin = 0.3f;
  static constexpr float kLidOpenAngle = -100;
  static constexpr float kTurnDuration = 0.5f;
  static constexpr float kRecyclingTime = 2.5f;
  // The character comes back this long after it reached the bin.
  static constexpr float kPlonkoReturnDelay = 1;

  Engine::Ref<PlonkoController> plonko;
  std::shared_ptr<Engine::AudioClip> audioRecycle;
  Engine::Ref<SimpleAudioManager> audioManager;
  Engine::Ref<Engine::Camera> cam;
  Engine::Ref<Engine::Transform> lid;
  Engine::Ref<Engine::Collider2D> col;
  RecycleBinState state = RecycleBinState::Idle;
  // Raised whenever the bin recycles or clears; items that keep objects drop them.
  Event<> OnRecycle;

  RecycleBinState State() const { return state; }

  void Inject(Engine::Container& c) override;
  // A tap on the bin: opens it, recycles, or is ignored while it recycles.
  void OnTap();

  // Clears the room without the bin's animation, keeping what stays on a plain clearing
  // (the dragon, the voodoo doll and the orbital kinetic: Stuff::StaysOnPlainClearing).
  void RemoveAllStuffs();

  // The bin with its lid and collider, its middle at height `y`, drawn up and left of
  // the object's position (its bottom-right corner, the turning point); it moves to just
  // inside the right edge when first updated.
  static RecycleBin* Build(float y);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Open();
  void Close();
  void RecycleEverything();
  // Where the primary pointer went down this frame: 1 on the bin, 0 elsewhere in the
  // room, -1 not at all (or on a control of the screen layer).
  int PointerDown() const;
  Engine::Routine ReadyAgainAfter(float seconds);
};

}  // namespace Thumperoo
