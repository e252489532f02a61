/*
 * Simulates ad loading, showing and header bids by queueing delayed callbacks and raising events
 * from them. A load goes from LoadAd through Post to Answer, which stores an ad in its unit or
 * raises LoadFailed. ShowAd moves that ad into the one full-screen slot shared by the formats, and
 * the card's callbacks later raise the reward and empty the slot. Banners skip both the store and
 * the slot: BannerLoaded draws them and sets their next reload. Update drives the queue and the
 * reloads, so nothing is answered unless it runs each frame.
 */
#include "game/ads/MediationSdk.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/ads/AdCards.h"

namespace Thumperoo {

using namespace Engine;

namespace {

Ref<MediationSdk> instance;

struct BidState {
  bool initialized = false;
  bool geo = false;
  std::string mediator;
};
// The reset hook is registered once, on first use, and puts the bid state back to its defaults, so
// an application reset leaves bidding uninitialised.
BidState& Bids() {
  static BidState s;
  static const bool hooked = [] {
    Application::AddResetCallback([] { s = {}; });
    return true;
  }();
  (void)hooked;
  return s;
}

double Now() { return Time::realtimeSinceStartup(); }

double RevenueOf(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return 0.0125;
    case AdFormat::Rewarded:
      return 0.0250;
    case AdFormat::Banner:
      return 0.0004;
    case AdFormat::AppOpen:
    default:
      return 0.0080;
  }
}

AdError Error(const char* code, const char* message) {
  AdError e;
  e.code = code;
  e.message = message;
  e.mediatedNetworkMessage = message;
  e.waterfallName = "Default Waterfall";
  e.waterfallTestName = "Control";
  // Seconds become whole milliseconds, rounded rather than cut: 0.5 s gives 500.
  e.latencyMillis = static_cast<int64_t>(std::lround(MediationSdk::settings.loadDelay * 1000));
  return e;
}

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::AppOpen:
    default:
      return "APPOPEN";
  }
}

MediationSdk* MediationSdk::Instance() {
  if (auto* s = instance.Get()) return s;
  auto* g = GameObject::Create("MediationSdk");
  SceneManager::DontDestroyOnLoad(g);
  auto* sdk = g->AddComponent<MediationSdk>();
  // The fail and hang counts are copied here, once. Changing those settings later has no effect on
  // an SDK already made; FailNextLoads and HangNextLoads do that. Other settings, such as online
  // or loadDelay, are read at each use.
  for (int f = 0; f < kAdFormatCount; ++f) {
    sdk->_failLeft[f] = settings.failLoads;
    sdk->_hangLeft[f] = settings.hangLoads;
  }
  sdk->_cards = AdCards::Build();
  instance = sdk;
  return sdk;
}

MediationSdk* MediationSdk::Existing() { return instance.Get(); }

AdCards* MediationSdk::Cards() const { return _cards.Get(); }

// The frame number is stored beside the due time because a delay of 0 is due at once: posted in
// frame 10, it still runs in frame 11 at the earliest. Negative delays count as 0.
void MediationSdk::Post(float seconds, std::function<void()> fn) {
  _pending.push_back({Now() + std::max(0.0f, seconds), Time::frameCount, std::move(fn)});
}

void MediationSdk::Update() {
  if (_pending.empty() && _units.empty()) return;
  const double now = Now();
  // Answers due now, in the order they were posted; what they post waits for a later frame.
  std::vector<Pending> due;
  // Due entries are moved out before any of them runs, since a callback may call Post and grow
  // _pending, which would invalidate this iterator.
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->frame < Time::frameCount && it->due <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) d.fn();
  // Banners reload at their refresh period while they exist.
  for (auto& [id, u] : _units)
    if (u.banner && u.nextRefresh >= 0 && now >= u.nextRefresh) {
      // Cleared before the load so that the following frames don't ask again while it is under
      // way; BannerLoaded sets the next time. The unit already exists, so LoadAd adds nothing to
      // the map being walked.
      u.nextRefresh = -1;
      LoadAd(AdFormat::Banner, id);
    }
}

// A repeated call does nothing, whether the first is finished or still pending. With neverReady
// the pending state is kept for good and the event is not raised.
void MediationSdk::InitializeSdk() {
  if (_initialized || _initializing) return;
  _initializing = true;
  if (settings.neverReady) {
    Debug::Log("Ads: SDK initialisation pending (never completes in this run)");
    return;
  }
  Post(settings.initDelay, [this] {
    // Set before the event so that its listeners already see IsInitialized() as true.
    _initialized = true;
    Debug::Log("Ads: SDK initialised");
    OnSdkInitializedEvent.Invoke();
  });
}

// ---- loads ----------------------------------------------------------------------------

void MediationSdk::LoadAd(AdFormat format, const std::string& unit) {
  Unit& u = _units[unit];
  u.format = format;
  // Numbers the loads of a unit so that only the latest is answered. If load 1 is waiting and load
  // 2 is issued, Answer(unit, 1) finds 2 here and returns without an event.
  int request = ++u.request;
  ++_loadsIssued[static_cast<int>(format)];
  int f = static_cast<int>(format);
  if (u.ready) {
    // Already loaded: the SDK answers with the ad it holds.
    AdInfo info = *u.ready;
    Post(0, [this, format, unit, info] { Events(format).Loaded.Invoke(unit, info); });
    return;
  }
  // The request number has already gone up, so a hanging load also silences an older one still
  // waiting.
  if (_hangLeft[f] > 0) {
    --_hangLeft[f];
    return;  // this request never answers; a later one supersedes it
  }
  Post(settings.loadDelay, [this, unit, request] { Answer(unit, request); });
}

// Decides a load's result when it is due, not when it was issued, so a change of settings in
// between counts.
void MediationSdk::Answer(const std::string& unit, int request) {
  auto it = _units.find(unit);
  if (it == _units.end() || it->second.request != request) return;
  // Listeners called below may add units; std::map keeps this reference valid, and units are not
  // erased in this code.
  Unit& u = it->second;
  const AdFormat format = u.format;
  const int f = static_cast<int>(format);
  std::optional<AdError> error;
  // Being offline is tested first and so uses up no planned failure. Online with _failLeft at 2,
  // two loads give NetworkError and the third goes on to the fill test.
  if (!settings.online)
    error = Error("NoNetwork", "No network connection");
  else if (_failLeft[f] > 0) {
    --_failLeft[f];
    error = Error("NetworkError", "The ad request failed");
  } else if (!settings.fill || (format == AdFormat::AppOpen && !settings.appOpen))
    error = Error("NoFill", "No fill");
  if (error) {
    Events(format).LoadFailed.Invoke(unit, *error);
    if (u.banner && settings.online) u.nextRefresh = -1;
    return;
  }
  AdInfo info;
  info.networkName = "Thumperoo Test Ads";
  info.adUnitId = unit;
  info.adFormat = AdFormatName(format);
  info.revenue = RevenueOf(format);
  info.waterfallName = "Default Waterfall";
  info.waterfallTestName = "Control";
  info.latencyMillis = static_cast<int64_t>(std::lround(settings.loadDelay * 1000));
  // Ids start at 1, so no loaded ad has 0, the value a stream's _shown starts with.
  info.impressionId = ++_nextImpression;
  if (format == AdFormat::Banner) {
    BannerLoaded(unit, info);
    return;
  }
  // Stored before the event so that a Loaded listener can show the ad straight away.
  u.ready = info;
  Events(format).Loaded.Invoke(unit, info);
}

// The lookup goes by unit alone; the format plays no part. Using find keeps a query from creating
// a unit.
bool MediationSdk::IsAdReady(AdFormat, const std::string& unit) const {
  auto it = _units.find(unit);
  return it != _units.end() && it->second.ready.has_value();
}

std::optional<AdInfo> MediationSdk::ReadyAd(AdFormat, const std::string& unit) const {
  auto it = _units.find(unit);
  if (it == _units.end()) return std::nullopt;
  return it->second.ready;
}

// ---- showing --------------------------------------------------------------------------

std::optional<AdInfo> MediationSdk::ShownAd() const {
  if (!_showing) return std::nullopt;
  return _showing->info;
}

std::optional<AdFormat> MediationSdk::ShownFormat() const {
  if (!_showing) return std::nullopt;
  return _showing->format;
}

void MediationSdk::ShowAd(AdFormat format, const std::string& unit, const std::string& placement) {
  Unit& u = _units[unit];
  u.format = format;
  // A refused show leaves the loaded ad in place for a later try. With none loaded, the event
  // carries a blank ad with only its unit and format filled in.
  if (_showing || !u.ready) {
    // Nothing is consumed: another ad covers the screen, or none is loaded.
    AdInfo info = u.ready.value_or(AdInfo{});
    info.adUnitId = unit;
    info.adFormat = AdFormatName(format);
    AdError e = _showing ? Error("FullscreenAdAlreadyShowing", "Another ad is on screen")
                         : Error("FullscreenAdNotReady", "No ad is loaded");
    Post(0, [this, format, unit, e, info] { Events(format).DisplayFailed.Invoke(unit, e, info); });
    return;
  }
  AdInfo info = *u.ready;
  // The ad is spent from here on, even when the display then fails, so the unit needs a new load
  // before the next show.
  u.ready.reset();
  info.placement = placement;
  if (settings.displayFails) {
    AdError e = Error("AdDisplayFailed", "The ad could not be shown");
    Post(0, [this, format, unit, e, info] { Events(format).DisplayFailed.Invoke(unit, e, info); });
    return;
  }
  // Filled at once, although Displayed comes a frame or more later, so a second ShowAd in between
  // is refused.
  _showing = Showing{format, unit, info};
  float seconds = format == AdFormat::Rewarded    ? settings.rewardedSeconds
                  : format == AdFormat::AppOpen ? settings.appOpenSeconds
                                                : settings.interstitialSeconds;
  // The card's callbacks hold this Ref and test it before use instead of relying on a bare
  // pointer.
  Ref<MediationSdk> self = this;
  if (AdCards* cards = Cards())
    cards->OpenFullScreen(
        format, placement, seconds,
        [self] {
          if (auto* s = self.Get()) s->OnCardRewarded();
        },
        [self] {
          if (auto* s = self.Get()) s->OnCardClosed();
        });
  Post(0, [this, format, unit, info] {
    Events(format).Displayed.Invoke(unit, info);
    Events(format).RevenuePaid.Invoke(unit, info);
  });
}

// Leaves the slot filled, as the ad is still up until OnCardClosed. With settings.reward off, no
// reward is raised but closing still raises Hidden.
void MediationSdk::OnCardRewarded() {
  if (!_showing || _showing->format != AdFormat::Rewarded || !settings.reward) return;
  Showing s = *_showing;
  Events(AdFormat::Rewarded).RewardReceived.Invoke(s.unit, "Reward", 1, s.info);
}

void MediationSdk::OnCardClosed() {
  if (!_showing) return;
  Showing s = *_showing;
  // Emptied before Hidden is raised, so a listener can show another ad at once; s keeps the data
  // the event needs. A second close finds no ad and does nothing.
  _showing.reset();
  Events(s.format).Hidden.Invoke(s.unit, s.info);
}

// ---- banner ---------------------------------------------------------------------------

void MediationSdk::CreateBanner(const std::string& unit) {
  Unit& u = _units[unit];
  u.format = AdFormat::Banner;
  u.banner = true;
  u.bannerShown = false;
  u.nextRefresh = -1;
  LoadAd(AdFormat::Banner, unit);
}

void MediationSdk::SetBannerPlacement(const std::string& unit, const std::string& placement) {
  _units[unit].bannerPlacement = placement;
}

void MediationSdk::ShowBanner(const std::string& unit) {
  Unit& u = _units[unit];
  // Remembered even when nothing has loaded yet: BannerLoaded then puts the strip up when the
  // first ad arrives.
  u.bannerShown = true;
  if (AdCards* cards = Cards(); cards && u.bannerLoads > 0)
    cards->ShowBanner(GetBannerLayoutHeight(unit), IsTablet(), u.bannerPlacement, u.bannerLoads);
}

void MediationSdk::DestroyBanner(const std::string& unit) {
  auto it = _units.find(unit);
  if (it == _units.end()) return;
  // The unit is kept, not erased. Erasing it would restart request at 0, and a late answer could
  // then match the number of a newly created banner's load.
  it->second.banner = false;
  it->second.bannerShown = false;
  it->second.nextRefresh = -1;
  ++it->second.request;  // a load under way for it is dropped
  if (AdCards* cards = Cards()) cards->HideBanner();
}

bool MediationSdk::HasBanner(const std::string& unit) const {
  auto it = _units.find(unit);
  return it != _units.end() && it->second.banner;
}

float MediationSdk::GetBannerLayoutHeight(const std::string& unit) const {
  // With the default height of 120, a phone gets 120 and a tablet 120 * 90 / 50 = 216.
  if (!HasBanner(unit)) return 0;
  // 50 of 320 on a phone, 90 of 728 on a tablet: the tablet's strip is taller.
  return settings.tablet ? settings.bannerHeight * 90.0f / 50.0f : settings.bannerHeight;
}

void MediationSdk::BannerLoaded(const std::string& unit, const AdInfo& info) {
  Unit& u = _units[unit];
  if (!u.banner) return;
  ++u.bannerLoads;
  Events(AdFormat::Banner).Loaded.Invoke(unit, info);
  Events(AdFormat::Banner).RevenuePaid.Invoke(unit, info);
  // Read after the listeners have run, so one that destroys the banner keeps the strip from being
  // drawn again.
  if (u.bannerShown)
    if (AdCards* cards = Cards())
      cards->ShowBanner(GetBannerLayoutHeight(unit), IsTablet(), u.bannerPlacement, u.bannerLoads);
  std::string refresh = ExtraParameter(unit, "ad_refresh_seconds");
  char* end = nullptr;
  // "30" reloads 30 s from now. Empty, non-numeric, zero, negative or infinite values leave
  // nextRefresh at -1, which means no reload.
  double seconds = refresh.empty() ? 0 : std::strtod(refresh.c_str(), &end);
  if (seconds > 0 && std::isfinite(seconds)) u.nextRefresh = Now() + seconds;
}

void MediationSdk::SetExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
  _units[unit].extras[key] = value;
}

void MediationSdk::SetLocalExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
  _units[unit].localExtras[key] = value;
}

// Gives an empty string for an unknown unit or key, and does not look in the local extras.
std::string MediationSdk::ExtraParameter(const std::string& unit, const std::string& key) const {
  auto it = _units.find(unit);
  if (it == _units.end()) return {};
  auto e = it->second.extras.find(key);
  return e == it->second.extras.end() ? std::string() : e->second;
}

std::string MediationSdk::LocalExtraParameter(const std::string& unit, const std::string& key) const {
  auto it = _units.find(unit);
  if (it == _units.end()) return {};
  auto e = it->second.localExtras.find(key);
  return e == it->second.localExtras.end() ? std::string() : e->second;
}

// ---- the ad network's header bids ---------------------------------------------------

void AdNetworkSdk::Initialize(const std::string&) { Bids().initialized = true; }
void AdNetworkSdk::SetUseGeoLocation(bool use) { Bids().geo = use; }
void AdNetworkSdk::SetMediator(const std::string& mediator) { Bids().mediator = mediator; }
bool AdNetworkSdk::IsInitialized() { return Bids().initialized; }

// Network and initialisation are checked when the answer is due, 0.2 s later, so Initialize may
// still come after the request. A 320 by 50 request for slot "a" yields "bid:a:320x50". Either
// callback may be empty.
void AdNetworkSdk::RequestBid(int width, int height, const std::string& slotId,
                              std::function<void(const std::string&)> onSuccess,
                              std::function<void(const std::string&)> onFailure) {
  std::string token = "bid:" + slotId + ":" + std::to_string(width) + "x" + std::to_string(height);
  MediationSdk::Instance()->Post(0.2f, [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure), token] {
    if (MediationSdk::NetworkReachable() && Bids().initialized) {
      if (onSuccess) onSuccess(token);
    } else if (onFailure) {
      onFailure(Bids().initialized ? "Network unreachable" : "Not initialised");
    }
  });
}

}  // namespace Thumperoo
