#pragma once
// The continue screen: a card the ad trigger puts up once the continue interval has
// passed, with a bobbing line and a button that plays the "Continue" interstitial. It
// covers the game and takes every touch while it is up. It hands itself to the ad
// trigger when it wakes.
#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "engine/ui/Ui.h"

namespace Thumperoo {

class AdsTriggerManager;
class TextEffect;

class ContinueScreen : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  Engine::Ref<AdsTriggerManager> trigger;
  Engine::Ref<Engine::GameObject> panel;
  Engine::Ref<Engine::Button> button;
  Engine::Ref<TextEffect> title;

  void Inject(Engine::Container& c) override;

  static ContinueScreen* Build();

 protected:
  void Awake() override;
};

}  // namespace Thumperoo
