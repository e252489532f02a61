#include "engine/core/Engine.h"
#include "game/ads/AdsLoadBase.h"
#include "game/ads/MediationSdk.h"

namespace Thumperoo::Core::Ads {

using namespace Engine;

namespace {

template <class L>
struct Tables {
  std::map<std::string, std::shared_ptr<L>> instances;
  std::map<std::string, AdInfo> loaded;
};

template <class L>
Tables<L>& TablesOf() {
  // Kept for the whole run (never destroyed at exit, when the objects its loaders
  // unhook from are gone already); a test reset empties it.
  static Tables<L>& t = *new Tables<L>();
  static const bool hooked = [] {
    Application::AddResetCallback([] {
      t.instances.clear();
      t.loaded.clear();
      LoadAppLovinInterstitial::isFirstLoadAmazon = false;
    });
    return true;
  }();
  (void)hooked;
  return t;
}

// Both classes start a load the same way: an ad already held answers at once (unless a
// fresh one is forced), a pending loader takes the listeners, else a new loader starts.
template <class L>
void StartLoadOf(AdFormat format, const std::string& unit, bool forceLoad, typename L::Completed onCompleted,
                 typename L::Failed onError) {
  auto& tables = TablesOf<L>();
  MediationSdk* sdk = MediationSdk::Instance();
  if (!forceLoad && sdk->IsAdReady(format, unit)) {
    if (onCompleted) onCompleted(tables.loaded[unit]);
    return;
  }
  if (auto it = tables.instances.find(unit); it != tables.instances.end()) {
    it->second->RegisterListeners(std::move(onCompleted), std::move(onError));
    return;
  }
  auto loader = std::make_shared<L>(unit);
  loader->RegisterListeners(
      [unit](const AdInfo& info) {
        auto& t = TablesOf<L>();
        t.instances.erase(unit);
        t.loaded[unit] = info;
      },
      nullptr);
  loader->RegisterListeners(std::move(onCompleted), std::move(onError));
  tables.instances[unit] = loader;
  loader->Load();
}

}  // namespace

// ---- interstitial -------------------------------------------------------------------

std::map<std::string, std::shared_ptr<LoadAppLovinInterstitial>>& LoadAppLovinInterstitial::Instances() {
  return TablesOf<LoadAppLovinInterstitial>().instances;
}
std::map<std::string, AdInfo>& LoadAppLovinInterstitial::loadedAdInfos() {
  return TablesOf<LoadAppLovinInterstitial>().loaded;
}

void LoadAppLovinInterstitial::StartLoad(const std::string& adUnitId, bool forceLoad, Completed onLoadCompleted,
                                         Failed onLoadError) {
  StartLoadOf<LoadAppLovinInterstitial>(AdFormat::Interstitial, adUnitId, forceLoad, std::move(onLoadCompleted),
                                        std::move(onLoadError));
}

void LoadAppLovinInterstitial::AddLoadListeners() {
  RemoveLoadListeners();
  auto& events = MediationSdk::Instance()->Events(AdFormat::Interstitial);
  std::weak_ptr<LoadAppLovinInterstitial> weak =
      std::static_pointer_cast<LoadAppLovinInterstitial>(this->shared_from_this());
  _loadedListener = events.Loaded.AddListener([weak](std::string unit, AdInfo info) {
    if (auto self = weak.lock()) self->OnLoadCompleted(unit, info);
  });
  _failedListener = events.LoadFailed.AddListener([weak](std::string unit, AdError error) {
    if (auto self = weak.lock()) self->OnLoadError(unit, error);
  });
}

void LoadAppLovinInterstitial::RemoveLoadListeners() {
  MediationSdk* sdk = MediationSdk::Existing();
  if (sdk && _loadedListener) sdk->Events(AdFormat::Interstitial).Loaded.RemoveListener(_loadedListener);
  if (sdk && _failedListener) sdk->Events(AdFormat::Interstitial).LoadFailed.RemoveListener(_failedListener);
  _loadedListener = _failedListener = 0;
}

void LoadAppLovinInterstitial::IssueLoad() { MediationSdk::Instance()->LoadAd(AdFormat::Interstitial, adUnitId); }

void LoadAppLovinInterstitial::StartLoadApi() {
  Debug::Log("Interstitial_Amazon: ", isFirstLoadAmazon ? "True" : "False");
  if (isFirstLoadAmazon) {
    IssueLoad();
    return;
  }
  Debug::Log("LoadAmazonInterstitials_", isFirstLoadAmazon ? "True" : "False");
  std::weak_ptr<LoadAppLovinInterstitial> weak =
      std::static_pointer_cast<LoadAppLovinInterstitial>(this->shared_from_this());
  AdNetworkSdk::RequestBid(
      0, 0, amazonInterstitialId,
      [weak](const std::string& response) {
        auto self = weak.lock();
        if (!self) return;
        isFirstLoadAmazon = true;
        MediationSdk::Instance()->SetLocalExtraParameter(self->adUnitId, "amazon_ad_response", response);
        self->IssueLoad();
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self) return;
        isFirstLoadAmazon = false;
        if (!MediationSdk::NetworkReachable()) return;  // nothing issued: the time-out retries
        Debug::Log("LoadAmazonInterstitialsError_", error);
        MediationSdk::Instance()->SetLocalExtraParameter(self->adUnitId, "amazon_ad_error", error);
        self->IssueLoad();
      });
}

// ---- rewarded -----------------------------------------------------------------------

std::map<std::string, std::shared_ptr<LoadAppLovinRewardedVideo>>& LoadAppLovinRewardedVideo::Instances() {
  return TablesOf<LoadAppLovinRewardedVideo>().instances;
}
std::map<std::string, AdInfo>& LoadAppLovinRewardedVideo::loadedAdInfos() {
  return TablesOf<LoadAppLovinRewardedVideo>().loaded;
}

void LoadAppLovinRewardedVideo::StartLoad(const std::string& adUnitId, bool forceLoad, Completed onLoadCompleted,
                                          Failed onLoadError) {
  StartLoadOf<LoadAppLovinRewardedVideo>(AdFormat::Rewarded, adUnitId, forceLoad, std::move(onLoadCompleted),
                                         std::move(onLoadError));
}

void LoadAppLovinRewardedVideo::AddLoadListeners() {
  RemoveLoadListeners();
  auto& events = MediationSdk::Instance()->Events(AdFormat::Rewarded);
  std::weak_ptr<LoadAppLovinRewardedVideo> weak =
      std::static_pointer_cast<LoadAppLovinRewardedVideo>(this->shared_from_this());
  _loadedListener = events.Loaded.AddListener([weak](std::string unit, AdInfo info) {
    if (auto self = weak.lock()) self->OnLoadCompleted(unit, info);
  });
  _failedListener = events.LoadFailed.AddListener([weak](std::string unit, AdError error) {
    if (auto self = weak.lock()) self->OnLoadError(unit, error);
  });
}

void LoadAppLovinRewardedVideo::RemoveLoadListeners() {
  MediationSdk* sdk = MediationSdk::Existing();
  if (sdk && _loadedListener) sdk->Events(AdFormat::Rewarded).Loaded.RemoveListener(_loadedListener);
  if (sdk && _failedListener) sdk->Events(AdFormat::Rewarded).LoadFailed.RemoveListener(_failedListener);
  _loadedListener = _failedListener = 0;
}

void LoadAppLovinRewardedVideo::StartLoadApi() { MediationSdk::Instance()->LoadAd(AdFormat::Rewarded, adUnitId); }

}  // namespace Thumperoo::Core::Ads
