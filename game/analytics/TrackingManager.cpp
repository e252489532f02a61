/*
 * Writes each event of the hub to the debug log and keeps a short form of it in memory. Awake
 * attaches one listener per event, and each builds two texts and hands them to Record, so an event
 * raised before Awake leaves no trace here. Start separately counts the launch in the preference
 * store and publishes the count in the static session.
 */
#include "game/analytics/TrackingManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"

namespace Thumperoo {

using namespace Engine;

void TrackingManager::Awake() {
  LogShowAds_AppLovin.AddListener([this](std::string placement, std::string sessionId, std::string weapon) {
    Record("LogShowAds_AppLovin " + placement + " " + sessionId + " " + weapon,
           "Ads Start (placement: " + placement + "_sessionId: " + sessionId + "_weaponId:" + weapon + " )");
  });
  // The network name goes into the short form only; the log line leaves it out.
  LogCompleteAds_AppLovin.AddListener(
      [this](std::string placement, std::string sessionId, std::string weapon, AdInfo info) {
        Record("LogCompleteAds_AppLovin " + placement + " " + sessionId + " " + weapon + " " + info.networkName,
               "Ads Complete (placement: " + placement + "_sessionId: " + sessionId + "_weaponId:" + weapon + " )");
      });
  LogWeaponChange_AppLovin.AddListener([this](std::string before, std::string after, int count, int duration) {
    std::string c = std::to_string(count), d = std::to_string(duration);
    Record("LogWeaponChange_AppLovin " + before + " " + after + " " + c + " " + d,
           "Weapon Change (beforeId: " + before + "_afterId: " + after + "_count:" + c + "_duration:" + d + " )");
  });
  LogCategoryChange.AddListener([this](std::string before, std::string after) {
    Record("LogCategoryChange " + before + " " + after,
           "Category Change (beforeId: " + before + "_afterId: " + after + " )");
  });
}

// A stored -5 is held at 0 and gives 1. A stored maximum is held one below it, so the count stays
// at the maximum on every later launch.
void TrackingManager::Start() {
  // A stored count outside 0..max-1 (edited or corrupt) is held there, so the launch
  // counter never wraps.
  session = std::clamp(Prefs::GetInt(SESSION_KEY, 0), 0, std::numeric_limits<int>::max() - 1) + 1;
  Prefs::SetInt(SESSION_KEY, session);
  Prefs::Save();
}

void TrackingManager::Record(std::string shortForm, const std::string& logLine) {
  Debug::Log(logLine);
  _recorded.push_back(std::move(shortForm));
}

}  // namespace Thumperoo
