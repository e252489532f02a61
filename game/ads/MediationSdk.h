#pragma once
// Local stand-ins of the two outside ad SDKs the ad service drives: the mediation SDK
// (loads and shows banner, interstitial, rewarded and app-open ads, and reports each
// step as an event) and the ad network's header-bid SDK. Nothing here reaches a
// network: a "network" is simulated, off by default, and a shown ad is a card on the
// screen (AdCards) that the player closes. Settings say how the simulation behaves.
//
// Callbacks arrive on the main thread on a later frame than the call that caused them,
// as a real SDK's would.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "game/ads/AdsEvent.h"
#include "game/frame/Event.h"

namespace Thumperoo {

class AdCards;

enum class AdFormat { Interstitial, Rewarded, Banner, AppOpen };
constexpr int kAdFormatCount = 4;
// The SDK's name of a format, as ad information carries it: "INTER", "REWARDED", ...
const char* AdFormatName(AdFormat format);

// How the stand-ins behave. The app sets these from its command line; every run starts
// from these defaults, offline.
struct AdsStandInSettings {
  float initDelay = 0.3f;  // seconds of real time until the SDK reports it initialised
  bool neverReady = false;  // the SDK never initialises (a phone that cannot reach it)
  bool online = false;      // the simulated ad network answers bids and loads
  bool fill = true;         // a load that reaches the network brings an ad ("no fill" else)
  float loadDelay = 0.5f;   // seconds of real time a load takes
  int failLoads = 0;        // per format, this many loads fail with a network error first
  int hangLoads = 0;        // per format, this many loads never answer first
  bool displayFails = false;  // showing a full-screen ad fails
  bool reward = true;         // a rewarded ad watched to its end grants the reward
  float interstitialSeconds = 3;  // before an interstitial card can be closed
  float rewardedSeconds = 5;      // the length of a rewarded video
  float appOpenSeconds = 2;       // before an app-open card can be closed
  bool autoClose = false;         // cards close themselves once their time is up
  bool appOpen = true;            // app-open ads fill
  bool tablet = false;            // the device counts as a tablet (banner size)
  float bannerHeight = 120;       // the banner's height in canvas units (phone)
};

class MediationSdk : public Engine::MonoBehaviour {
 public:
  static inline AdsStandInSettings settings;

  // Made on first use on an object kept for the run, with its card canvas.
  static MediationSdk* Instance();
  // The SDK when it has been made; never makes one (for clean-ups).
  static MediationSdk* Existing();
  static bool NetworkReachable() { return settings.online; }

  struct FormatEvents {
    Event<std::string, AdInfo> Loaded;                           // unit, ad
    Event<std::string, AdError> LoadFailed;                      // unit, error
    Event<std::string, AdInfo> Displayed;                        // unit, ad
    Event<std::string, AdError, AdInfo> DisplayFailed;           // unit, error, ad
    Event<std::string, AdInfo> Hidden;                           // unit, ad (closed)
    Event<std::string, std::string, int, AdInfo> RewardReceived;  // unit, label, amount, ad
    Event<std::string, AdInfo> RevenuePaid;                      // unit, ad
  };
  FormatEvents& Events(AdFormat format) { return _events[static_cast<int>(format)]; }
  Event<> OnSdkInitializedEvent;

  void SetSdkKey(const std::string& key) { _sdkKey = key; }
  void SetUserId(const std::string& id) { _userId = id; }
  void InitializeSdk();
  bool IsInitialized() const { return _initialized; }
  bool IsTablet() const { return settings.tablet; }

  // Full-screen formats (and the banner's loads).
  void LoadAd(AdFormat format, const std::string& unit);
  bool IsAdReady(AdFormat format, const std::string& unit) const;
  std::optional<AdInfo> ReadyAd(AdFormat format, const std::string& unit) const;
  void ShowAd(AdFormat format, const std::string& unit, const std::string& placement);
  bool IsShowingFullScreen() const { return _showing.has_value(); }
  // The ad on screen, if any.
  std::optional<AdInfo> ShownAd() const;
  std::optional<AdFormat> ShownFormat() const;

  // The banner: created at the bottom centre, loaded at once and again every
  // "ad_refresh_seconds" (an extra parameter of its unit) while it exists.
  void CreateBanner(const std::string& unit);
  void SetBannerPlacement(const std::string& unit, const std::string& placement);
  void ShowBanner(const std::string& unit);
  void DestroyBanner(const std::string& unit);
  bool HasBanner(const std::string& unit) const;
  // The banner's on-screen height in canvas units; 0 while none is created.
  float GetBannerLayoutHeight(const std::string& unit) const;
  void SetExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
  void SetLocalExtraParameter(const std::string& unit, const std::string& key, const std::string& value);
  std::string ExtraParameter(const std::string& unit, const std::string& key) const;
  std::string LocalExtraParameter(const std::string& unit, const std::string& key) const;

  // Tests and scripts: the next loads of a format fail or never answer.
  void FailNextLoads(AdFormat format, int count) { _failLeft[static_cast<int>(format)] = count; }
  void HangNextLoads(AdFormat format, int count) { _hangLeft[static_cast<int>(format)] = count; }
  // How many loads of a format were issued this run.
  int LoadsIssued(AdFormat format) const { return _loadsIssued[static_cast<int>(format)]; }

  AdCards* Cards() const;

  // Runs fn after `seconds` of real time, on a later frame; the header-bid stand-in
  // answers through it too.
  void Post(float seconds, std::function<void()> fn);

 protected:
  void Update() override;

 private:
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    std::optional<AdInfo> ready;
    int request = 0;  // the latest load; an older one's answer is dropped
    std::map<std::string, std::string> extras, localExtras;
    bool banner = false;
    bool bannerShown = false;
    std::string bannerPlacement;
    int bannerLoads = 0;
    double nextRefresh = -1;
  };
  struct Pending {
    double due;
    int frame;
    std::function<void()> fn;
  };
  struct Showing {
    AdFormat format;
    std::string unit;
    AdInfo info;
  };
  void Answer(const std::string& unit, int request);
  void OnCardClosed();
  void OnCardRewarded();
  void BannerLoaded(const std::string& unit, const AdInfo& info);

  FormatEvents _events[kAdFormatCount];
  std::map<std::string, Unit> _units;
  std::vector<Pending> _pending;
  std::optional<Showing> _showing;
  int _failLeft[kAdFormatCount] = {};
  int _hangLeft[kAdFormatCount] = {};
  int _loadsIssued[kAdFormatCount] = {};
  int64_t _nextImpression = 0;
  bool _initialized = false;
  bool _initializing = false;
  std::string _sdkKey, _userId;
  Engine::Ref<AdCards> _cards;
};

// The ad network's SDK: asked for a header bid before a banner and before interstitial
// loads. A bid answers after a short delay, with a token when the simulated network is
// up and with an error otherwise.
class AdNetworkSdk {
 public:
  static void Initialize(const std::string& appKey);
  static void SetUseGeoLocation(bool use);
  static void SetMediator(const std::string& mediator);
  static void RequestBid(int width, int height, const std::string& slotId,
                         std::function<void(const std::string& response)> onSuccess,
                         std::function<void(const std::string& error)> onFailure);
  static bool IsInitialized();
};

}  // namespace Thumperoo
