/*
 * Runs the ad service's life from start-up to teardown. Initialized hooks up the SDK events and
 * starts the SDK and the preload poll; the SDK's own ready event then starts the routines for the
 * banner refresh and the first app-open ad. Tick advances the pacing counters and keeps a banner
 * alive, making a new one when the last has failed and its wait is over. Showing an interstitial
 * or rewarded ad just builds a stream; the ad itself is asked for when somebody subscribes.
 */
#include "game/ads/AppLovinAds.h"

#include "engine/core/Engine.h"
#include "game/ads/AdsLoadBase.h"
#include "game/ads/AppLovinStreams.h"
#include "game/analytics/FirebaseManager.h"
#include "game/frame/AppLifecycle.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;
using Core::Ads::LoadAppLovinInterstitial;
using Core::Ads::LoadAppLovinRewardedVideo;

namespace {

// Revenue that arrives while there is no FirebaseManager is dropped, not queued.
void ReportRevenue(const AdInfo& info) {
  if (FirebaseManager* fb = FirebaseManager::Instance()) fb->SendAdImpressionRevenue(info);
}

}  // namespace

// The ids are copied here once, so a change to the static settings after Awake does not reach this
// object, apart from the two banner slots, which ShowBannerAds reads directly.
void AppLovinAds::Awake() {
  APP_KEY = ids.appKey;
  bannerAdUnitId = ids.bannerAdUnitId;
  adUnitId_Rewarded = ids.adUnitId_Rewarded;
  adUnitId_Interstitial = ids.adUnitId_Interstitial;
  adOpenAppUnitId = ids.adOpenAppUnitId;
  amazonApiKey = ids.amazonApiKey;
  Ref<AppLovinAds> self = this;
  _pauseListener = AppLifecycle::OnApplicationPause().AddListener([self](bool paused) {
    if (auto* a = self.Get()) a->OnPause(paused);
  });
}

void AppLovinAds::OnDestroy() {
  isReady = false;
  isShowBanner = false;
  AppLifecycle::OnApplicationPause().RemoveListener(_pauseListener);
  if (MediationSdk* sdk = MediationSdk::Existing()) {
    // Each slot belongs to one event: 0 SDK ready, 1 to 3 revenue of interstitial, rewarded and
    // banner, 4 and 5 app-open hidden and loaded. The order must match the places where the
    // listeners are added.
    sdk->OnSdkInitializedEvent.RemoveListener(_sdkListeners[0]);
    sdk->Events(AdFormat::Interstitial).RevenuePaid.RemoveListener(_sdkListeners[1]);
    sdk->Events(AdFormat::Rewarded).RevenuePaid.RemoveListener(_sdkListeners[2]);
    sdk->Events(AdFormat::Banner).RevenuePaid.RemoveListener(_sdkListeners[3]);
    sdk->Events(AdFormat::AppOpen).Hidden.RemoveListener(_sdkListeners[4]);
    sdk->Events(AdFormat::AppOpen).Loaded.RemoveListener(_sdkListeners[5]);
  }
}

void AppLovinAds::Initialized() {
  AdNetworkSdk::Initialize(amazonApiKey);
  AdNetworkSdk::SetUseGeoLocation(true);
  AdNetworkSdk::SetMediator("mediation");
  MediationSdk* sdk = MediationSdk::Instance();
  Ref<AppLovinAds> self = this;
  // The listeners are added before InitializeSdk, so the ready event is caught even if it is
  // raised during that call.
  _sdkListeners[0] = sdk->OnSdkInitializedEvent.AddListener([self] {
    if (auto* a = self.Get()) a->OnSdkInitialized();
  });
  auto revenue = [](std::string, AdInfo info) { ReportRevenue(info); };
  _sdkListeners[1] = sdk->Events(AdFormat::Interstitial).RevenuePaid.AddListener(revenue);
  _sdkListeners[2] = sdk->Events(AdFormat::Rewarded).RevenuePaid.AddListener(revenue);
  _sdkListeners[3] = sdk->Events(AdFormat::Banner).RevenuePaid.AddListener(revenue);
  sdk->SetSdkKey(APP_KEY);
  sdk->SetUserId(USER_ID);
  sdk->InitializeSdk();
  StartCoroutine(PollRoutine());
}

// The first fetch comes after 5 seconds and the next ones 2 seconds apart. A fetch returns at once
// when an ad is ready or a loader exists, so polling does not pile up loads.
Routine AppLovinAds::PollRoutine() {
  co_await Waits::Realtime(5);
  while (true) {
    FetchInterstitialAds();
    FetchRewardedAds();
    co_await Waits::Realtime(2);
  }
}

void AppLovinAds::OnSdkInitialized() {
  MediationSdk* sdk = MediationSdk::Instance();
  Ref<AppLovinAds> self = this;
  // Each app-open ad that closes starts the load of the next one.
  _sdkListeners[4] = sdk->Events(AdFormat::AppOpen).Hidden.AddListener([self](std::string, AdInfo) {
    if (auto* a = self.Get()) MediationSdk::Instance()->LoadAd(AdFormat::AppOpen, a->adOpenAppUnitId);
  });
  // FirstScreenRoutine waits for this flag, so the listener has to be in place before
  // ShowAppOpenAdsIfReady asks for the first load.
  _sdkListeners[5] = sdk->Events(AdFormat::AppOpen).Loaded.AddListener([self](std::string, AdInfo) {
    if (auto* a = self.Get()) a->showOpenAds = true;
  });
  StartCoroutine(BannerRefreshRoutine());
  ShowAppOpenAdsIfReady();
  StartCoroutine(FirstScreenRoutine());
  isReady = true;
}

// Waits frame by frame until the remote config has been fetched, since the refresh period comes
// from it. The period goes to the SDK as text: 30 becomes "30" and 22.5 becomes "22.5".
Routine AppLovinAds::BannerRefreshRoutine() {
  while (true) {
    FirebaseManager* fb = FirebaseManager::Instance();
    if (fb && fb->configFetched) break;
    co_await NextFrame();
  }
  FirebaseManager* fb = FirebaseManager::Instance();
  double seconds = fb ? fb->GetBannerRefreshTime() : 30.0;
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  MediationSdk::Instance()->SetExtraParameter(bannerAdUnitId, "ad_refresh_seconds", text);
  Debug::Log("Banner refresh time = ", text);
}

Routine AppLovinAds::FirstScreenRoutine() {
  while (true) {
    Scene active = SceneManager::GetActiveScene();
    if (active.isLoaded && active.name == GameDefine::GAME_SCENE) break;
    co_await NextFrame();
  }
  // From here on Tick may make banners. The app-open ad waits separately for its load, so a slow
  // one does not hold the banner back.
  isShowBanner = true;
  Debug::Log("First time show banner");
  while (!showOpenAds) co_await NextFrame();
  Debug::Log("First time show AOA");
  MediationSdk::Instance()->ShowAd(AdFormat::AppOpen, adOpenAppUnitId, "app_open");
}

void AppLovinAds::ShowAppOpenAdsIfReady() {
  MediationSdk* sdk = MediationSdk::Instance();
  if (!sdk->IsAdReady(AdFormat::AppOpen, adOpenAppUnitId)) {
    sdk->LoadAd(AdFormat::AppOpen, adOpenAppUnitId);
    return;
  }
  // The counter is in seconds since its last reset: at 3 a ready app-open ad is kept for later, at
  // 6 it is shown. This spaces it from an interstitial that has just ended.
  if (interstitialAdsCounter > 5) sdk->ShowAd(AdFormat::AppOpen, adOpenAppUnitId, "app_open");
}

void AppLovinAds::OnPause(bool isPaused) {
  Debug::Log("OnApplicationPause_", isPaused ? "True" : "False");
  // Acts on the return to the foreground, and not before the SDK is ready.
  if (!isPaused && isReady) ShowAppOpenAdsIfReady();
}

void AppLovinAds::Tick() {
  // Unscaled time keeps the pacing running while the game's time scale is zero.
  const float dt = Time::unscaledDeltaTime;
  continueAdsCounter += dt;
  interstitialAdsCounter += dt;
  swapAdsCounter += dt;
  if (!isShowBanner) return;
  // The retry time starts at 0, so the first banner is made on the first tick after isShowBanner
  // is set.
  if (banner)
    banner->Advance(dt);
  else if (Time::realtimeSinceStartup() >= _bannerRetryAt)
    ShowBannerAds();
}

void AppLovinAds::ShowBannerAds() {
  banner = AppLovinBanner::Create(bannerAdUnitId, ids.amazonBannerId1, ids.amazonBannerId2);
  // Lets the error handler tell which banner failed without keeping that banner alive.
  std::weak_ptr<AppLovinBanner> stream = banner;
  OnShowBanner.Invoke();
  Ref<AppLovinAds> self = this;
  banner->Stream()
      .Subscribe(
          [self](const AdsEvent& e) {
            // A banner on screen: the next failure starts the back-off from the shortest wait.
            if (auto* a = self.Get(); a && e.eventName == AdsEvent::OPENED) a->_bannerFailures = 0;
          },
          [self, stream](const std::exception_ptr& error) {
            AppLovinAds* a = self.Get();
            if (!a) return;
            Debug::Log("Banner: ", Rx::ErrorMessage(error));
            // An error from a banner that has since been replaced must not take down the current
            // one.
            if (a->banner != stream.lock()) return;
            a->banner.reset();
            if (MediationSdk* sdk = MediationSdk::Existing()) sdk->DestroyBanner(a->bannerAdUnitId);
            // Raised before the wait is worked out, so the first failure asks for the wait of
            // attempt 1. Dropping the banner above is what makes Tick look at the retry time.
            ++a->_bannerFailures;
            int wait = Core::Ads::AdsLoadBase<AdInfo, AdError>::RetryWait(a->_bannerFailures);
            a->_bannerRetryAt = Time::realtimeSinceStartup() + wait;
          })
      .AddTo(this);
}

float AppLovinAds::GetBannerHeight() const {
  MediationSdk* sdk = MediationSdk::Existing();
  return sdk ? sdk->GetBannerLayoutHeight(bannerAdUnitId) : 0;
}

bool AppLovinAds::IsInterstitialAdsReady() {
  return MediationSdk::Instance()->IsAdReady(AdFormat::Interstitial, adUnitId_Interstitial);
}

bool AppLovinAds::IsRewardedAdsReady() {
  return MediationSdk::Instance()->IsAdReady(AdFormat::Rewarded, adUnitId_Rewarded);
}

bool AppLovinAds::IsShowingFullScreenAd() const {
  MediationSdk* sdk = MediationSdk::Existing();
  return sdk && sdk->IsShowingFullScreen();
}

void AppLovinAds::FetchInterstitialAds() {
  // A load is started just when nothing is ready and no loader is registered for this unit.
  if (IsInterstitialAdsReady()) return;
  if (LoadAppLovinInterstitial::Instances().count(adUnitId_Interstitial)) return;
  LoadAppLovinInterstitial::StartLoad(adUnitId_Interstitial, false);
}

void AppLovinAds::FetchRewardedAds() {
  if (IsRewardedAdsReady()) return;
  if (LoadAppLovinRewardedVideo::Instances().count(adUnitId_Rewarded)) return;
  LoadAppLovinRewardedVideo::StartLoad(adUnitId_Rewarded, false);
}

Observable<AdsEvent> AppLovinAds::ShowInterstitialAds(const std::string& placement) {
  // The stream is returned even when no ad is ready. If none has arrived by the time of
  // subscription, the stream ends with NO_ADS instead of waiting for this load.
  if (!IsInterstitialAdsReady()) FetchInterstitialAds();
  auto stream = AppLovinInterstitial::Create(adUnitId_Interstitial, placement);
  cb = stream->Stream();
  return cb;
}

Observable<AdsEvent> AppLovinAds::ShowRewaredAds(const std::string& placement) {
  if (!IsRewardedAdsReady()) FetchRewardedAds();
  // An empty placement is reported as "Reward".
  auto stream = AppLovinRewared::Create(adUnitId_Rewarded, placement.empty() ? DEFAULT_REWARD_PLACEMENT : placement);
  cb = stream->Stream();
  return cb;
}

void AppLovinAds::RegisterEvents() {}

}  // namespace Thumperoo
