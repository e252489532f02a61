#pragma once
// The messages of an ad's stream: AdsEvent for "ads_opened" and "ads_completed", and
// ErrorMessageAppLovin, the text form of an ad error carried by the stream's error.
#include <cstdint>
#include <optional>
#include <string>

#include "game/analytics/TrackingManager.h"

namespace Thumperoo {

struct AdsEvent {
  static constexpr const char* OPENED = "ads_opened";
  static constexpr const char* COMPLETED = "ads_completed";

  std::string eventName;
  std::string placement;
  std::string rewardName;
  int32_t rewardAmount = 0;
  float duration = 0;
  std::optional<AdInfo> adInfo_AppLovin;

  void Initialized_AppLovin(std::string name, std::string place, std::string reward, int amount, float d,
                            std::optional<AdInfo> adInfo) {
    eventName = std::move(name);
    placement = std::move(place);
    rewardName = std::move(reward);
    rewardAmount = amount;
    duration = d;
    adInfo_AppLovin = std::move(adInfo);
  }
};

// The message the ad layer emits; the same fields and initialiser.
struct AdsEventAppLovin : AdsEvent {};

// An error of the mediation SDK as it reports one.
struct AdError {
  std::string code;  // the name of the SDK's error-code value, e.g. "NO_FILL"
  std::string message;
  std::string mediatedNetworkMessage;
  std::string adLoadFailureInfo;
  std::string waterfallName;
  std::string waterfallTestName;
  int64_t latencyMillis = 0;
};

struct ErrorMessageAppLovin {
  // The stream error of a show request made while no ad was ready.
  static constexpr const char* NO_ADS = "NoAds";

  std::string error_code;
  std::string mediaedNetwork;
  std::string message;
  std::string adLoadFailureInfo;
  std::string waterfallInfo_Name;
  std::string waterfallInfo_TestName;
  std::string waterfallInfo_LatencyMilis;

  // From an SDK error; a display failure takes its waterfall from the ad's information.
  static ErrorMessageAppLovin From(const AdError& error, const AdInfo* waterfall = nullptr);
  // {"error_code":...,"mediaedNetwork":...,...,"game_id":null}, keys in that order.
  std::string ToJson() const;
};

}  // namespace Thumperoo
