#pragma once
// Keeps a rectangle of the screen clear of the banner ad: each time the ad service
// starts a banner, two seconds (game time) later the rectangle's height becomes its
// height without a banner plus the banner's height. The height is set, never added to,
// so a banner made again and again does not grow it.
#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "engine/ui/RectTransform.h"

namespace Thumperoo {

class AppLovinAds;

class PaddingBannerHeight : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  Engine::Ref<AppLovinAds> appLovinAds;

  void Inject(Engine::Container& c) override;
  // The height without a banner (taken on the first frame).
  float BaseHeight() const { return _baseHeight; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine PadAfterDelay();
  float _baseHeight = 0;
  int _listener = 0;
  Engine::Ref<AppLovinAds> _listenedTo;
};

}  // namespace Thumperoo
