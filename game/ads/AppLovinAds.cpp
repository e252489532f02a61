#include "game/ads/AppLovinAds.h"

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

void AppLovinAds::Start() { StartCoroutine(InitRoutine()); }

Routine AppLovinAds::InitRoutine() {
  if (settings.neverReady) {
    Debug::Log("Ads: SDK initialisation pending (never completes in this run)");
    co_return;
  }
  co_await WaitRealtime(settings.initDelay);
  isReady = true;
  Debug::Log("Ads: SDK initialised");
}

}  // namespace Thumperoo
