#pragma once
// Remote configuration with in-code defaults, the analytics senders and the
// conversion-data lookup, behind local stand-ins of the outside services: the "fetch"
// reads an optional JSON file of overrides after a simulated delay (and can be told to
// fail), events and user properties go to the local sink (AnalyticsSink), and the
// conversion request goes through the engine's web client, which is offline unless a
// real one is installed. Nothing here reaches the network by itself.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"

namespace Thumperoo {

class TrackingManager;
struct AdInfo;

// The ads-required table as remote config delivers it: not there yet (keep waiting),
// malformed (give up), or a map from id to count.
struct RemoteAdsTable {
  enum class Status { NotReady, Ready, Malformed };
  Status status = Status::NotReady;
  std::map<std::string, int32_t> values;
};

// How the remote-config stand-in behaves; the app sets these from the command line.
struct RemoteConfigSettings {
  bool dependenciesAvailable = true;  // false: the SDK never initialises
  float fetchDelay = 0.5f;            // seconds of real time before the fetch completes
  bool fetchFails = false;            // the fetch ends without new values
  std::string overridesFile;          // JSON object of key -> value; empty: <data dir>/remote_config.json
  // What the stand-in "server" answers before those overrides: an asset file of the same
  // form (the windowed game uses config/remote_config.json); empty: nothing.
  std::string serverFile;
  std::string storeLink = "https://thumperoo.example/store";
  // The conversion endpoint. "{key}" in it is replaced by the access key, which must be
  // 20 letters and digits; the address must be https, since it carries the key. The key
  // comes from the environment (THUMPEROO_CONVERSION_KEY), is never logged, shown or
  // sent to analytics; without one the lookup is skipped.
  std::string conversionEndpoint = "https://conversion.thumperoo.example/v1/{key}/install";
  std::string conversionAccessKey;
};

class FirebaseManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static inline RemoteConfigSettings settings;
  // "ad_platform" of the revenue event: the mediation service's name.
  static constexpr const char* AD_PLATFORM = "local_mediation";
  // Conversion values kept in the preference store, and the user property each sets.
  static constexpr const char* KEY_MEDIA_SOURCE = "appsflyerMediaSource";
  static constexpr const char* KEY_CAMPAIGN = "appsflyerCampaignID";
  static constexpr const char* KEY_SITE = "appsflyerSiteID";
  static constexpr const char* KEY_CPI = "appsflyerCPI";
  // Longest conversion value kept; longer ones are cut at a character boundary.
  static constexpr size_t MAX_CONVERSION_VALUE = 100;

  static FirebaseManager* Instance();

  bool isInitialized = false;
  bool configFetched = false;
  bool IsReady = false;

  double GetBannerRefreshTime() const;
  double GetContinueAdInterval() const;
  double GetSwapAdInterval() const;
  // Not ready until the fetch has finished or failed, so the record's merge never takes
  // the built-in empty table for the remote one.
  RemoteAdsTable GetItemsAdsRequired() const;
  bool CanForceUpdate() const;
  std::string GetStoreLink() const;

  // The raw remote value (defaults merged with what was fetched); empty when absent.
  std::string GetValue(const std::string& key) const;
  // What a successful fetch brings: a JSON object of key -> value (a string value as it
  // stands, any other as its JSON text). False, with an error line, and nothing changed
  // when the text is not such an object. `source` names it in the log.
  bool ApplyOverridesText(const std::string& text, const std::string& source);
  // Test hook: what a successful fetch would bring.
  void SetRemoteValueForTests(const std::string& key, const std::string& value) { _values[key] = value; }

  // Analytics senders (subscribed to the hub once the SDKs are up).
  void SendAdStart_AppLovin(const std::string& placement, const std::string& sessionId, const std::string& weaponId);
  void SendAdCompleted_AppLovin(const std::string& placement, const std::string& sessionId,
                                const std::string& weaponId, const AdInfo& info);
  void SendAdWeaponChange_AppLovin(const std::string& beforeId, const std::string& afterId, int count, int duration);
  void SendCategoryChange(const std::string& beforeId, const std::string& afterId);
  // The ad service's paid-revenue report.
  void SendAdImpressionRevenue(const AdInfo& info);

  // A conversion value as it may be stored and reported: control characters dropped,
  // outer spaces trimmed, at most MAX_CONVERSION_VALUE bytes of whole characters.
  static std::string SanitizeConversionValue(const std::string& value);

  void Inject(Engine::Container& c) override;
  Engine::Ref<TrackingManager> tracking;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine InitRoutine();
  Engine::Routine ConversionDataRoutine();
  void SetDefaults();
  void ApplyOverrides();
  bool ApplyFile(const std::string& path);
  void SubscribeSenders();
  void SendConversionRequest();
  void OnConversionAnswer(bool ok, const std::string& text);
  void SetConversionUserProperties();
  void OnPause(bool paused);
  void OnQuit();
  double ReadInterval(const char* key) const;
  // Text with the access key blotted out, for anything that may be logged.
  static std::string Scrub(std::string text);
  std::map<std::string, std::string> _values;
  int _pauseListener = 0, _quitListener = 0;
};

}  // namespace Thumperoo
