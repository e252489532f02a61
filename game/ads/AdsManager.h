#pragma once
// The base of the ad service: the pacing counters the ad trigger reads (real seconds,
// counted while the game is paused too), the stream of the last show request, and the
// operations an ad service offers. On its first frame it calls Initialized().
#include <string>

#include "engine/async/MonoBehaviour.h"
#include "engine/async/Rx.h"
#include "game/ads/AdsEvent.h"

namespace Thumperoo {

class IAds {
 public:
  virtual ~IAds() = default;
  virtual Engine::Observable<AdsEvent> ShowRewaredAds(const std::string& placement) = 0;
  virtual void ShowBannerAds() = 0;
  virtual Engine::Observable<AdsEvent> ShowInterstitialAds(const std::string& placement) = 0;
  virtual void RegisterEvents() = 0;
};

class AdsManager : public Engine::MonoBehaviour, public IAds {
 public:
  bool isReady = false;
  float continueAdsCounter = 0;
  float interstitialAdsCounter = 0;
  float swapAdsCounter = 0;
  Engine::Observable<AdsEvent> cb;

  virtual void Initialized() = 0;
  // The application went to the background (true) or came back (false).
  virtual void OnPause(bool isPaused) { (void)isPaused; }
  virtual void InterstitialReady() {}
  // The per-frame step.
  virtual void Tick() {}
  Engine::Observable<AdsEvent> ShowRewaredAds(const std::string& game_id) override {
    (void)game_id;
    return cb;
  }
  void ShowBannerAds() override {}
  Engine::Observable<AdsEvent> ShowInterstitialAds(const std::string& placement) override {
    (void)placement;
    return cb;
  }
  virtual bool IsInterstitialAdsReady() = 0;
  virtual bool IsRewardedAdsReady() = 0;
  void RegisterEvents() override {}

 protected:
  void Start() final { Initialized(); }
  void Update() override { Tick(); }
};

}  // namespace Thumperoo
