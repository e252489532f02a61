#include "game/ads/AdsTriggerManager.h"

#include "engine/core/Engine.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/TrackingManager.h"
#include "game/items/framework/StuffManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {
std::string ReportedItem() {
  IAdsScreen* ui = AdsTriggerManager::Screen();
  return ui ? ui->AdsReportItemId() : std::string();
}
}  // namespace

void AdsTriggerManager::Inject(Container& c) {
  ads = c.TryResolve<AppLovinAds>();
  fb = c.TryResolve<FirebaseManager>();
  tracking = c.TryResolve<TrackingManager>();
  stuffManager = c.TryResolve<StuffManager>();
}

void AdsTriggerManager::Start() {
  if (!ads) ads = FindObjectOfType<AppLovinAds>(true);
  if (!fb) fb = FindObjectOfType<FirebaseManager>(true);
  if (!tracking) tracking = FindObjectOfType<TrackingManager>(true);
  SetWaitingForInput(false);
  if (GameObject* screen = pauseScreen.Get()) screen->SetActive(false);
}

void AdsTriggerManager::SetWaitingForInput(bool value) {
  OnWaitingForInputUpdated.Invoke(value);
  waitingForInput = value;
}

void AdsTriggerManager::TriggerContinueScreen() {}

void AdsTriggerManager::TriggerContinueScreen(std::function<void()>) {}

void AdsTriggerManager::TriggerContinueScreenDebug() {}

void AdsTriggerManager::ShowInterstitialAdsFromContinueButton() {
  if (GameObject* screen = pauseScreen.Get()) screen->SetActive(false);
  SetWaitingForInput(false);
}

bool AdsTriggerManager::SwapInterstitialDue() const { return false; }

void AdsTriggerManager::ShowInterstitialAdsWhenSwap(std::function<void()>) {}

void AdsTriggerManager::ShowRewardedAds(std::function<void()> onAdsCompletedEvent, std::function<void()> onErrorEvent,
                                        const std::string& placement) {
  if (GameObject* screen = pauseScreen.Get()) screen->SetActive(false);
  SetWaitingForInput(false);
  if (_rewardedShowing) {
    // An ad already covers the screen: a second request cannot come from the player.
    if (onErrorEvent) onErrorEvent();
    return;
  }
  AppLovinAds* service = ads.Get();
  if (!service || !service->isReady) {
    Debug::LogError("Rewarded ads not ready");
    if (onErrorEvent) onErrorEvent();
    if (IAdsScreen* ui = Screen()) ui->ShowNoAdsPanel();
    return;
  }
  StartCoroutine(SimulateRewarded(std::move(onAdsCompletedEvent), placement.empty() ? DEFAULT_REWARD_PLACEMENT : placement));
}

Routine AdsTriggerManager::SimulateRewarded(std::function<void()> onCompleted, std::string placement) {
  _rewardedShowing = true;
  std::string session = std::to_string(TrackingManager::session);
  if (TrackingManager* t = tracking.Get()) t->LogShowAds_AppLovin.Invoke(placement, session, ReportedItem());
  co_await WaitRealtime(settings.rewardedDuration);
  _rewardedShowing = false;
  if (onCompleted) onCompleted();
  AdInfo info;
  info.networkName = "stand-in";
  info.adFormat = "REWARDED";
  if (TrackingManager* t = tracking.Get())
    t->LogCompleteAds_AppLovin.Invoke(placement, session, ReportedItem(), info);
}

void AdsTriggerManager::RegisterResource() { Resources::Register(RESOURCE, &AdsTriggerManager::Build); }

GameObject* AdsTriggerManager::Build() {
  auto* g = GameObject::Create("AdsTriggerManager");
  g->AddComponent<AdsTriggerManager>();
  return g;
}

}  // namespace Thumperoo
