/*
 * Turns hub events and app pauses into attribution event lines, and supplies the install id that
 * the conversion lookup needs. Start copies the settings, listens for pauses and runs
 * StartRoutine, which subscribes the senders to TrackingManager after one frame end and writes the
 * id into the hub after the next. FirebaseManager polls that hub field, so its lookup waits for
 * this step. The senders share the helper vector: each clears it, fills it in output order and
 * calls Send, so no suspension may come between filling and sending.
 */
#include "game/analytics/AppsFlyerManager.h"

#include <charconv>
#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/services/Container.h"
#include "engine/services/Prefs.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/TrackingManager.h"
#include "game/frame/AppLifecycle.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// std::to_chars writes the shortest text that reads back as the same double and adds no
// terminating zero, so the string's length comes from res.ptr. Infinity and NaN become "0".
std::string DecimalText(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// The install's id, made once and kept: a headless run draws it from its seed, so a
// replay reports the same id; a played game from the device's entropy.
std::string DeviceId() {
  std::string id = Prefs::GetString(AppsFlyerManager::DEVICE_ID_KEY);
  if (!id.empty()) return id;
  std::mt19937_64 gen(Application::options.headless ? Application::options.seed ^ 0x7468756d70ull
                                                     : std::random_device{}());
  // Both bounds have 19 digits, so the id has a fixed length with no padding; the upper one still
  // fits an unsigned 64-bit integer.
  std::uniform_int_distribution<uint64_t> digits(1000000000000000000ull, 9999999999999999999ull);
  id = std::to_string(digits(gen));
  Prefs::SetString(AppsFlyerManager::DEVICE_ID_KEY, id);
  return id;
}

}  // namespace

void AppsFlyerManager::Inject(Container& c) { tracking = c.TryResolve<TrackingManager>(); }

void AppsFlyerManager::Start() {
  devKey = settings.devKey;
  appID = settings.appID;
  Ref<AppsFlyerManager> self = this;
  // The listener looks the object up through a Ref at each call instead of holding a bare this.
  // The returned number is kept because OnDestroy needs it to remove the listener.
  _pauseListener = AppLifecycle::OnApplicationPause().AddListener([self](bool paused) {
    if (auto* a = self.Get()) a->OnPause(paused);
  });
  StartCoroutine(StartRoutine());
}

void AppsFlyerManager::OnDestroy() { AppLifecycle::OnApplicationPause().RemoveListener(_pauseListener); }

Routine AppsFlyerManager::StartRoutine() {
  // The stand-in SDK: pointed at its host, initialised with the key (never logged).
  Debug::Log("Attribution: host set, SDK initialised for ", appID);
  initialised = true;
  // Subscribing happens after this wait, so hub events raised before it ends do not reach these
  // senders.
  co_await WaitForEndOfFrame();
  started = true;
  Debug::Log("Attribution: started");
  // Covers the case where Inject found no hub in the container; with none in the scene either, the
  // subscriptions are skipped.
  if (!tracking) tracking = FindObjectOfType<TrackingManager>(true);
  if (TrackingManager* t = tracking.Get()) {
    Ref<AppsFlyerManager> self = this;
    t->LogShowAds_AppLovin.AddListener([self](std::string placement, std::string sessionId, std::string weapon) {
      if (auto* a = self.Get()) a->SendAdStart_AppLovin(placement, sessionId, weapon);
    });
    t->LogCompleteAds_AppLovin.AddListener(
        [self](std::string placement, std::string sessionId, std::string weapon, AdInfo info) {
          if (auto* a = self.Get()) a->SendAdCompleted_AppLovin(placement, sessionId, weapon, info);
        });
    t->LogWeaponChange_AppLovin.AddListener([self](std::string before, std::string after, int count, int duration) {
      if (auto* a = self.Get()) a->SendAdWeaponChange_AppLovin(before, after, count, duration);
    });
    t->LogCategoryChange.AddListener([self](std::string before, std::string after) {
      if (auto* a = self.Get()) a->SendCategoryChange(before, after);
    });
  }
  // Offline, the SDK's own conversion answer fails; the game uses its own lookup.
  onConversionDataFail("offline");
  co_await WaitForEndOfFrame();
  // The hub is looked up again because it may have gone during the wait. A non-blank id here is
  // what ends the polling loop in FirebaseManager::ConversionDataRoutine.
  if (TrackingManager* t = tracking.Get()) t->appsflyerId = GetAppsFlyerId();
}

std::string AppsFlyerManager::GetAppsFlyerId() const { return DeviceId(); }

void AppsFlyerManager::Send(const std::string& name) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Values are written as JSON strings, numbers included. A key added twice would keep its first
  // position and take the later value.
  for (auto& [k, v] : helper) params[k] = v;
  AnalyticsSink::LogEvent(AnalyticsSink::ATTRIBUTION, name, params);
}

void AppsFlyerManager::SendAdStart_AppLovin(const std::string& placement, const std::string& sessionId,
                                            const std::string& weaponId) {
  helper.clear();
  helper.emplace_back("af_ad_placement", placement);
  helper.emplace_back("af_session_id", sessionId);
  helper.emplace_back("af_weapon_id", weaponId);
  Send("af_ad_start");
}

void AppsFlyerManager::SendAdCompleted_AppLovin(const std::string& placement, const std::string& sessionId,
                                                const std::string& weaponId, const AdInfo& info) {
  helper.clear();
  helper.emplace_back("af_ad_placement", placement);
  helper.emplace_back("af_session_id", sessionId);
  helper.emplace_back("af_weapon_id", weaponId);
  helper.emplace_back("af_ad_revenue", DecimalText(info.revenue));
  helper.emplace_back("af_ad_network", info.networkName);
  helper.emplace_back("af_ad_unit", info.adFormat);  // the format, as this sink names it
  Send("af_ad_complete");
}

void AppsFlyerManager::SendAdWeaponChange_AppLovin(const std::string& idBefore, const std::string& id, int count,
                                                   int dur) {
  helper.clear();
  helper.emplace_back("af_weapon_before_id", idBefore);
  helper.emplace_back("af_weapon_after_id", id);
  helper.emplace_back("af_weapon_count", std::to_string(count));
  helper.emplace_back("af_weapon_duration", std::to_string(dur));
  Send("af_weapon_change");
}

void AppsFlyerManager::SendCategoryChange(const std::string& beforeCategory, const std::string& afterCategory) {
  helper.clear();
  helper.emplace_back("af_category_before_id", beforeCategory);
  helper.emplace_back("af_category_after_id", afterCategory);
  Send("af_category_change");
}

// Reports on entering the pause, not on resuming. The duration is time since startup cut to whole
// seconds, so 75.9 is sent as "75"; repeated pauses report growing totals, not separate spans.
void AppsFlyerManager::OnPause(bool paused) {
  if (!paused) return;
  helper.clear();
  helper.emplace_back("af_session_id", std::to_string(TrackingManager::session));
  helper.emplace_back("af_session_duration", std::to_string(static_cast<int>(Time::realtimeSinceStartup())));
  Send("af_session_result");
}

void AppsFlyerManager::onConversionDataSuccess(const std::string& conversionData) {
  Debug::Log("didReceiveConversionData: ", conversionData);
}
void AppsFlyerManager::onConversionDataFail(const std::string& error) {
  Debug::Log("didReceiveConversionDataWithError: ", error);
}
void AppsFlyerManager::onAppOpenAttribution(const std::string& attributionData) {
  Debug::Log("onAppOpenAttribution: ", attributionData);
}
void AppsFlyerManager::onAppOpenAttributionFailure(const std::string& error) {
  Debug::Log("onAppOpenAttributionFailure: ", error);
}

}  // namespace Thumperoo
