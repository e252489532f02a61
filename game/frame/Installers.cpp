/*
 * Binds the run's services in stages. Install fills the project container, then registers one
 * callback for each of two scene indices; each callback later binds its scene's objects into the
 * container it is given. The callbacks also store that container in a static pointer which the
 * header's Inject helpers read, so those helpers do nothing until the matching callback has run.
 */
#include "game/frame/Installers.h"

#include "game/ads/AdsTriggerManager.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/AppsFlyerManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/TrackingManager.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoRoom.h"
#include "game/frame/DataManager.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GameFlow.h"
#include "game/items/framework/RecycleBin.h"
#include "game/items/framework/StuffManager.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

void GameInstaller::Install() {
  Application::targetFrameRate = 60;
  // Both resources are registered before the bindings, because the eager BindResource below asks
  // for ParticleEffectManager by its resource name.
  ParticleEffectManager::RegisterResource();
  AdsTriggerManager::RegisterResource();
  auto& c = Container::Project();
  c.BindNewObject<TouchManager>(Creation::Eager);
  c.BindNewObject<SimpleAudioManager>(Creation::Lazy);
  c.BindNewObject<FirebaseManager>(Creation::Eager);
  c.BindNewObject<GameFlow>(Creation::Lazy);
  c.BindNewObject<AppLovinAds>(Creation::Eager);
  c.BindNewObject<TrackingManager>(Creation::Eager);
  c.BindNewObject<AppsFlyerManager>(Creation::Eager);
  c.BindResource<ParticleEffectManager>(ParticleEffectManager::RESOURCE, Creation::Eager);
  c.FinishInstalling();
  Container::AddSceneInstaller(GameDefine::BOOT_SCENE_INDEX, &BootInstaller::InstallBindings);
  Container::AddSceneInstaller(GameDefine::GAME_SCENE_INDEX, &ThumperooInstaller::InstallBindings);
}

// Both scene installers record the scene that was active when the first of them ran.
static GameFlow* RecordScene(Container& c) {
  auto* flow = c.TryResolve<GameFlow>();
  // Only an empty name is filled in, so the callback that runs second leaves the first scene's
  // name alone. When GameFlow cannot be resolved, the installer's gameFlow pointer is null.
  if (flow && flow->CurrentSceneName.empty()) flow->CurrentSceneName = SceneManager::GetActiveScene().name;
  return flow;
}

void BootInstaller::InstallBindings(Container& c) {
  // Stored before anything is bound, so an object created through these bindings can already use
  // Inject.
  tprContainer = &c;
  gameFlow = RecordScene(c);
  c.BindPlain<DataManager>(Creation::Eager);
}

void ThumperooInstaller::InstallBindings(Container& c) {
  tprContainer = &c;
  gameFlow = RecordScene(c);
  // DataManager is bound in both scene containers rather than in the project container, so each
  // scene resolves it through its own binding.
  c.BindPlain<DataManager>(Creation::Eager);
  c.BindInHierarchy<StuffManager>(Creation::Eager);
  c.BindInHierarchy<PlonkoController>(Creation::Eager);
  c.BindInHierarchy<PlonkoRoom>(Creation::Eager);
  c.BindInHierarchy<RecycleBin>(Creation::Eager);
  c.BindResource<AdsTriggerManager>(AdsTriggerManager::RESOURCE, Creation::Lazy);
}

}  // namespace Thumperoo
