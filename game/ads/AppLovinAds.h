#pragma once
// The ad service, behind a local stand-in of the mediation SDK. It initialises after a
// short simulated delay and then reports isReady; a setting keeps it from ever getting
// ready (as on a phone without a network), which the loading screen must survive.
#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

struct AdsStandInSettings {
  float initDelay = 0.3f;  // seconds of real time until the SDK reports it initialised
  bool neverReady = false;
};

class AppLovinAds : public Engine::MonoBehaviour {
 public:
  static inline AdsStandInSettings settings;

  bool isReady = false;

 protected:
  void Start() override;

 private:
  Engine::Routine InitRoutine();
};

}  // namespace Thumperoo
