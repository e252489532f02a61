#pragma once
// Attribution: starts the attribution SDK (a local stand-in that keeps a device id for
// the install and delivers events to the local sink), hands its id to the hub so the
// conversion lookup can run, and sends the attribution events by listening to the hub.
#include <string>
#include <utility>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"

namespace Thumperoo {

class TrackingManager;
struct AdInfo;

struct AttributionSettings {
  std::string devKey = "ThumperooLocalDevKey22";  // 22 letters and digits
  std::string appID = "com.thumperoo.game";
  std::string host = "thumperoo.example";
};

class AppsFlyerManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static inline AttributionSettings settings;
  // Where the stand-in keeps the install's device id.
  static constexpr const char* DEVICE_ID_KEY = "attribution_device_id";

  std::string devKey;
  std::string appID;
  Engine::Ref<TrackingManager> tracking;
  // The parameters of the event being sent, in the order they are added.
  std::vector<std::pair<std::string, std::string>> helper;
  bool initialised = false;
  bool started = false;

  void Inject(Engine::Container& c) override;

  void SendAdStart_AppLovin(const std::string& placement, const std::string& sessionId, const std::string& weaponId);
  void SendAdCompleted_AppLovin(const std::string& placement, const std::string& sessionId,
                                const std::string& weaponId, const AdInfo& info);
  void SendAdWeaponChange_AppLovin(const std::string& idBefore, const std::string& id, int count, int dur);
  void SendCategoryChange(const std::string& beforeCategory, const std::string& afterCategory);
  std::string GetAppsFlyerId() const;

  // The SDK's conversion callbacks: they only write its log.
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine StartRoutine();
  void Send(const std::string& name);
  void OnPause(bool paused);
  int _pauseListener = 0;
};

}  // namespace Thumperoo
