#pragma once
// The ad service's streams: one per show request for interstitials and rewarded ads
// (opened, then completed and the end, or an error), and the banner's long-lived one.
// A stream reacts only to the callbacks about the ad it showed itself, so a second
// request made while an ad is up can neither end that ad's stream nor take its reward.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Rx.h"
#include "game/ads/AdsEvent.h"

namespace Thumperoo {

class AppLovinInterstitial : public std::enable_shared_from_this<AppLovinInterstitial> {
 public:
  static inline int32_t LatestObservableId = 0;

  Engine::Observer<AdsEvent> cb;
  std::string placementName;
  float startTime = 0;
  std::string adUnitId_Interstitial;
  int32_t ObservableId = 0;

  static std::shared_ptr<AppLovinInterstitial> Create(std::string unit, std::string placement);
  // Subscribing shows the ad.
  Engine::Observable<AdsEvent> Stream();

 private:
  Engine::Subscription OnSubscribe(Engine::Observer<AdsEvent> observer);
  void Unsubscribe();
  int64_t _shown = 0;  // the ad this stream put on screen
  int _listeners[4] = {};
};

class AppLovinRewared : public std::enable_shared_from_this<AppLovinRewared> {
 public:
  static inline int32_t LatestObservableId = 0;

  Engine::Observer<AdsEvent> cb;
  std::string placementName;
  float startTime = 0;
  std::string adUnitId_Rewarded;
  int32_t ObservableId = 0;

  static std::shared_ptr<AppLovinRewared> Create(std::string unit, std::string placement);
  Engine::Observable<AdsEvent> Stream();

 private:
  Engine::Subscription OnSubscribe(Engine::Observer<AdsEvent> observer);
  void Unsubscribe();
  int64_t _shown = 0;
  int _listeners[5] = {};
};

class AppLovinBanner : public std::enable_shared_from_this<AppLovinBanner> {
 public:
  Engine::Observer<AdsEvent> cb;
  bool completed = true;
  double time = 0;
  std::optional<AdInfo> adInfo;
  std::string bannerAdUnitId;
  std::string amazonBannerId1, amazonBannerId2;

  static std::shared_ptr<AppLovinBanner> Create(std::string unit, std::string phoneSlot, std::string tabletSlot);
  Engine::Observable<AdsEvent> Stream();
  // Once a frame: a banner on screen for 8 s counts as completed.
  void Advance(float unscaledDeltaTime);

 private:
  Engine::Subscription OnSubscribe(Engine::Observer<AdsEvent> observer);
  void CreateAndShow();
  void Unsubscribe();
  int _listeners[2] = {};
};

// Ids of the streams: drawn from a generator of their own, so showing an ad never
// changes what the game's seeded random numbers give.
int32_t DrawObservableId();

}  // namespace Thumperoo
