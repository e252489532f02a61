/*
 * Turns the SDK's global ad events into one stream per shown ad. Subscribing does the work: it
 * hooks the listeners and shows the ad, and the listeners then translate SDK events into OPENED,
 * COMPLETED, an error or the end. Full-screen streams remember the impression they show and ignore
 * events of other impressions, while the banner matches by unit id. Listeners hold the stream
 * weakly and the returned subscription holds it strongly, so the subscription is what keeps a
 * running stream alive. Handlers that end a stream remove its listeners before signalling the end.
 */
#include "game/ads/AppLovinStreams.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/core/Engine.h"
#include "game/ads/AdsLoadBase.h"
#include "game/ads/MediationSdk.h"

namespace Thumperoo {

using namespace Engine;
using Core::Ads::LoadAppLovinInterstitial;
using Core::Ads::LoadAppLovinRewardedVideo;

namespace {

// The fixed seed gives the same sequence of ids in each run. The first call also registers a reset
// callback, once, which seeds again and clears both latest ids, so a run after a reset repeats the
// sequence.
std::mt19937& IdGenerator() {
  static std::mt19937 gen(0x5eed1du);
  static const bool hooked = [] {
    Application::AddResetCallback([] {
      gen.seed(0x5eed1du);
      AppLovinInterstitial::LatestObservableId = 0;
      AppLovinRewared::LatestObservableId = 0;
    });
    return true;
  }();
  (void)hooked;
  return gen;
}

float Now() { return Time::realtimeSinceStartup(); }

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Opening events carry just a name and a placement; reward, duration and ad info are filled in for
// completion.
AdsEvent MakeEvent(const char* name, const std::string& placement, const std::string& reward = {}, int amount = 0,
               float duration = 0, std::optional<AdInfo> info = std::nullopt) {
  AdsEventAppLovin e;
  e.Initialized_AppLovin(name, placement, reward, amount, duration, std::move(info));
  return e;
}

}  // namespace

// The range starts at 1, so a drawn id never equals the 0 that a reset puts in LatestObservableId.
int32_t DrawObservableId() {
  std::uniform_int_distribution<int32_t> d(1, std::numeric_limits<int32_t>::max());
  return d(IdGenerator());
}

// ---- interstitial -----------------------------------------------------------------

std::shared_ptr<AppLovinInterstitial> AppLovinInterstitial::Create(std::string unit, std::string placement) {
  // The object must be owned by a shared_ptr, because Stream and OnSubscribe call
  // shared_from_this.
  auto s = std::make_shared<AppLovinInterstitial>();
  s->adUnitId_Interstitial = std::move(unit);
  s->placementName = std::move(placement);
  s->ObservableId = DrawObservableId();
  // Marks this stream as the newest; the Displayed handler compares against it.
  LatestObservableId = s->ObservableId;
  return s;
}

Observable<AdsEvent> AppLovinInterstitial::Stream() {
  std::shared_ptr<AppLovinInterstitial> self = shared_from_this();
  // The observable owns the stream object, and nothing is shown until someone subscribes.
  return Observable<AdsEvent>::Create([self](Observer<AdsEvent> o) { return self->OnSubscribe(o); });
}

// The order matters: listeners and cb are set before ShowAd, so events raised during that call
// already find them.
Subscription AppLovinInterstitial::OnSubscribe(Observer<AdsEvent> observer) {
  MediationSdk* sdk = MediationSdk::Instance();
  const std::string unit = adUnitId_Interstitial;
  // The next interstitial loads while this one shows.
  LoadAppLovinInterstitial::StartLoad(unit, true);
  auto& ev = sdk->Events(AdFormat::Interstitial);
  // A strong pointer here would let the SDK's listener lists keep the stream alive until
  // Unsubscribe.
  std::weak_ptr<AppLovinInterstitial> weak = shared_from_this();
  _listeners[0] = ev.LoadFailed.AddListener([weak](std::string, AdError error) {
    auto self = weak.lock();
    // A failed load of the next ad says nothing about the one on screen.
    if (!self || self->_shown) return;
    // Listeners go first, so whatever the observer does in response, such as starting another ad,
    // cannot reach this finished stream.
    self->Unsubscribe();
    self->cb.OnError(ErrorMessageAppLovin::From(error).ToJson());
  });
  _listeners[1] = ev.Hidden.AddListener([weak](std::string, AdInfo info) {
    auto self = weak.lock();
    // The event is shared by every interstitial: a stream showing impression 7 ignores the closing
    // of impression 8, and one that has shown nothing yet ignores both.
    if (!self || !self->_shown || info.impressionId != self->_shown) return;
    self->cb.OnNext(MakeEvent(AdsEvent::COMPLETED, self->placementName, {}, 0, Now() - self->startTime, info));
    LoadAppLovinInterstitial::StartLoad(self->adUnitId_Interstitial, true);
    self->Unsubscribe();
    self->cb.OnCompleted();
  });
  _listeners[2] = ev.DisplayFailed.AddListener([weak](std::string, AdError error, AdInfo info) {
    auto self = weak.lock();
    if (!self || !self->_shown || info.impressionId != self->_shown) return;
    // The ad never came on: the flow ends with the error instead of waiting for good.
    self->Unsubscribe();
    self->cb.OnError(ErrorMessageAppLovin::From(error, &info).ToJson());
  });
  _listeners[3] = ev.Displayed.AddListener([weak](std::string, AdInfo info) {
    auto self = weak.lock();
    if (!self || info.impressionId != self->_shown) return;
    // Just the newest stream asks for the next load. If stream A has id 12 and a later stream B
    // has id 40, the latest id is 40 and A's display starts nothing.
    if (self->ObservableId == LatestObservableId) LoadAppLovinInterstitial::StartLoad(self->adUnitId_Interstitial, true);
  });
  cb = observer;
  startTime = Now();
  // OPENED marks the start of the attempt and is sent before readiness is known, so an observer
  // can receive OPENED and then the NO_ADS error.
  observer.OnNext(MakeEvent(AdsEvent::OPENED, placementName));
  if (auto ready = sdk->ReadyAd(AdFormat::Interstitial, unit)) {
    // Set before ShowAd, because the handlers drop events whose impression does not match it.
    _shown = ready->impressionId;
    Debug::Log("Show interstitial: ", Lower(placementName));
    sdk->ShowAd(AdFormat::Interstitial, unit, Lower(placementName));
  } else {
    Unsubscribe();
    // Sent as the bare constant, not as JSON like the other errors, because AdsTriggerManager
    // compares the message with it to decide on the no-ads panel.
    observer.OnError(ErrorMessageAppLovin::NO_ADS);
  }
  // The listeners are weak, so this captured pointer keeps the stream alive while the subscription
  // exists; without it the handlers could find the stream gone while its ad is on screen.
  std::shared_ptr<AppLovinInterstitial> keep = shared_from_this();
  return Subscription::FromAction([keep] { keep->Unsubscribe(); });
}

// Can run twice, once from a handler and once when the subscription is disposed, so the ids are
// zeroed after removal. The slot order must match OnSubscribe.
void AppLovinInterstitial::Unsubscribe() {
  MediationSdk* sdk = MediationSdk::Existing();
  if (!sdk) return;
  auto& ev = sdk->Events(AdFormat::Interstitial);
  ev.LoadFailed.RemoveListener(_listeners[0]);
  ev.Hidden.RemoveListener(_listeners[1]);
  ev.DisplayFailed.RemoveListener(_listeners[2]);
  ev.Displayed.RemoveListener(_listeners[3]);
  std::fill(std::begin(_listeners), std::end(_listeners), 0);
}

// ---- rewarded ---------------------------------------------------------------------

std::shared_ptr<AppLovinRewared> AppLovinRewared::Create(std::string unit, std::string placement) {
  auto s = std::make_shared<AppLovinRewared>();
  s->adUnitId_Rewarded = std::move(unit);
  s->placementName = std::move(placement);
  s->ObservableId = DrawObservableId();
  // Rewarded streams keep their own latest id, so an interstitial made meanwhile does not affect
  // them.
  LatestObservableId = s->ObservableId;
  return s;
}

Observable<AdsEvent> AppLovinRewared::Stream() {
  std::shared_ptr<AppLovinRewared> self = shared_from_this();
  return Observable<AdsEvent>::Create([self](Observer<AdsEvent> o) { return self->OnSubscribe(o); });
}

// Differs from the interstitial in what counts as completion: the reward completes the stream, not
// the closing of the card.
Subscription AppLovinRewared::OnSubscribe(Observer<AdsEvent> observer) {
  MediationSdk* sdk = MediationSdk::Instance();
  const std::string unit = adUnitId_Rewarded;
  LoadAppLovinRewardedVideo::StartLoad(unit, true);
  cb = observer;
  startTime = Now();
  observer.OnNext(MakeEvent(AdsEvent::OPENED, placementName));
  auto& ev = sdk->Events(AdFormat::Rewarded);
  std::weak_ptr<AppLovinRewared> weak = shared_from_this();
  _listeners[0] = ev.RewardReceived.AddListener([weak](std::string, std::string label, int amount, AdInfo info) {
    auto self = weak.lock();
    // The reward belongs to the stream whose ad earned it, however many came after.
    if (!self || !self->_shown || info.impressionId != self->_shown) return;
    self->cb.OnNext(MakeEvent(AdsEvent::COMPLETED, self->placementName, label, amount, Now() - self->startTime, info));
    // With the listeners gone, the card's later Hidden event no longer reaches this stream, so it
    // does not end a second time.
    self->Unsubscribe();
    self->cb.OnCompleted();
  });
  _listeners[1] = ev.DisplayFailed.AddListener([weak](std::string, AdError error, AdInfo info) {
    auto self = weak.lock();
    if (!self || !self->_shown || info.impressionId != self->_shown) return;
    self->Unsubscribe();
    self->cb.OnError(ErrorMessageAppLovin::From(error, &info).ToJson());
  });
  _listeners[2] = ev.Hidden.AddListener([weak](std::string, AdInfo info) {
    auto self = weak.lock();
    if (!self || !self->_shown || info.impressionId != self->_shown) return;
    // Closed before the reward: the stream just ends.
    self->Unsubscribe();
    self->cb.OnCompleted();
  });
  _listeners[3] = ev.LoadFailed.AddListener([weak](std::string, AdError error) {
    auto self = weak.lock();
    // Once an ad is on screen, a failed load concerns the next one and must not end this stream.
    if (!self || self->_shown) return;
    self->Unsubscribe();
    self->cb.OnError(ErrorMessageAppLovin::From(error).ToJson());
  });
  _listeners[4] = ev.Displayed.AddListener([weak](std::string, AdInfo info) {
    auto self = weak.lock();
    if (!self || info.impressionId != self->_shown) return;
    if (self->ObservableId == LatestObservableId) LoadAppLovinRewardedVideo::StartLoad(self->adUnitId_Rewarded, true);
  });
  if (auto ready = sdk->ReadyAd(AdFormat::Rewarded, unit)) {
    // As with the interstitial, the impression has to be known before ShowAd, or the reward and
    // closing events would be ignored.
    _shown = ready->impressionId;
    Debug::Log("Show rewarded: ", Lower(placementName));
    sdk->ShowAd(AdFormat::Rewarded, unit, Lower(placementName));
  } else {
    Unsubscribe();
    observer.OnError(ErrorMessageAppLovin::NO_ADS);
  }
  std::shared_ptr<AppLovinRewared> keep = shared_from_this();
  return Subscription::FromAction([keep] { keep->Unsubscribe(); });
}

// Five slots, in the order OnSubscribe fills them; the fifth is the Displayed listener.
void AppLovinRewared::Unsubscribe() {
  MediationSdk* sdk = MediationSdk::Existing();
  if (!sdk) return;
  auto& ev = sdk->Events(AdFormat::Rewarded);
  ev.RewardReceived.RemoveListener(_listeners[0]);
  ev.DisplayFailed.RemoveListener(_listeners[1]);
  ev.Hidden.RemoveListener(_listeners[2]);
  ev.LoadFailed.RemoveListener(_listeners[3]);
  ev.Displayed.RemoveListener(_listeners[4]);
  std::fill(std::begin(_listeners), std::end(_listeners), 0);
}

// ---- banner -----------------------------------------------------------------------

std::shared_ptr<AppLovinBanner> AppLovinBanner::Create(std::string unit, std::string phoneSlot,
                                                       std::string tabletSlot) {
  auto s = std::make_shared<AppLovinBanner>();
  s->bannerAdUnitId = std::move(unit);
  s->amazonBannerId1 = std::move(phoneSlot);
  s->amazonBannerId2 = std::move(tabletSlot);
  return s;
}

Observable<AdsEvent> AppLovinBanner::Stream() {
  std::shared_ptr<AppLovinBanner> self = shared_from_this();
  return Observable<AdsEvent>::Create([self](Observer<AdsEvent> o) { return self->OnSubscribe(o); });
}

// Asks the ad network for a bid first and creates the banner when the answer comes, with the bid
// or with its error attached. The SDK's Loaded event then produces OPENED, and Advance later
// produces COMPLETED.
Subscription AppLovinBanner::OnSubscribe(Observer<AdsEvent> observer) {
  MediationSdk* sdk = MediationSdk::Instance();
  cb = observer;
  auto& ev = sdk->Events(AdFormat::Banner);
  std::weak_ptr<AppLovinBanner> weak = shared_from_this();
  _listeners[0] = ev.Loaded.AddListener([weak](std::string unit, AdInfo info) {
    auto self = weak.lock();
    if (!self || unit != self->bannerAdUnitId) return;
    self->adInfo = info;
    Debug::Log("OnBannerAdLoadedEvent");
    // Each load, a refresh included, restarts the clock and clears completed, so each one sends
    // OPENED and can earn its own COMPLETED.
    self->time = Time::realtimeSinceStartup();
    self->completed = false;
    self->cb.OnNext(MakeEvent(AdsEvent::OPENED, ""));
  });
  _listeners[1] = ev.LoadFailed.AddListener([weak](std::string unit, AdError error) {
    auto self = weak.lock();
    if (!self || unit != self->bannerAdUnitId) return;
    Debug::Log("OnBannerAdLoadFailedEvent");
    self->Unsubscribe();
    self->cb.OnError(ErrorMessageAppLovin::From(error).ToJson());
  });
  const bool tablet = sdk->IsTablet();
  // Size and slot are chosen together: 728 by 90 with the second slot on a tablet, 320 by 50 with
  // the first on a phone.
  AdNetworkSdk::RequestBid(
      tablet ? 728 : 320, tablet ? 90 : 50, tablet ? amazonBannerId2 : amazonBannerId1,
      [weak](const std::string& response) {
        auto self = weak.lock();
        // The bid can answer after the subscriber has gone; no banner is created then.
        if (!self || self->cb.IsDisposed()) return;
        // Attached before the banner is created, so that its first load can use the bid.
        MediationSdk::Instance()->SetLocalExtraParameter(self->bannerAdUnitId, "amazon_ad_response", response);
        self->CreateAndShow();
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self || self->cb.IsDisposed()) return;
        if (!MediationSdk::NetworkReachable()) {
          // Offline: end this stream, so the service tries again later and a banner comes
          // back with the network.
          self->Unsubscribe();
          AdError e;
          e.code = "NoNetwork";
          e.message = "No network connection";
          self->cb.OnError(ErrorMessageAppLovin::From(e).ToJson());
          return;
        }
        Debug::Log("Amazon_Banner_Error:", error);
        // The network is up and just the bid failed, so the banner is still created, with the
        // error passed on in place of a response.
        MediationSdk::Instance()->SetLocalExtraParameter(self->bannerAdUnitId, "amazon_ad_error", error);
        self->CreateAndShow();
      });
  std::shared_ptr<AppLovinBanner> keep = shared_from_this();
  return Subscription::FromAction([keep] { keep->Unsubscribe(); });
}

void AppLovinBanner::CreateAndShow() {
  MediationSdk* sdk = MediationSdk::Instance();
  sdk->CreateBanner(bannerAdUnitId);
  sdk->SetBannerPlacement(bannerAdUnitId, "MY_BANNER_PLACEMENT");
  sdk->ShowBanner(bannerAdUnitId);
}

// Uses real time since the load and ignores its argument. A banner loaded at 100 seconds does
// nothing at 107.9 and sends COMPLETED at 108 with a duration of 8; completed then blocks repeats
// until the next load.
void AppLovinBanner::Advance(float) {
  // adInfo is empty until the first load, so a banner still waiting for its bid or its ad sends
  // nothing.
  if (completed || !adInfo) return;
  float elapsed = static_cast<float>(Time::realtimeSinceStartup() - time);
  if (elapsed < 8.0f) return;
  completed = true;
  Debug::Log("OnBannerComplete");
  cb.OnNext(MakeEvent(AdsEvent::COMPLETED, "", {}, 0, elapsed, adInfo));
}

// Stops the SDK events but leaves the SDK's banner in place; after an error AppLovinAds destroys
// that itself.
void AppLovinBanner::Unsubscribe() {
  MediationSdk* sdk = MediationSdk::Existing();
  if (!sdk) return;
  auto& ev = sdk->Events(AdFormat::Banner);
  ev.Loaded.RemoveListener(_listeners[0]);
  ev.LoadFailed.RemoveListener(_listeners[1]);
  _listeners[0] = _listeners[1] = 0;
}

}  // namespace Thumperoo
