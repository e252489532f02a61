#pragma once
// The analytics event hub: game code raises an event, every subscriber sends it to its
// own sink (a debug log line here; analytics and attribution subscribe later). Also the
// launch counter kept under "af_session".
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "game/frame/Event.h"

namespace Thumperoo {

struct AdInfo {
  std::string networkName;
  std::string adUnitId;
  std::string adFormat;
  double revenue = 0;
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

  // What the debug sink saw, oldest first: "LogCategoryChange guns cold".
  const std::vector<std::string>& Recorded() const { return _recorded; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Record(std::string line);
  std::vector<std::string> _recorded;
};

}  // namespace Thumperoo
