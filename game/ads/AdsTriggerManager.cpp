/*
 * Paces the ads and turns what their streams send into game actions and analytics calls. A trigger
 * first checks the service's counters and readiness, then subscribes to a one-shot stream, whose
 * events, error and end reset counters, run the caller's callbacks and report to the hub. The
 * waiting flag and the continue screen are raised together and cleared together. Stream handlers
 * hold a Ref to the manager instead of a bare pointer, and look up the manager and its services
 * again at each event, because an ad can outlast them.
 */
#include "game/ads/AdsTriggerManager.h"

#include <memory>

#include "engine/async/Rx.h"
#include "engine/core/Engine.h"
#include "game/ads/AdsEvent.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/TrackingManager.h"
#include "game/items/framework/StuffManager.h"

namespace Thumperoo {

using namespace Engine;

// Anything the container lacks stays empty. Start looks for the first three again in the scene;
// the stuff manager has no second lookup, and without it the item id in reports is an empty
// string.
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
  ShowContinueScreen(false);
}

// A listener that reads waitingForInput during the event still sees the old value, so it must use
// the argument. The event is raised even when the value does not change.
void AdsTriggerManager::SetWaitingForInput(bool value) {
  OnWaitingForInputUpdated.Invoke(value);
  waitingForInput = value;
}

// The interval is in seconds, like the counter it is compared with; 30 stands in until a
// FirebaseManager is there.
double AdsTriggerManager::GetContinueAdInterval() const {
  FirebaseManager* f = fb.Get();
  return f ? f->GetContinueAdInterval() : 30.0;
}

double AdsTriggerManager::GetSwapAdInterval() const {
  FirebaseManager* f = fb.Get();
  return f ? f->GetSwapAdInterval() : 30.0;
}

bool AdsTriggerManager::ContinueScreenShown() const {
  GameObject* s = pauseScreen.Get();
  return s && s->ActiveSelf();
}

void AdsTriggerManager::ShowContinueScreen(bool shown) {
  if (GameObject* s = pauseScreen.Get()) s->SetActive(shown);
}

void AdsTriggerManager::ShowNoAdsPanel() {
  if (IAdsScreen* ui = Screen()) ui->ShowNoAdsPanel();
}

std::string AdsTriggerManager::Session() const { return std::to_string(TrackingManager::session); }

std::string AdsTriggerManager::CurrentStuffId() const {
  StuffManager* m = stuffManager.Get();
  return m ? m->CurrentStuffId() : std::string();
}

// ---- the continue screen ------------------------------------------------------------

void AdsTriggerManager::TriggerContinueScreen() { TriggerContinueScreen(nullptr); }

// The caller's callback runs just when the screen is really about to open, and before the waiting
// flag is set, so it still sees the game in its running state.
void AdsTriggerManager::TriggerContinueScreen(std::function<void()> onTriggerContinueScreenEvent) {
  AppLovinAds* service = ads.Get();
  if (!service) return;
  // A tap on an ad's card belongs to the ad, not to the game behind it.
  if (service->IsShowingFullScreenAd()) return;
  // With an interval of 30, a counter of 29.9 returns here and 30 goes on. A screen that is
  // already up is not raised twice.
  if (service->continueAdsCounter < GetContinueAdInterval() || ContinueScreenShown()) return;
  if (onTriggerContinueScreenEvent) onTriggerContinueScreenEvent();
  SetWaitingForInput(true);
  ShowContinueScreen(true);
}

// Skips the service, interval and already-shown checks, so the screen comes up at once.
void AdsTriggerManager::TriggerContinueScreenDebug() {
  SetWaitingForInput(true);
  ShowContinueScreen(true);
}

void AdsTriggerManager::ShowInterstitialAdsFromContinueButton() {
  AppLovinAds* service = ads.Get();
  if (!service) return;
  // The screen goes down and the wait ends before readiness is checked, so the player gets back to
  // the game whether or not an ad can be shown.
  ShowContinueScreen(false);
  SetWaitingForInput(false);
  if (!service->IsInterstitialAdsReady()) {
    Debug::LogError("Interstitial Ads for continue not ready");
    // A missing ad restarts the pacing too; otherwise the next trigger would bring the continue
    // screen straight back.
    service->continueAdsCounter = 0;
    service->interstitialAdsCounter = 0;
    return;
  }
  Ref<AdsTriggerManager> self = this;
  service->ShowInterstitialAds(PLACEMENT_CONTINUE)
      .Subscribe(
          [self](const AdsEvent& e) {
            AdsTriggerManager* t = self.Get();
            if (!t) return;
            // This runs at the opening and again at completion, so the next interval is measured
            // from the end of the ad. It comes before the hub check because pacing must not depend
            // on analytics.
            if (AppLovinAds* a = t->ads.Get()) a->continueAdsCounter = a->interstitialAdsCounter = 0;
            TrackingManager* hub = t->tracking.Get();
            if (!hub) return;
            if (e.eventName == AdsEvent::OPENED)
              hub->LogShowAds_AppLovin.Invoke(e.placement, t->Session(), t->CurrentStuffId());
            else if (e.eventName == AdsEvent::COMPLETED)
              hub->LogCompleteAds_AppLovin.Invoke(e.placement, t->Session(), t->CurrentStuffId(),
                                                  e.adInfo_AppLovin.value_or(AdInfo{}));
          },
          [self](const std::exception_ptr& error) {
            AdsTriggerManager* t = self.Get();
            if (!t) return;
            if (AppLovinAds* a = t->ads.Get()) a->continueAdsCounter = a->interstitialAdsCounter = 0;
            std::string message = Rx::ErrorMessage(error);
            Debug::LogError("Ads Error: ", message);
            // The stream sends NO_ADS as the bare constant and other failures as JSON text, so
            // this comparison picks out the case where no ad was ready.
            if (message == ErrorMessageAppLovin::NO_ADS) t->ShowNoAdsPanel();
          },
          [self] {
            AdsTriggerManager* t = self.Get();
            if (AppLovinAds* a = t ? t->ads.Get() : nullptr) a->continueAdsCounter = 0;
          })
      .AddTo(this);
}

// ---- the interstitial after a swap --------------------------------------------------

bool AdsTriggerManager::SwapInterstitialDue() const {
  // With an interval of 30, a swap at 45 seconds is due, unless the continue screen is waiting or
  // another full-screen ad is up.
  AppLovinAds* service = ads.Get();
  return service && !waitingForInput && !service->IsShowingFullScreenAd() &&
         service->swapAdsCounter >= GetSwapAdInterval();
}

void AdsTriggerManager::ShowInterstitialAdsWhenSwap(std::function<void()> callback) {
  AppLovinAds* service = ads.Get();
  if (!service || !SwapInterstitialDue()) return;  // the caller reported the swap itself
  SetWaitingForInput(false);
  // The swap's report waits for the ad, and is sent once however the ad ends.
  auto report = std::make_shared<std::function<void()>>(std::move(callback));
  auto reportOnce = [report] {
    // The callback is moved out and the shared slot cleared before the call, so a second call,
    // even one made from inside the callback, finds nothing to run. The copies of this lambda in
    // the three handlers share the one slot.
    auto f = std::move(*report);
    *report = nullptr;
    if (f) f();
  };
  // With no ad ready the swap is reported at once and the counters are left alone, so the next
  // swap tries again.
  if (!service->IsInterstitialAdsReady()) {
    Debug::LogError("Interstitial Ads for swap not ready");
    reportOnce();
    return;
  }
  Ref<AdsTriggerManager> self = this;
  auto resetCounters = [self] {
    AdsTriggerManager* t = self.Get();
    if (AppLovinAds* a = t ? t->ads.Get() : nullptr) a->interstitialAdsCounter = a->swapAdsCounter = 0;
  };
  service->ShowInterstitialAds(PLACEMENT_SWAP)
      .Subscribe(
          [self, resetCounters, reportOnce](const AdsEvent& e) {
            resetCounters();
            AdsTriggerManager* t = self.Get();
            TrackingManager* hub = t ? t->tracking.Get() : nullptr;
            if (e.eventName == AdsEvent::OPENED) {
              if (hub) hub->LogShowAds_AppLovin.Invoke(e.placement, t->Session(), t->CurrentStuffId());
            } else if (e.eventName == AdsEvent::COMPLETED) {
              if (hub)
                hub->LogCompleteAds_AppLovin.Invoke(e.placement, t->Session(), t->CurrentStuffId(),
                                                    e.adInfo_AppLovin.value_or(AdInfo{}));
              // The end of the stream follows this event and calls reportOnce again; that second
              // call does nothing.
              reportOnce();
            }
          },
          [self, resetCounters, reportOnce](const std::exception_ptr& error) {
            resetCounters();
            std::string message = Rx::ErrorMessage(error);
            Debug::LogError("Ads Error: ", message);
            AdsTriggerManager* t = self.Get();
            if (t && message == ErrorMessageAppLovin::NO_ADS) t->ShowNoAdsPanel();
            reportOnce();
          },
          [resetCounters, reportOnce] {
            // Covers a stream that ends without a COMPLETED event: the swap is still reported and
            // the pacing restarted.
            resetCounters();
            reportOnce();
          })
      .AddTo(this);
}

// ---- rewarded -----------------------------------------------------------------------

void AdsTriggerManager::ShowRewardedAds(std::function<void()> onAdsCompletedEvent, std::function<void()> onErrorEvent,
                                        const std::string& placement) {
  ShowContinueScreen(false);
  SetWaitingForInput(false);
  AppLovinAds* service = ads.Get();
  if (!service || !service->IsRewardedAdsReady()) {
    Debug::LogError("Rewarded ads not ready");
    // The caller's error callback runs before the panel is asked for, and no stream is made, so
    // neither handler below can run as well.
    if (onErrorEvent) onErrorEvent();
    ShowNoAdsPanel();
    return;
  }
  // The item is named as it was when the player asked, whatever is tapped meanwhile.
  IAdsScreen* ui = Screen();
  const std::string itemId = ui ? ui->AdsReportItemId() : CurrentStuffId();
  Ref<AdsTriggerManager> self = this;
  // The stream can end in three ways: a reward runs the completed callback, a failure runs the
  // error callback, and a card closed before the reward runs neither.
  service->ShowRewaredAds(placement)
      .Subscribe(
          [self, itemId, onAdsCompletedEvent](const AdsEvent& e) {
            AdsTriggerManager* t = self.Get();
            if (!t) return;
            TrackingManager* hub = t->tracking.Get();
            if (e.eventName == AdsEvent::OPENED) {
              if (hub) hub->LogShowAds_AppLovin.Invoke(e.placement, t->Session(), itemId);
            } else if (e.eventName == AdsEvent::COMPLETED) {
              // An earned reward also pushes back the continue screen and restarts the
              // interstitial counter; the swap counter keeps running.
              if (AppLovinAds* a = t->ads.Get()) a->continueAdsCounter = a->interstitialAdsCounter = 0;
              if (onAdsCompletedEvent) onAdsCompletedEvent();
              if (hub)
                hub->LogCompleteAds_AppLovin.Invoke(e.placement, t->Session(), itemId,
                                                    e.adInfo_AppLovin.value_or(AdInfo{}));
            }
          },
          [self, onErrorEvent](const std::exception_ptr& error) {
            std::string message = Rx::ErrorMessage(error);
            Debug::LogError("Ads Error: ", message);
            // Called before the manager is looked up, so the caller hears of the failure even if
            // the manager is gone by then.
            if (onErrorEvent) onErrorEvent();
            AdsTriggerManager* t = self.Get();
            if (t && message == ErrorMessageAppLovin::NO_ADS) t->ShowNoAdsPanel();
          },
          [] {})
      .AddTo(this);
}

void AdsTriggerManager::RegisterResource() { Resources::Register(RESOURCE, &AdsTriggerManager::Build); }

GameObject* AdsTriggerManager::Build() {
  auto* g = GameObject::Create("AdsTriggerManager");
  g->AddComponent<AdsTriggerManager>();
  return g;
}

}  // namespace Thumperoo
