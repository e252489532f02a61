// The loaders of the full-screen units against the stand-in SDK, without a scene: the
// 20-s time-out, the back-off between retries and what resets it.
#include "game/ads/AdsLoadBase.h"
#include "game/ads/AppLovinAds.h"
#include "game/ads/MediationSdk.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;
using Core::Ads::LoadAppLovinRewardedVideo;

namespace {
const char* const kUnit = "9a8b7c6d5e4f3a21";
}

// Drives the rewarded loader by game time and counts its callbacks. The counters live in the
// fixture, so they add up over several calls of Start within one test.
class LoaderTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MediationSdk::settings.online = true;
    MediationSdk::settings.loadDelay = 0.1f;
    sdk = MediationSdk::Instance();
  }
  // The game time of each load the SDK is asked for, over `seconds`.
  // Loads issued before the call count from `seen`.
  std::vector<float> IssueTimes(float seconds, int seen) {
    // Loads already issued since `seen` was read are entered at the present time: with seen = 0
    // and one load issued by Start, the list begins with one entry. This keeps the first load in
    // the list, so the gaps can be measured from it.
    std::vector<float> times(static_cast<size_t>(sdk->LoadsIssued(AdFormat::Rewarded) - seen), Time::time);
    seen = sdk->LoadsIssued(AdFormat::Rewarded);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      // Catches up one by one, so several loads in the same frame each get an entry with the same
      // time.
      for (int n = sdk->LoadsIssued(AdFormat::Rewarded); seen < n; ++seen) times.push_back(Time::time);
    }
    return times;
  }
  MediationSdk* sdk = nullptr;
  int completed = 0, failed = 0;
  void Start() {
    LoadAppLovinRewardedVideo::StartLoad(
        kUnit, false, [this](const AdInfo&) { ++completed; }, [this](const std::optional<AdError>&) { ++failed; });
  }
};

// The checks straddle the deadline: at 19.8 s nothing has happened, at 20.2 s the time-out has
// fired. The retry goes out near 22.0 s and is answered 0.1 s later, before the check at 22.2 s.
TEST_F(LoaderTest, ALoadThatNeverAnswersTimesOutAfterTwentySecondsAndTheRetryTwoSecondsLaterLoads) {
  sdk->HangNextLoads(AdFormat::Rewarded, 1);
  Start();
  Seconds(19.8f);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(completed, 0);
  ASSERT_EQ(LoadAppLovinRewardedVideo::Instances().count(kUnit), 1u) << "pending: a second loader would be blocked";
  Seconds(0.4f);
  EXPECT_EQ(failed, 1) << "the time-out counts as a failure";
  EXPECT_TRUE(Log::Contains("LoadAppLovinRewardedVideo Load Timeout"));
  EXPECT_EQ(completed, 0);
  Seconds(2.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(sdk->IsAdReady(AdFormat::Rewarded, kUnit));
  EXPECT_EQ(LoadAppLovinRewardedVideo::Instances().count(kUnit), 0u);
  EXPECT_EQ(LoadAppLovinRewardedVideo::loadedAdInfos()[kUnit].adUnitId, kUnit);
  // Longer than the 20 s limit, so a timer left over from the successful load would have fired by
  // now.
  Seconds(25);
  EXPECT_EQ(failed, 1) << "no time-out is left running after the load";
}

TEST_F(LoaderTest, FailedLoadsWaitTwoFourAndEightSecondsAndASuccessStartsTheBackOffAfresh) {
  sdk->FailNextLoads(AdFormat::Rewarded, 3);
  // Read before Start, so that a load issued inside that call is still counted as new.
  int seen = sdk->LoadsIssued(AdFormat::Rewarded);
  Start();
  // Each failure takes 0.1 s to arrive, so the loads go out at about 0, 2.1, 6.2 and 14.3 s. The
  // last succeeds near 14.4 s, inside the 16 s window.
  std::vector<float> times = IssueTimes(16, seen);
  ASSERT_EQ(times.size(), 4u);
  const float waits[] = {2, 4, 8};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(times[i + 1] - times[i], 0.1f + waits[i], 0.05f) << "retry " << i + 1;  // the answer, then the wait
  EXPECT_EQ(failed, 3);
  EXPECT_EQ(completed, 1);

  // A new loader after the success: its first failure waits 2 s again.
  sdk->ShowAd(AdFormat::Rewarded, kUnit, "reward");  // the ad goes
  sdk->FailNextLoads(AdFormat::Rewarded, 1);
  Frames(2);
  seen = sdk->LoadsIssued(AdFormat::Rewarded);
  Start();
  // Had the earlier failures still counted, the retry would wait longer than this 3 s window and
  // only one load would be seen.
  times = IssueTimes(3, seen);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[1] - times[0], 2.1f, 0.05f);
}

TEST_F(LoaderTest, RetryWaitsDoubleUpToSixtyFourSeconds) {
  // Each pair is the retry number and its wait in seconds. The wait doubles up to the sixth retry
  // and then stays at 64; the fortieth shows that the cap also holds where plain doubling would
  // overflow an int.
  const int expected[][2] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 64}, {7, 64}, {40, 64}};
  for (auto& [retries, wait] : expected) EXPECT_EQ(LoadAppLovinRewardedVideo::RetryWait(retries), wait) << retries;
}

TEST_F(LoaderTest, ShowingAnInterstitialWhileNoneIsReadyStartsAFetchAndEndsWithNoAds) {
  MediationSdk::settings.initDelay = 0;
  auto* ads = GameObject::Create("ads")->AddComponent<AppLovinAds>();
  Frames(2);
  // Read after the component's first two frames, so loads it issued by then do not pass for the
  // fetch expected below.
  int before = sdk->LoadsIssued(AdFormat::Interstitial);
  std::vector<std::string> seen;
  std::string error;
  ads->ShowInterstitialAds("WeaponChange")
      .Subscribe([&](const AdsEvent& e) { seen.push_back(e.eventName + " " + e.placement); },
                 [&](const std::exception_ptr& e) { error = Rx::ErrorMessage(e); });
  // No frame runs between the subscription and these checks, so both the opened event and the
  // error must arrive during Subscribe itself.
  EXPECT_EQ(seen, (std::vector<std::string>{"ads_opened WeaponChange"}));
  EXPECT_EQ(error, "NoAds");
  // Leaves room for the 0.1 s load delay, so the ad fetched because of the failed show is ready by
  // the last check.
  Seconds(0.5f);
  EXPECT_GT(sdk->LoadsIssued(AdFormat::Interstitial), before) << "a fetch started";
  EXPECT_TRUE(ads->IsInterstitialAdsReady());
}
