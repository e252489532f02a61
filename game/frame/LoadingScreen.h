#pragma once
// The boot scene's loading screen: waits for the ad service to get ready, then loads the
// game scene while its bar shows the progress. It survives the load and fades away once
// the game scene shows.
#include <memory>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "engine/core/Scene.h"

namespace Engine {
class Container;
class Image;
}  // namespace Engine

namespace Thumperoo {

class AppLovinAds;

class LoadingScreen : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  // Without a ready ad service the game still loads after this much real time.
  static inline float adsWaitLimit = 10.0f;
  static inline float fadeDuration = 0.35f;

  Engine::Ref<Engine::Image> processBar;
  AppLovinAds* adsManager = nullptr;
  void Inject(Engine::Container& c) override;

  void LoadInGameScene();
  Engine::Routine LoadSceneAsync(int sceneId);
  // The bar's fill for a load progress: the engine stops at 0.9 until activation.
  static float FillFor(float progress);

  // Builds the loading screen's canvas (background, title, bar) with this component.
  static LoadingScreen* Build();

 protected:
  void Start() override;

 private:
  Engine::Routine WaitThenLoad();
  Engine::Routine FadeOut();
};

}  // namespace Thumperoo
