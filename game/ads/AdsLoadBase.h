#pragma once
// The loader of one ad unit: issues the load, gives it 20 s, and retries a failure or a
// time-out after 2, 4, 8, 16, 32 and then 64 s, without limit, until an ad has loaded.
// The waits are game-time waits of the task helpers. A loader is a shared object: its
// time-outs and retries hold it only weakly, so once nobody keeps it, it is over.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/ads/AdsEvent.h"
#include "game/ads/MediationSdk.h"
#include "game/frame/Event.h"
#include "game/frame/Tasks.h"

namespace Thumperoo::Core::Ads {

template <class T1, class T2>
class AdsLoadBase : public std::enable_shared_from_this<AdsLoadBase<T1, T2>> {
 public:
  static constexpr int retryDelay = 2;
  static constexpr int maxRetryTimes = 6;
  static constexpr int timeoutTime = 20;

  using Completed = std::function<void(const T1&)>;
  using Failed = std::function<void(const std::optional<T2>&)>;

  virtual ~AdsLoadBase() { StopTimeouts(); }

  bool IsLoaded() const { return isLoaded; }
  bool IsLoading() const { return isLoading; }
  int RetryTimes() const { return retryTimes; }
  // Seconds the next retry waits after `retries` failures in a row.
  static int RetryWait(int retries) {
    return static_cast<int>(std::lround(std::pow(double(retryDelay), double(std::min(retries, maxRetryTimes)))));
  }

  std::vector<int> timeoutIds;
  Event<T1> onLoadCompleted;
  Event<std::optional<T2>> onLoadError;

  void RegisterListeners(Completed completed, Failed failed) {
    if (completed) onLoadCompleted.AddListener([completed](T1 info) { completed(info); });
    if (failed) onLoadError.AddListener([failed](std::optional<T2> error) { failed(error); });
  }

  void Load() {
    isLoaded = false;
    isLoading = true;
    AddLoadListeners();
    StartLoadApi();
    retryTimes = 0;
    StartTimeout();
  }

 protected:
  virtual void AddLoadListeners() = 0;
  virtual void RemoveLoadListeners() = 0;
  virtual void StartLoadApi() = 0;
  virtual void CancelLoadApi() {}
  virtual void OnLoadError(const std::string& adUnitId, const T2& error) {
    (void)adUnitId;
    Engine::Debug::LogWarning(ClassName(), " Load Error: ", Describe(error));
    StopTimeouts();
    auto keep = this->shared_from_this();
    onLoadError.Invoke(std::optional<T2>(error));
    Retry();
  }
  virtual void OnLoadCompleted(const std::string& adUnitId, const T1& adInfo) {
    (void)adUnitId;
    auto keep = this->shared_from_this();  // a listener may drop the last other hold
    StopTimeouts();
    RemoveLoadListeners();
    isLoaded = true;
    isLoading = false;
    ++_attempt;  // a retry still waiting has nothing left to do
    onLoadCompleted.Invoke(adInfo);
    onLoadCompleted.Clear();
    onLoadError.Clear();
    retryTimes = 0;
  }
  virtual std::optional<T2> GetTimeOutError() { return std::nullopt; }
  virtual const char* ClassName() const = 0;
  virtual std::string Describe(const T2& error) const = 0;

 private:
  void StartTimeout() {
    std::weak_ptr<AdsLoadBase> weak = this->shared_from_this();
    int id = CoroutineUtils::Timeout(timeoutTime, [weak](int timeoutId) {
      auto self = weak.lock();
      if (!self) return;
      std::erase(self->timeoutIds, timeoutId);
      Engine::Debug::LogWarning(self->ClassName(), " Load Timeout");
      if (self->isLoaded) return;
      self->onLoadError.Invoke(self->GetTimeOutError());
      self->Retry();
    });
    timeoutIds.push_back(id);
  }
  void StopTimeouts() {
    for (int id : timeoutIds) CoroutineUtils::StopTimeout(id);
    timeoutIds.clear();
  }
  void Retry() {
    ++retryTimes;
    int attempt = ++_attempt;
    std::weak_ptr<AdsLoadBase> weak = this->shared_from_this();
    CoroutineUtils::DelayWork(RetryWait(retryTimes), [weak, attempt] {
      auto self = weak.lock();
      // Only the latest retry runs, and none once an ad has come in meanwhile.
      if (!self || self->_attempt != attempt || self->isLoaded) return;
      self->CancelLoadApi();
      self->StartLoadApi();
      self->StartTimeout();
    });
  }

  bool isLoaded = false;
  bool isLoading = false;
  int retryTimes = 0;
  int _attempt = 0;
};

// What both full-screen loaders share: the pending loader per unit (a pending loader
// blocks a second one for its unit), the information of each unit's last load, and the
// listeners on the SDK's load events of their format.
template <class Derived, AdFormat Format>
class LoadFullScreenAd : public AdsLoadBase<AdInfo, AdError> {
 public:
  std::string adUnitId;

  explicit LoadFullScreenAd(std::string unit) : adUnitId(std::move(unit)) {}
  ~LoadFullScreenAd() override { Unhook(); }

  static std::map<std::string, std::shared_ptr<Derived>>& Instances();
  static std::map<std::string, AdInfo>& loadedAdInfos();
  // An ad already held answers at once (unless a fresh one is forced), a pending loader
  // takes the listeners, else a new loader starts.
  static void StartLoad(const std::string& adUnitId, bool forceLoad, Completed onLoadCompleted = nullptr,
                        Failed onLoadError = nullptr);

 protected:
  void AddLoadListeners() override;
  void RemoveLoadListeners() override { Unhook(); }
  std::optional<AdError> GetTimeOutError() override { return std::nullopt; }
  std::string Describe(const AdError& e) const override { return e.code + " " + e.message; }
  void IssueLoad() { MediationSdk::Instance()->LoadAd(Format, adUnitId); }

 private:
  void Unhook();
  int _loadedListener = 0, _failedListener = 0;
};

class LoadAppLovinInterstitial : public LoadFullScreenAd<LoadAppLovinInterstitial, AdFormat::Interstitial> {
 public:
  static inline bool isFirstLoadAmazon = false;
  // The ad network's interstitial slot (a setting).
  static inline std::string amazonInterstitialIdSetting = "2f6c1a44-8d1e-4a7b-9c35-6b0e5d7f1a23";

  std::string amazonInterstitialId;

  explicit LoadAppLovinInterstitial(std::string unit)
      : LoadFullScreenAd(std::move(unit)), amazonInterstitialId(amazonInterstitialIdSetting) {}

 protected:
  void StartLoadApi() override;
  const char* ClassName() const override { return "LoadAppLovinInterstitial"; }
};

class LoadAppLovinRewardedVideo : public LoadFullScreenAd<LoadAppLovinRewardedVideo, AdFormat::Rewarded> {
 public:
  explicit LoadAppLovinRewardedVideo(std::string unit) : LoadFullScreenAd(std::move(unit)) {}

 protected:
  void StartLoadApi() override { IssueLoad(); }
  const char* ClassName() const override { return "LoadAppLovinRewardedVideo"; }
};

}  // namespace Thumperoo::Core::Ads
