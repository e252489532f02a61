/*
 * Supplies remote settings with built-in fallbacks, writes analytics events and runs the
 * conversion lookup. Start launches two coroutines: InitRoutine loads defaults, subscribes to the
 * hub and applies overrides, while ConversionDataRoutine waits for isInitialized and then for the
 * hub's attribution id. Values live as text in _values and are parsed on each read, so a bad value
 * falls back at the getter. Conversion results live in preferences: an answer is cleaned, stored
 * and then reported from there, and later runs report the stored values without asking again.
 */
#include "game/analytics/FirebaseManager.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Assets.h"
#include "engine/services/Container.h"
#include "engine/services/Device.h"
#include "engine/services/Files.h"
#include "engine/services/Json.h"
#include "engine/services/Prefs.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/TrackingManager.h"
#include "game/frame/AppLifecycle.h"

namespace Thumperoo {

using namespace Engine;
using Json = nlohmann::ordered_json;

namespace {

// Shared by Instance, Awake and OnDestroy. It is a Ref, so readers go through Get and test for
// null.
Ref<FirebaseManager> cached;

bool IsBlank(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isspace(c)) return false;
  return true;
}

// Decimal text of a double as short as reads back the same ("0.0125", "2").
std::string DecimalText(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// The whole text must be consumed: "30" and "1e2" pass, "30s" does not. Overflow such as "1e999"
// gives infinity and is refused too, so callers need to check only the sign.
std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A dotted version ("1.12.3") as its numbers; empty when it is not one.
std::vector<long> VersionParts(const std::string& text) {
  std::vector<long> parts;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    // An empty part is refused, as in "1..2", and so is one over 9 digits; nine digits stay below
    // the limit of a 32-bit long, so std::stol cannot throw for range.
    if (j == i || j - i > 9) return {};
    parts.push_back(std::stol(text.substr(i, j - i)));
    if (j == text.size()) break;
    if (text[j] != '.') return {};
    i = j + 1;
    // A trailing dot, as in "1.", would otherwise end the loop and pass as a version.
    if (i == text.size()) return {};
  }
  return parts;
}

// A JSON answer from outside, refused when it nests deeper than a flat object needs,
// so a hostile answer cannot build a structure that takes the stack to free.
Json ParseShallow(const std::string& text, int maxDepth) {
  bool tooDeep = false;
  // Members directly inside the top object are reported at depth 1. With a limit of 1, {"a":"x"}
  // passes, while the inner member of {"a":{"b":1}} arrives at depth 2 and sets the flag; from
  // then on the callback has the parser drop what it reads.
  Json::parser_callback_t limit = [&](int depth, Json::parse_event_t, Json&) {
    if (depth > maxDepth) tooDeep = true;
    return !tooDeep;
  };
  Json j = Json::parse(text, limit, false);
  // Dropping values can still leave a valid-looking remainder, so the result is replaced by a
  // discarded value, the same kind a syntax error yields. Callers test once for both.
  if (tooDeep) return Json(Json::value_t::discarded);
  return j;
}

// Maps a member of the lookup's answer to the preference key it is stored under.
// ConversionDataRoutine also uses the keys to tell whether an earlier answer exists.
const std::pair<const char*, const char*> kConversionMembers[] = {
    {"mediasource", FirebaseManager::KEY_MEDIA_SOURCE},
    {"campaign", FirebaseManager::KEY_CAMPAIGN},
    {"afsiteid", FirebaseManager::KEY_SITE},
    {"afcostvalue", FirebaseManager::KEY_CPI},
};

// Maps the same preference keys to the user property each is reported as; a key added above needs
// a row here to be reported.
const std::pair<const char*, const char*> kConversionProperties[] = {
    {FirebaseManager::KEY_MEDIA_SOURCE, "target_media_source"},
    {FirebaseManager::KEY_CAMPAIGN, "target_campaign_id"},
    {FirebaseManager::KEY_SITE, "target_site_id"},
    {FirebaseManager::KEY_CPI, "target_cpi"},
};

// The key is put into the request address without escaping, so letters and digits alone keep it
// from changing the address's structure.
bool IsAccessKey(const std::string& key) {
  if (key.size() != 20) return false;
  for (unsigned char c : key)
    if (!std::isalnum(c)) return false;
  return true;
}

}  // namespace

// A failed search caches null, so the next call searches again; a successful one is reused until
// the Ref no longer yields an object.
FirebaseManager* FirebaseManager::Instance() {
  if (auto* f = cached.Get()) return f;
  auto* f = FindObjectOfType<FirebaseManager>(true);
  cached = f;
  return f;
}

void FirebaseManager::Inject(Container& c) { tracking = c.TryResolve<TrackingManager>(); }

void FirebaseManager::Awake() {
  // The first instance keeps the slot; a second one does not replace it, and OnDestroy clears the
  // slot only for the instance that holds it.
  if (!cached) cached = this;
}

void FirebaseManager::OnDestroy() {
  if (cached.Get() == this) cached.Reset();
  AppLifecycle::OnApplicationPause().RemoveListener(_pauseListener);
  AppLifecycle::OnApplicationQuit().RemoveListener(_quitListener);
}

void FirebaseManager::Start() {
  if (isInitialized) return;
  Ref<FirebaseManager> self = this;
  _pauseListener = AppLifecycle::OnApplicationPause().AddListener([self](bool paused) {
    if (auto* f = self.Get()) f->OnPause(paused);
  });
  _quitListener = AppLifecycle::OnApplicationQuit().AddListener([self] {
    if (auto* f = self.Get()) f->OnQuit();
  });
  StartCoroutine(InitRoutine());
  StartCoroutine(ConversionDataRoutine());
}

Routine FirebaseManager::InitRoutine() {
  co_await NextFrame();  // the dependency check answers on a later frame
  if (!settings.dependenciesAvailable) {
    Debug::LogError("Remote config: dependencies unavailable; using built-in defaults");
    co_return;
  }
  // Defaults must be in place before isInitialized is set, because the getters and
  // ConversionDataRoutine take that flag as permission to go on. IsReady then lets OnPause report.
  SetDefaults();
  isInitialized = true;
  SubscribeSenders();
  IsReady = true;
  co_await WaitRealtime(settings.fetchDelay);
  // A failed fetch still goes on to activation, with the defaults.
  if (settings.fetchFails)
    Debug::LogWarning("Remote config: fetch failed; keeping defaults");
  else
    ApplyOverrides();
  Debug::Log("Test= ", GetValue("test_value"));
  // Set last, after overrides or a failed fetch, so code waiting on it, such as CheckForceUpdate,
  // reads the final values.
  configFetched = true;
}

void FirebaseManager::SetDefaults() {
  // emplace leaves an existing key alone, so a value put in earlier is not reset to its default.
  _values.emplace("banner_interval", "30");
  _values.emplace("continue_interval", "30");
  _values.emplace("swap_interval", "30");
  _values.emplace("items_ads_required", "{}");
  _values.emplace("force_update", "false");
  _values.emplace("store_link", settings.storeLink);
}

void FirebaseManager::ApplyOverrides() {
  // The server file goes first, so the local overrides file wins where both name a key.
  if (!settings.serverFile.empty()) ApplyFile(Assets::Resolve(settings.serverFile));
  std::string path = settings.overridesFile;
  if (path.empty()) {
    if (Prefs::Directory().empty()) return;
    path = Prefs::Directory() + "/remote_config.json";
  }
  ApplyFile(path);
}

// Values of a JSON object file. Only a regular file is read, and the open never waits
// (a FIFO there would hang the start).
bool FirebaseManager::ApplyFile(const std::string& path) {
  std::string text, why;
  switch (Files::ReadRegularFile(path, text, &why)) {
    case Files::ReadStatus::Missing:
      return false;  // no such file: the values so far stand
    case Files::ReadStatus::NotRegular:
    case Files::ReadStatus::Failed:
      Debug::LogError("Remote config overrides in ", path, " could not be read (", why, "); ignored");
      return false;
    case Files::ReadStatus::Ok:
      break;
  }
  return ApplyOverridesText(text, path);
}

// Strings as they stand, anything else as its JSON text. Parsed with the nesting limit:
// writing a value out recurses once a level.
bool FirebaseManager::ApplyOverridesText(const std::string& text, const std::string& source) {
  nlohmann::json j;
  std::string why;
  if (!Engine::Json::Parse(text, j, &why) || !j.is_object()) {
    Debug::LogError("Remote config overrides in ", source, " are not a JSON object (",
                    why.empty() ? "another kind of value" : why, "); ignored");
    return false;
  }
  // Reached only when the whole text has parsed, so a bad file changes nothing. Keys absent from
  // the file keep their earlier value. A JSON true is stored as "true" and 45 as "45", which the
  // getters parse back.
  for (auto& [key, value] : j.items()) _values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  Debug::Log("Remote config: ", j.size(), " values from ", source);
  return true;
}

void FirebaseManager::SubscribeSenders() {
  // Runs once, from InitRoutine. Without a hub at that point no sender is subscribed, though
  // direct calls to them still work.
  if (!tracking) tracking = FindObjectOfType<TrackingManager>(true);
  TrackingManager* t = tracking.Get();
  if (!t) return;
  Ref<FirebaseManager> self = this;
  t->LogShowAds_AppLovin.AddListener([self](std::string placement, std::string sessionId, std::string weapon) {
    if (auto* f = self.Get()) f->SendAdStart_AppLovin(placement, sessionId, weapon);
  });
  t->LogCompleteAds_AppLovin.AddListener(
      [self](std::string placement, std::string sessionId, std::string weapon, AdInfo info) {
        if (auto* f = self.Get()) f->SendAdCompleted_AppLovin(placement, sessionId, weapon, info);
      });
  t->LogWeaponChange_AppLovin.AddListener([self](std::string before, std::string after, int count, int duration) {
    if (auto* f = self.Get()) f->SendAdWeaponChange_AppLovin(before, after, count, duration);
  });
  t->LogCategoryChange.AddListener([self](std::string before, std::string after) {
    if (auto* f = self.Get()) f->SendCategoryChange(before, after);
  });
}

// ---- remote values ------------------------------------------------------------------

std::string FirebaseManager::GetValue(const std::string& key) const {
  // Uses find, not operator[], so asking for an unknown key gives an empty string and adds no
  // entry.
  auto it = _values.find(key);
  return it == _values.end() ? std::string() : it->second;
}

// Zero falls back to 30 here, whereas ReadInterval accepts zero as an interval. No initialisation
// check is needed: before the defaults are set the text is empty and does not parse.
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
  if (!isInitialized || !configFetched) return table;
  std::string text = GetValue("items_ads_required");
  if (text.empty()) return table;
  nlohmann::json j;
  // Set ahead of the checks so that each early return below reports a malformed table. Entries
  // read before the bad one stay in values: {"a":3,"b":"x"} leaves a at 3, so callers must check
  // status before using them.
  table.status = RemoteAdsTable::Status::Malformed;
  if (!Engine::Json::Parse(text, j) || !j.is_object()) return table;
  for (auto& [id, value] : j.items()) {
    // Each value goes through its text form, so "3" and 3 both count; anything that is
    // not a whole number fitting 32 bits rejects the whole table.
    std::string s = value.is_string() ? value.get<std::string>() : value.dump();
    if (s.empty()) return table;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number. Text such as "3.5" fails because parsing stops at the dot.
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
  if (!(v == "true" || v == "True" || v == "1")) return false;
  // A player already on the newest version cannot update any further: when the server
  // names that version, the demand holds only for older builds.
  std::vector<long> latest = VersionParts(GetValue("latest_version"));
  std::vector<long> running = VersionParts(Device::AppVersion());
  // If either version cannot be read there is nothing to compare, and the demand stands.
  if (latest.empty() || running.empty()) return true;
  size_t n = std::max(latest.size(), running.size());
  // Padding with zeros makes 1.2 equal to 1.2.0, so that build is not forced. Parts compare as
  // numbers: running 1.9 against latest 1.10 gives 9 < 10 and the update is demanded.
  latest.resize(n, 0);
  running.resize(n, 0);
  return std::lexicographical_compare(running.begin(), running.end(), latest.begin(), latest.end());
}

std::string FirebaseManager::GetStoreLink() const {
  if (!isInitialized) return settings.storeLink;
  std::string v = GetValue("store_link");
  // An empty remote value counts as unset, so the built-in link is used.
  return v.empty() ? settings.storeLink : v;
}

// ---- analytics senders --------------------------------------------------------------

void FirebaseManager::SendAdStart_AppLovin(const std::string& placement, const std::string& sessionId,
                                           const std::string& weaponId) {
  Json p;
  p["fb_ad_placement"] = placement;
  p["fb_session_id"] = sessionId;
  p["fb_weapon_id"] = weaponId;
  AnalyticsSink::LogEvent(AnalyticsSink::ANALYTICS, "fb_ad_start", p);
}

void FirebaseManager::SendAdCompleted_AppLovin(const std::string& placement, const std::string& sessionId,
                                               const std::string& weaponId, const AdInfo& info) {
  Json p;
  p["fb_ad_placement"] = placement;
  p["fb_session_id"] = sessionId;
  p["fb_weapon_id"] = weaponId;
  // Revenue goes out as text here, while SendAdImpressionRevenue sends a number. The ad unit below
  // is the unit id; the attribution event puts the ad format in its matching field.
  p["fb_ad_revenue"] = DecimalText(info.revenue);
  p["fb_ad_network"] = info.networkName;
  p["fb_ad_unit"] = info.adUnitId;
  AnalyticsSink::LogEvent(AnalyticsSink::ANALYTICS, "fb_ad_complete", p);
}

void FirebaseManager::SendAdWeaponChange_AppLovin(const std::string& beforeId, const std::string& afterId, int count,
                                                  int duration) {
  Json p;
  p["fb_weapon_before_id"] = beforeId;
  p["fb_weapon_after_id"] = afterId;
  p["fb_weapon_count"] = std::to_string(count);
  p["fb_weapon_duration"] = std::to_string(duration);
  AnalyticsSink::LogEvent(AnalyticsSink::ANALYTICS, "fb_weapon_change", p);
}

// Event and parameter names match those AppsFlyerManager sends for the same change, so the two
// lines differ only in their sink.
void FirebaseManager::SendCategoryChange(const std::string& beforeId, const std::string& afterId) {
  Json p;
  p["af_category_before_id"] = beforeId;
  p["af_category_after_id"] = afterId;
  AnalyticsSink::LogEvent(AnalyticsSink::ANALYTICS, "af_category_change", p);
}

void FirebaseManager::SendAdImpressionRevenue(const AdInfo& info) {
  Json p;
  p["ad_platform"] = AD_PLATFORM;
  p["ad_source"] = info.networkName;
  p["ad_unit_name"] = info.adUnitId;
  p["ad_format"] = info.adFormat;
  // JSON has no infinity or NaN, and the library would write them as null, so they are replaced by
  // zero to keep the field numeric.
  p["value"] = std::isfinite(info.revenue) ? info.revenue : 0.0;
  p["currency"] = "USD";
  AnalyticsSink::LogEvent(AnalyticsSink::ANALYTICS, "ad_impression_revenue", p);
}

void FirebaseManager::OnPause(bool paused) {
  // Resuming is ignored, and so is a pause that comes before InitRoutine has set IsReady.
  if (!paused || !IsReady) return;
  Json p;
  p["fb_session"] = TrackingManager::session;
  p["fb_session_duration"] = static_cast<int>(Time::realtimeSinceStartup());
  AnalyticsSink::LogEvent(AnalyticsSink::ANALYTICS, "fb_session_result", p);
}

void FirebaseManager::OnQuit() {
  Json p;
  p["fb_session"] = TrackingManager::session;
  // Keeps the fraction that OnPause cuts off: 75.9 seconds is 75 in a pause line and about 75.9
  // here, under the same event name.
  p["fb_session_duration"] = static_cast<double>(Time::realtimeSinceStartup());
  AnalyticsSink::LogEvent(AnalyticsSink::ANALYTICS, "fb_session_result", p);
}

// ---- conversion data ----------------------------------------------------------------

std::string FirebaseManager::SanitizeConversionValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value)
    if (c >= 0x20 && c != 0x7f) out.push_back(static_cast<char>(c));
  size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = out.find_last_not_of(' ');
  out = out.substr(b, e - b + 1);
  if (out.size() > MAX_CONVERSION_VALUE) {
    // The limit counts bytes. If a two-byte character straddles it, out[cut] is its second byte;
    // the loop steps back to the first and the resize drops both.
    size_t cut = MAX_CONVERSION_VALUE;
    // Back off continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

std::string FirebaseManager::Scrub(std::string text) {
  const std::string& key = settings.conversionAccessKey;
  // An empty key would match at each position and the loop below would not end.
  if (key.empty()) return text;
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) text.replace(at, key.size(), "***");
  return text;
}

Routine FirebaseManager::ConversionDataRoutine() {
  while (!isInitialized) co_await NextFrame();
  if (!tracking) tracking = FindObjectOfType<TrackingManager>(true);
  // The hub is fetched through the Ref on each pass because it can go away while this waits over
  // many frames.
  while (true) {
    TrackingManager* t = tracking.Get();
    if (!t) co_return;  // no hub: no attribution id will ever come
    if (!IsBlank(t->appsflyerId)) break;
    co_await NextFrame();
  }
  AnalyticsSink::SetUserProperty(AnalyticsSink::ANALYTICS, "device_model", Device::DeviceModel());
  bool stored = false;
  // One stored key is enough to count as an earlier answer, since an answer may hold only some of
  // the members.
  for (auto& [member, key] : kConversionMembers) stored = stored || Prefs::HasKey(key);
  if (stored) {
    SetConversionUserProperties();
    co_await NextFrame();
    co_return;
  }
  SendConversionRequest();
}

void FirebaseManager::SendConversionRequest() {
  const std::string& key = settings.conversionAccessKey;
  if (key.empty()) {
    Debug::Log("Conversion lookup: no access key set; skipped");
    return;
  }
  if (!IsAccessKey(key)) {
    Debug::LogError("Conversion lookup: the access key is not 20 letters and digits; skipped");
    return;
  }
  std::string url = settings.conversionEndpoint;
  // The prefix is 8 characters and is matched in lower case only; an address with nothing after it
  // is refused as well.
  if (url.rfind("https://", 0) != 0 || url.size() <= 8) {
    // The address carries the key: never over a connection anyone can read.
    Debug::LogError("Conversion lookup: the endpoint is not an https address; skipped");
    return;
  }
  auto at = url.find("{key}");
  if (at == std::string::npos) {
    Debug::LogError("Conversion lookup: the endpoint has no {key} place; skipped");
    return;
  }
  // Replaces the five characters of the first {key}. From here on url contains the access key and
  // must not be logged.
  url.replace(at, 5, key);
  Json body;
  body["fromclient"] = "yes";
  body["bundle_id"] = Device::AppIdentifier();
  TrackingManager* t = tracking.Get();
  body["appsflyer_id"] = t ? t->appsflyerId : std::string();
  // The answer may come after this object is gone, so the callback holds a Ref and drops the
  // answer if it no longer resolves.
  Ref<FirebaseManager> self = this;
  Device::WebClient().Post(url, body.dump(), [self](bool ok, int, const std::string& text) {
    if (auto* f = self.Get()) f->OnConversionAnswer(ok, text);
  });
}

void FirebaseManager::OnConversionAnswer(bool ok, const std::string& text) {
  if (!ok) {
    // The error text might quote the request address, which holds the key, so it is scrubbed
    // before logging.
    Debug::Log("Error====>", Scrub(text));
    return;
  }
  // Nothing is stored for an empty or "na" answer, so if no key was stored before, a later run
  // asks again.
  if (IsBlank(text) || text == "na") return;
  Json j = ParseShallow(text, 1);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogError("Conversion lookup: the answer is not a flat JSON object; nothing stored");
    return;
  }
  for (auto& [member, key] : kConversionMembers) {
    auto it = j.find(member);
    if (it == j.end() || !it->is_string()) continue;
    std::string v = SanitizeConversionValue(it->get<std::string>());
    // Empty results are not stored, because HasKey would then report an earlier answer and stop
    // later lookups.
    if (!v.empty()) Prefs::SetString(key, v);
  }
  Prefs::Save();
  SetConversionUserProperties();
}

void FirebaseManager::SetConversionUserProperties() {
  bool any = false;
  for (auto& [key, property] : kConversionProperties) {
    if (!Prefs::HasKey(key)) continue;
    // Cleaned again on reading, because a run that finds stored values comes here without passing
    // through OnConversionAnswer.
    std::string v = SanitizeConversionValue(Prefs::GetString(key));
    if (v.empty()) continue;
    AnalyticsSink::SetUserProperty(AnalyticsSink::ANALYTICS, property, v);
    any = true;
  }
  // Marks the player as non-organic only if at least one property above was sent; otherwise no
  // target_user line is written.
  if (any) AnalyticsSink::SetUserProperty(AnalyticsSink::ANALYTICS, "target_user", "non-organic");
}

}  // namespace Thumperoo
