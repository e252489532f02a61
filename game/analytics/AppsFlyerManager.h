#pragma once
// Attribution start-up, behind a local stand-in: initialises on its first frame and
// starts at the end of that frame. Its senders arrive with the attribution work.
#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"

namespace Engine {
class Container;
}

namespace Thumperoo {

class TrackingManager;

class AppsFlyerManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  void Inject(Engine::Container& c) override;
  TrackingManager* tracking = nullptr;
  bool initialised = false;
  bool started = false;

 protected:
  void Start() override;

 private:
  Engine::Routine StartAtEndOfFrame();
};

}  // namespace Thumperoo
