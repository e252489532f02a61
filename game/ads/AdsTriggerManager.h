#pragma once
// Decides when the game shows an advertisement and what happens around it: the
// continue screen once the continue interval has passed (its button plays an
// interstitial), the interstitial after an item swap once the swap interval has passed,
// and the rewarded ads that unlock items, skins and rooms. Every decision compares a
// pacing counter of the ad service with an interval from remote config; the start and
// completion of each ad are reported to the analytics hub.
//
// The screen layer is reached only through IAdsScreen (the item bar tells the trigger it
// is there), and the screen layer reaches this class only through the operations below.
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

class AdsTriggerManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr const char* RESOURCE = "AdsTriggerManager";
  static constexpr const char* PLACEMENT_CONTINUE = "Continue";
  static constexpr const char* PLACEMENT_SWAP = "WeaponChange";
  // The continue screen's canvas: above the game's panels, below the ad cards.
  static constexpr int SORTING_ORDER = 50;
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

  // Raises OnWaitingForInputUpdated with the new value, then stores it.
  void SetWaitingForInput(bool value);

  void Inject(Engine::Container& c) override;

  void TriggerContinueScreen();
  void TriggerContinueScreen(std::function<void()> onTriggerContinueScreenEvent);
  void TriggerContinueScreenDebug();
  void ShowInterstitialAdsFromContinueButton();
  // Whether an item swap now would try an interstitial; when not, the caller reports
  // the swap itself at once.
  bool SwapInterstitialDue() const;
  // callback: the deferred report of the swap. It runs once whatever becomes of the ad
  // (completed, failed, not ready), so no swap goes unreported.
  void ShowInterstitialAdsWhenSwap(std::function<void()> callback);
  void ShowRewardedAds(std::function<void()> onAdsCompletedEvent, std::function<void()> onErrorEvent,
                       const std::string& placement);

  bool ContinueScreenShown() const;
  double GetContinueAdInterval() const;
  double GetSwapAdInterval() const;

  static void RegisterResource();
  // The manager alone; the screen layer hands it its continue screen.
  static Engine::GameObject* Build();

 protected:
  void Start() override;

 private:
  void ShowContinueScreen(bool shown);
  void ShowNoAdsPanel();
  std::string Session() const;
  std::string CurrentStuffId() const;
};

}  // namespace Thumperoo
