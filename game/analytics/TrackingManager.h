#pragma once
// The analytics event hub: game code raises an event, every subscriber sends it to its
// own sink (a debug log line here; the analytics and attribution services subscribe
// their senders once they have started). Also the launch counter kept under
// "af_session".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "game/frame/Event.h"

namespace Thumperoo {

// What the ad service says about one ad: who filled it, for which unit and format, what
// it earned, and the waterfall that served it. impressionId tells one loaded ad from
// another (0: no ad).
struct AdInfo {
  std::string networkName;
  std::string adUnitId;
  std::string adFormat;
  double revenue = 0;
  std::string placement;
  std::string waterfallName;
  std::string waterfallTestName;
  int64_t latencyMillis = 0;
  int64_t impressionId = 0;
};

class TrackingManager : public Engine::MonoBehaviour {
 public:
  static constexpr const char* SESSION_KEY = "af_session";
  static inline int session = 0;
  std::string appsflyerId;

  Event<std::string, std::string, std::string> LogShowAds_AppLovin;  // placement, sessionId, weaponId
  Event<std::string, std::string, std::string, AdInfo> LogCompleteAds_AppLovin;
  Event<std::string, std::string, int, int> LogWeaponChange_AppLovin;  // before, after, count, duration
  Event<std::string, std::string> LogCategoryChange;                   // before, after

  // What the debug sink saw, oldest first, in a short form for tests:
  // "LogCategoryChange guns cold".
  const std::vector<std::string>& Recorded() const { return _recorded; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Record(std::string shortForm, const std::string& logLine);
  std::vector<std::string> _recorded;
};

}  // namespace Thumperoo
