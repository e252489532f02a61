#pragma once
// Decides when the game shows an advertisement and what happens around it: the
// continue screen, the interstitial after an item swap and the rewarded ads that
// unlock items, skins and rooms. This version stands in for the paced one: rewarded
// ads complete after a short simulated ad, no interstitial is ever shown and the
// continue screen never comes up.
#include <functional>
#include <string>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "game/ads/AdsScreen.h"
#include "game/frame/Event.h"

namespace Engine {
class Button;
}

namespace Thumperoo {

class AppLovinAds;
class FirebaseManager;
class TrackingManager;
class StuffManager;

struct AdsTriggerStandInSettings {
  float rewardedDuration = 0.5f;  // seconds of real time a simulated rewarded ad lasts
};

class AdsTriggerManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr const char* RESOURCE = "AdsTriggerManager";
  static constexpr const char* DEFAULT_REWARD_PLACEMENT = "Reward";
  static inline AdsTriggerStandInSettings settings;
  // The screen the ads answer to, set by the screen itself (an IAdsScreen component);
  // empty before the bar is up.
  static inline Engine::Ref<Engine::MonoBehaviour> screen;
  static IAdsScreen* Screen() { return dynamic_cast<IAdsScreen*>(screen.Get()); }

  Engine::Ref<AppLovinAds> ads;
  Engine::Ref<FirebaseManager> fb;
  Engine::Ref<TrackingManager> tracking;
  Engine::Ref<StuffManager> stuffManager;
  Engine::Ref<Engine::GameObject> pauseScreen;
  Engine::Ref<Engine::Button> continueButton;
  bool waitingForInput = false;
  Event<bool> OnWaitingForInputUpdated;

  void SetWaitingForInput(bool value);

  void Inject(Engine::Container& c) override;

  void TriggerContinueScreen();
  void TriggerContinueScreen(std::function<void()> onTriggerContinueScreenEvent);
  void TriggerContinueScreenDebug();
  void ShowInterstitialAdsFromContinueButton();
  // Whether an item swap now would try an interstitial; when not, the caller reports
  // the swap itself at once.
  bool SwapInterstitialDue() const;
  void ShowInterstitialAdsWhenSwap(std::function<void()> callback);
  // A simulated rewarded ad: opened now, completed after settings.rewardedDuration of
  // real time. Without a ready ad service the error action runs and the item bar shows
  // its no-ads panel.
  void ShowRewardedAds(std::function<void()> onAdsCompletedEvent, std::function<void()> onErrorEvent,
                       const std::string& placement);
  bool IsShowingRewarded() const { return _rewardedShowing; }

  static void RegisterResource();
  static Engine::GameObject* Build();

 protected:
  void Start() override;

 private:
  Engine::Routine SimulateRewarded(std::function<void()> onCompleted, std::string placement);
  bool _rewardedShowing = false;
};

}  // namespace Thumperoo
