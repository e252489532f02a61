#include "game/analytics/FirebaseManager.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/services/Container.h"
#include "engine/services/Prefs.h"
#include "game/analytics/TrackingManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {
Ref<FirebaseManager> cached;
}

FirebaseManager* FirebaseManager::Instance() {
  if (auto* f = cached.Get()) return f;
  auto* f = FindObjectOfType<FirebaseManager>(true);
  cached = f;
  return f;
}

void FirebaseManager::Inject(Container& c) { tracking = c.TryResolve<TrackingManager>(); }

void FirebaseManager::Awake() {
  if (!cached) cached = this;
}

void FirebaseManager::OnDestroy() {
  if (cached.Get() == this) cached.Reset();
}

void FirebaseManager::Start() { StartCoroutine(InitRoutine()); }

Routine FirebaseManager::InitRoutine() {
  co_await NextFrame();  // the dependency check answers on a later frame
  if (!settings.dependenciesAvailable) {
    Debug::LogWarning("Remote config: dependencies unavailable; using built-in defaults");
    co_return;
  }
  isInitialized = true;
  IsReady = true;
  SetDefaults();
  co_await WaitRealtime(settings.fetchDelay);
  if (settings.fetchFails) {
    Debug::LogWarning("Remote config: fetch failed; keeping defaults");
  } else {
    ApplyOverrides();
    auto test = _values.find("test_value");
    if (test != _values.end()) Debug::Log("Test= ", test->second);
  }
  configFetched = true;
}

void FirebaseManager::SetDefaults() {
  _values.emplace("banner_interval", "30");
  _values.emplace("continue_interval", "30");
  _values.emplace("swap_interval", "30");
  _values.emplace("items_ads_required", "{}");
  _values.emplace("force_update", "false");
  _values.emplace("store_link", settings.storeLink);
}

void FirebaseManager::ApplyOverrides() {
  std::string path = settings.overridesFile;
  if (path.empty()) path = Prefs::Directory() + "/remote_config.json";
  std::ifstream in(path);
  if (!in) return;  // no overrides: the defaults stand
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogError("Remote config overrides in ", path, " are not a JSON object; ignored");
    return;
  }
  for (auto& [key, value] : j.items()) _values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  Debug::Log("Remote config: ", j.size(), " values from ", path);
}

std::string FirebaseManager::GetValue(const std::string& key) const {
  auto it = _values.find(key);
  return it == _values.end() ? std::string() : it->second;
}

static std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

double FirebaseManager::GetBannerRefreshTime() const {
  auto v = ParseNumber(GetValue("banner_interval"));
  return v && *v > 0 ? *v : 30.0;
}

double FirebaseManager::ReadInterval(const char* key) const {
  if (!isInitialized) return 30.0;
  auto v = ParseNumber(GetValue(key));
  // A value that is not a usable interval falls back to the built-in default.
  return v && *v >= 0 ? *v : 30.0;
}

double FirebaseManager::GetContinueAdInterval() const { return ReadInterval("continue_interval"); }
double FirebaseManager::GetSwapAdInterval() const { return ReadInterval("swap_interval"); }

RemoteAdsTable FirebaseManager::GetItemsAdsRequired() const {
  RemoteAdsTable table;
  if (!isInitialized) return table;
  std::string text = GetValue("items_ads_required");
  if (text.empty()) return table;
  auto j = nlohmann::json::parse(text, nullptr, false);
  table.status = RemoteAdsTable::Status::Malformed;
  if (j.is_discarded() || !j.is_object()) return table;
  for (auto& [id, value] : j.items()) {
    // Each value goes through its text form, so "3" and 3 both count; anything that is
    // not a whole number fitting 32 bits rejects the whole table.
    std::string s = value.is_string() ? value.get<std::string>() : value.dump();
    if (s.empty()) return table;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (!end || *end != '\0' || errno == ERANGE || n < std::numeric_limits<int32_t>::min() ||
        n > std::numeric_limits<int32_t>::max())
      return table;
    table.values[id] = static_cast<int32_t>(n);
  }
  table.status = RemoteAdsTable::Status::Ready;
  return table;
}

bool FirebaseManager::CanForceUpdate() const {
  if (!isInitialized) return false;
  std::string v = GetValue("force_update");
  return v == "true" || v == "True" || v == "1";
}

std::string FirebaseManager::GetStoreLink() const {
  if (!isInitialized) return settings.storeLink;
  std::string v = GetValue("store_link");
  return v.empty() ? settings.storeLink : v;
}

}  // namespace Thumperoo
