/*
 * Starts and tracks the loads of full-screen ads, with one table of pending loaders and one of
 * last results for each loader class. StartLoad answers from an ad already held, joins a pending
 * loader or creates a new one. The loader hooks itself to the SDK's events, and its success
 * listener takes it out of the pending table and records the result. The table entry is what keeps
 * a waiting loader alive, since the SDK listeners, bid callbacks, time-outs and retries hold it
 * only weakly.
 */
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
  // A static initialiser runs once, so each loader class registers its reset callback a single
  // time however often the tables are fetched.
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

}  // namespace

template <class Derived, AdFormat Format>
std::map<std::string, std::shared_ptr<Derived>>& LoadFullScreenAd<Derived, Format>::Instances() {
  return TablesOf<Derived>().instances;
}

template <class Derived, AdFormat Format>
std::map<std::string, AdInfo>& LoadFullScreenAd<Derived, Format>::loadedAdInfos() {
  return TablesOf<Derived>().loaded;
}

template <class Derived, AdFormat Format>
void LoadFullScreenAd<Derived, Format>::StartLoad(const std::string& unit, bool forceLoad, Completed onCompleted,
                                                  Failed onError) {
  auto& tables = TablesOf<Derived>();
  if (!forceLoad && MediationSdk::Instance()->IsAdReady(Format, unit)) {
    // If no load was recorded for this unit, the lookup inserts and passes a default AdInfo.
    if (onCompleted) onCompleted(tables.loaded[unit]);
    return;
  }
  if (auto it = tables.instances.find(unit); it != tables.instances.end()) {
    it->second->RegisterListeners(std::move(onCompleted), std::move(onError));
    return;
  }
  auto loader = std::make_shared<Derived>(unit);
  // Registered ahead of the caller's listeners as the loader's own bookkeeping. Erasing the entry
  // drops the table's hold; OnLoadCompleted keeps the loader alive until it returns. A failure
  // leaves the entry in place, as the same loader retries.
  loader->RegisterListeners(
      [unit](const AdInfo& info) {
        auto& t = TablesOf<Derived>();
        t.instances.erase(unit);
        t.loaded[unit] = info;
      },
      nullptr);
  loader->RegisterListeners(std::move(onCompleted), std::move(onError));
  // Stored before Load, so that a completion arriving during Load finds the entry to erase; stored
  // afterwards, a finished loader would go on blocking its unit.
  tables.instances[unit] = loader;
  loader->Load();
}

template <class Derived, AdFormat Format>
void LoadFullScreenAd<Derived, Format>::AddLoadListeners() {
  // Drops earlier hooks first, so a repeated Load does not leave the loader listening twice.
  Unhook();
  auto& events = MediationSdk::Instance()->Events(Format);
  std::weak_ptr<Derived> weak = std::static_pointer_cast<Derived>(this->shared_from_this());
  _loadedListener = events.Loaded.AddListener([weak](std::string unit, AdInfo info) {
    if (auto self = weak.lock()) self->OnLoadCompleted(unit, info);
  });
  _failedListener = events.LoadFailed.AddListener([weak](std::string unit, AdError error) {
    if (auto self = weak.lock()) self->OnLoadError(unit, error);
  });
}

template <class Derived, AdFormat Format>
void LoadFullScreenAd<Derived, Format>::Unhook() {
  // Also runs from the destructor, so it asks for an SDK that already exists and skips the removal
  // when there is none. An id of zero means no listener is held.
  MediationSdk* sdk = MediationSdk::Existing();
  if (sdk && _loadedListener) sdk->Events(Format).Loaded.RemoveListener(_loadedListener);
  if (sdk && _failedListener) sdk->Events(Format).LoadFailed.RemoveListener(_failedListener);
  _loadedListener = _failedListener = 0;
}

// The template's members are defined in this source file, so other files link against these two
// instantiations; another loader class needs its own line here.
template class LoadFullScreenAd<LoadAppLovinInterstitial, AdFormat::Interstitial>;
template class LoadFullScreenAd<LoadAppLovinRewardedVideo, AdFormat::Rewarded>;

// Asks the ad network for a bid first, until one has been answered; then straight loads.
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
        // The flag is static: one answered bid lets later loads of every interstitial unit skip
        // the bidding until a reset.
        isFirstLoadAmazon = true;
        MediationSdk::Instance()->SetLocalExtraParameter(self->adUnitId, "amazon_ad_response", response);
        self->IssueLoad();
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self) return;
        // Stays false, so the next StartLoadApi, a retry included, asks for a bid again.
        isFirstLoadAmazon = false;
        if (!MediationSdk::NetworkReachable()) return;  // nothing issued: the time-out retries
        Debug::Log("LoadAmazonInterstitialsError_", error);
        MediationSdk::Instance()->SetLocalExtraParameter(self->adUnitId, "amazon_ad_error", error);
        // A failed bid does not stop the ad: with the network reachable, the load goes out
        // carrying the error in place of a response.
        self->IssueLoad();
      });
}

}  // namespace Thumperoo::Core::Ads
