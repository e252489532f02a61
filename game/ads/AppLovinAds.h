#pragma once
// The project-wide ad service over the stand-in mediation and ad-network SDKs: keeps
// interstitial and rewarded ads preloaded (a 2-s poll and a loader per unit), offers
// one-shot streams for showing them, shows the banner and the app-open ad once the game
// scene is up, refreshes the banner at the remote period, counts the pacing time and
// forwards paid revenue to analytics.
//
// The banner: a failed banner (offline, no fill) is tried again after 2, 4, 8 ... 64 s
// of real time, so it comes back when the network does; a banner that loads resets the
// wait.
#include <memory>
#include <string>

#include "engine/async/Rx.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MediationSdk.h"
#include "game/frame/Event.h"

namespace Thumperoo {

class AppLovinBanner;

// The SDK key, the unit ids and the ad network's key and slots (settings).
struct AdsIdSettings {
  std::string appKey = "thumperoo-local-mediation-key-0123456789-abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQR";
  std::string bannerAdUnitId = "4f1d2c3b5a697e80";
  std::string adUnitId_Rewarded = "9a8b7c6d5e4f3a21";
  std::string adUnitId_Interstitial = "1b2c3d4e5f6a7b8c";
  std::string adOpenAppUnitId = "7e6d5c4b3a291807";
  std::string amazonApiKey = "c1e4f2a8-5b3d-4e9a-8f1c-2d7b6a5e4c3f";
  std::string amazonBannerId1 = "0d9e8f7a-6b5c-4d3e-9f2a-1b0c9d8e7f6a";  // phone
  std::string amazonBannerId2 = "5a4b3c2d-1e0f-4a9b-8c7d-6e5f4a3b2c1d";  // tablet
};

class AppLovinAds : public AdsManager {
 public:
  static inline AdsStandInSettings& settings = MediationSdk::settings;
  static inline AdsIdSettings ids;
  static constexpr const char* USER_ID = "USER_ID";
  static constexpr const char* DEFAULT_REWARD_PLACEMENT = "Reward";

  std::string APP_KEY;
  std::string bannerAdUnitId, adUnitId_Rewarded, adUnitId_Interstitial, adOpenAppUnitId;
  std::string amazonApiKey;
  bool isShowBanner = false;
  bool showOpenAds = false;
  std::shared_ptr<AppLovinBanner> banner;
  Event<> OnShowBanner;

  void Initialized() override;
  void OnPause(bool isPaused) override;
  void Tick() override;
  Engine::Observable<AdsEvent> ShowRewaredAds(const std::string& placement) override;
  Engine::Observable<AdsEvent> ShowInterstitialAds(const std::string& placement) override;
  // Makes a banner stream now, announces it and subscribes to it.
  void ShowBannerAds() override;
  bool IsInterstitialAdsReady() override;
  bool IsRewardedAdsReady() override;
  void RegisterEvents() override;

  float GetBannerHeight() const;
  void FetchInterstitialAds();
  void FetchRewardedAds();
  void ShowAppOpenAdsIfReady();
  // A full-screen ad covers the app: its touches are the ad's.
  bool IsShowingFullScreenAd() const;
  // Banner failures in a row, and the real time the next banner is due.
  int BannerFailures() const { return _bannerFailures; }
  double BannerRetryAt() const { return _bannerRetryAt; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Routine PollRoutine();
  Engine::Routine BannerRefreshRoutine();
  Engine::Routine FirstScreenRoutine();
  void OnSdkInitialized();
  int _pauseListener = 0;
  int _bannerFailures = 0;
  double _bannerRetryAt = 0;
  int _sdkListeners[8] = {};
};

}  // namespace Thumperoo
