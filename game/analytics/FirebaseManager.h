#pragma once
// Remote configuration with in-code defaults, behind a local stand-in of the remote
// service: the "fetch" reads an optional JSON file of overrides, after a simulated
// delay, and can be told to fail. Nothing here reaches the network.
#include <map>
#include <optional>
#include <string>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"

namespace Thumperoo {

class TrackingManager;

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
  std::string storeLink = "https://thumperoo.example/store";
};

class FirebaseManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static inline RemoteConfigSettings settings;

  static FirebaseManager* Instance();

  bool isInitialized = false;
  bool configFetched = false;
  bool IsReady = false;

  double GetBannerRefreshTime() const;
  double GetContinueAdInterval() const;
  double GetSwapAdInterval() const;
  RemoteAdsTable GetItemsAdsRequired() const;
  bool CanForceUpdate() const;
  std::string GetStoreLink() const;

  // The raw remote value (defaults merged with what was fetched); empty when absent.
  std::string GetValue(const std::string& key) const;
  // Test hook: what a successful fetch would bring.
  void SetRemoteValueForTests(const std::string& key, const std::string& value) { _values[key] = value; }

  void Inject(Engine::Container& c) override;
  TrackingManager* tracking = nullptr;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Routine InitRoutine();
  void SetDefaults();
  void ApplyOverrides();
  double ReadInterval(const char* key) const;
  std::map<std::string, std::string> _values;
};

}  // namespace Thumperoo
