#include "game/analytics/AppsFlyerManager.h"

#include "engine/core/Engine.h"
#include "engine/services/Container.h"
#include "game/analytics/TrackingManager.h"

namespace Thumperoo {

using namespace Engine;

void AppsFlyerManager::Inject(Container& c) { tracking = c.TryResolve<TrackingManager>(); }

void AppsFlyerManager::Start() {
  initialised = true;
  Debug::Log("Attribution: initialised");
  StartCoroutine(StartAtEndOfFrame());
}

Routine AppsFlyerManager::StartAtEndOfFrame() {
  co_await WaitForEndOfFrame();
  started = true;
  Debug::Log("Attribution: started");
}

}  // namespace Thumperoo
