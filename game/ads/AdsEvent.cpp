/*
 * Turns an SDK ad error into the flat text message carried by an ad stream's error, and writes
 * that message as JSON.
 */
#include "game/ads/AdsEvent.h"

#include <nlohmann/json.hpp>

namespace Thumperoo {

ErrorMessageAppLovin ErrorMessageAppLovin::From(const AdError& error, const AdInfo* waterfall) {
  ErrorMessageAppLovin m;
  m.error_code = error.code;
  m.mediaedNetwork = error.mediatedNetworkMessage;
  m.message = error.message;
  m.adLoadFailureInfo = error.adLoadFailureInfo;
  // All three waterfall fields come from one source: the ad's information when given, otherwise
  // the error itself.
  m.waterfallInfo_Name = waterfall ? waterfall->waterfallName : error.waterfallName;
  m.waterfallInfo_TestName = waterfall ? waterfall->waterfallTestName : error.waterfallTestName;
  m.waterfallInfo_LatencyMilis = std::to_string(waterfall ? waterfall->latencyMillis : error.latencyMillis);
  return m;
}

std::string ErrorMessageAppLovin::ToJson() const {
  nlohmann::ordered_json j;
  j["error_code"] = error_code;
  j["mediaedNetwork"] = mediaedNetwork;
  j["message"] = message;
  j["adLoadFailureInfo"] = adLoadFailureInfo;
  j["waterfallInfo_Name"] = waterfallInfo_Name;
  j["waterfallInfo_TestName"] = waterfallInfo_TestName;
  j["waterfallInfo_LatencyMilis"] = waterfallInfo_LatencyMilis;
  j["game_id"] = nullptr;
  // Compact, on one line. Network messages may hold invalid UTF-8; the replace handler substitutes
  // those bytes, where the default would throw.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Thumperoo
