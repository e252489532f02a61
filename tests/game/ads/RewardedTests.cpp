// Rewarded ads through the real bar: what counts towards an unlock and what does not,
// and two requests that overlap.
#include "tests/game/ads/AdsFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

namespace {

// The count of 2 on m16 is what the tests read back as the button's text when no view was
// credited.
std::vector<StuffEntry> LockedBar() {
  return {Item("ak47", "gun"), Item("m16", "gun", 2), Item("katana", "cold")};
}

}  // namespace

class RewardedTest : public AdsGameTest {
 protected:
  DataManager* data() { return ui()->dataManager; }
  // Reads the stored record rather than the button, so a test can check the count and the label
  // separately.
  int Watched() { return data()->GetStuffData("m16")->adsWatched; }
};

TEST_F(RewardedTest, ARewardedCardThatEndsWithoutItsRewardCountsNothing) {
  struct Case {
    const char* name;
    bool rewardGiven;
    bool closeAtOnce;
  };
  // Each case closes off one way to the reward: the first would get one but is closed early, the
  // second plays to its end but the network withholds it. The fixture is rebuilt by hand because
  // gtest does that once per test, and the event counts below are per case.
  for (Case c : {Case{"closed before the video ends", true, true}, Case{"the network gives no reward", false, false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AppLovinAds::settings.reward = c.rewardGiven;
    BootWithAds(LockedBar());
    TapControl(button("m16"));
    ASSERT_TRUE(CardUp());
    EXPECT_EQ(cards()->Title(), "Rewarded video");
    EXPECT_EQ(cards()->PlacementLine(), "Placement: weaponunlock");
    if (!c.closeAtOnce) {
      ASSERT_TRUE(RunUntil([] { return cards()->Remaining() <= 0; }, 5));
    }
    TapControl(cards()->CloseButton());
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(Watched(), 0);
    EXPECT_EQ(button("m16")->adsCountText->text, "2");
    // The start is reported because the card did come up; only the completion depends on the
    // reward.
    EXPECT_EQ(Events("fb_ad_start").size(), 1u);
    EXPECT_EQ(Events("fb_ad_complete").size(), 0u);
    EXPECT_FALSE(ui()->noAdsPanel->ActiveSelf());
  }
}

TEST_F(RewardedTest, WithNoFillATapOnALockedItemShowsTheNoAdsPanelAndCountsNothing) {
  // Fill goes off before Boot, so no ad loaded at startup can serve the tap.
  AppLovinAds::settings.fill = false;
  Boot(LockedBar());
  Seconds(6);  // the poll has tried
  EXPECT_FALSE(ads()->IsRewardedAdsReady());
  EXPECT_TRUE(Log::Contains("No fill"));
  TapControl(button("m16"));
  EXPECT_FALSE(CardUp());
  EXPECT_TRUE(ui()->noAdsPanel->ActiveSelf());
  EXPECT_TRUE(Log::Contains("Rewarded ads not ready"));
  EXPECT_EQ(Watched(), 0);
}

TEST_F(RewardedTest, ARewardedAdThatFailsToShowRunsTheErrorActionAndCountsNothing) {
  BootWithAds(LockedBar());
  // Set after the boot, so an ad is loaded and the failure comes at display. That is why the
  // no-ads panel must stay hidden at the end.
  AppLovinAds::settings.displayFails = true;
  int completed = 0, failed = 0;
  // Calls the trigger directly to count its callbacks. They capture locals by reference, so they
  // have to run before the test returns; the short wait gives the failure time to arrive.
  trigger()->ShowRewardedAds([&] { ++completed; }, [&] { ++failed; }, "WeaponUnlock");
  Seconds(0.2f);
  EXPECT_FALSE(CardUp());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(Log::Contains("AdDisplayFailed"));
  EXPECT_FALSE(ui()->noAdsPanel->ActiveSelf());
}

// A second request while the first video plays: whether or not the next ad has loaded
// meanwhile, the second fails on its own and the first still earns its reward, once.
TEST_F(RewardedTest, OverlappingRequestsNeverLoseTheRewardOfTheAdOnScreen) {
  struct Case {
    const char* name;
    float loadDelay;
    bool secondShowsPanel;
  };
  for (Case c : {Case{"the next ad is not loaded yet", 3.0f, true}, Case{"the next ad is loaded", 0.05f, false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    BootWithAds(LockedBar());
    // Changed after the boot, so it governs the next ad and not the one already loaded. At the 0.3
    // s check below a 3 s load is still pending, while a 0.05 s load is over.
    AppLovinAds::settings.loadDelay = c.loadDelay;
    // Long enough to overlap: the second request comes at about 0.3 s and is checked at about 0.4
    // s, with the first video still running.
    AppLovinAds::settings.rewardedSeconds = 1.0f;
    int firstDone = 0, firstFailed = 0, secondDone = 0, secondFailed = 0;
    trigger()->ShowRewardedAds([&] { ++firstDone; }, [&] { ++firstFailed; }, "WeaponUnlock");
    ASSERT_TRUE(CardUp());
    Seconds(0.3f);
    EXPECT_EQ(ads()->IsRewardedAdsReady(), !c.secondShowsPanel);
    trigger()->ShowRewardedAds([&] { ++secondDone; }, [&] { ++secondFailed; }, "WeaponUnlock");
    Seconds(0.1f);
    EXPECT_EQ(secondFailed, 1);
    EXPECT_EQ(ui()->noAdsPanel->ActiveSelf(), c.secondShowsPanel);
    ASSERT_TRUE(CardUp()) << "the first video plays on";
    ASSERT_TRUE(RunUntil([] { return cards()->Remaining() <= 0; }, 5));
    // The reward is due when the video ends, before the card is closed, so firstDone is checked
    // here and again after the close to show it is not paid twice.
    Frames(2);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(firstFailed, 0);
    TapControl(cards()->CloseButton());
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 0);
    EXPECT_EQ(Events("fb_ad_complete").size(), 1u);
  }
}
