#include "game/analytics/TrackingManager.h"

#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"

namespace Thumperoo {

using namespace Engine;

void TrackingManager::Awake() {
  LogShowAds_AppLovin.AddListener([this](std::string placement, std::string sessionId, std::string weapon) {
    Record("LogShowAds_AppLovin " + placement + " " + sessionId + " " + weapon);
  });
  LogCompleteAds_AppLovin.AddListener(
      [this](std::string placement, std::string sessionId, std::string weapon, AdInfo info) {
        Record("LogCompleteAds_AppLovin " + placement + " " + sessionId + " " + weapon + " " + info.networkName);
      });
  LogWeaponChange_AppLovin.AddListener([this](std::string before, std::string after, int count, int duration) {
    Record("LogWeaponChange_AppLovin " + before + " " + after + " " + std::to_string(count) + " " +
           std::to_string(duration));
  });
  LogCategoryChange.AddListener(
      [this](std::string before, std::string after) { Record("LogCategoryChange " + before + " " + after); });
}

void TrackingManager::Start() {
  session = Prefs::GetInt(SESSION_KEY, 0) + 1;
  Prefs::SetInt(SESSION_KEY, session);
  Prefs::Save();
}

void TrackingManager::Record(std::string line) {
  Debug::Log("[tracking] ", line);
  _recorded.push_back(std::move(line));
}

}  // namespace Thumperoo
