#pragma once
// The knock-out card's own controller: plays the death jingle a moment after the card
// shows (the special one once after the pine tree blew up) and, when the card closes,
// puts away a golden character lying in the room.
#include <memory>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "game/frame/Event.h"

namespace Engine {
class AudioClip;
}

namespace Thumperoo {

class PlonkoController;
class SimpleAudioManager;

class KOScreen : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr float kVolume = 0.5f;

  static inline Engine::Ref<KOScreen> Instance;
  // Set by the exploding pine tree; the next jingle is the special one.
  static inline bool hasSantaLaught = false;

  std::shared_ptr<Engine::AudioClip> sfx, sfxSantaLaught;
  float sfxDelay = 0.5f;
  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<SimpleAudioManager> audioManager;
  Event<> onCanvasEnable, onCanvasDisable;

  void Inject(Engine::Container& c) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Routine Jingle();
};

}  // namespace Thumperoo
