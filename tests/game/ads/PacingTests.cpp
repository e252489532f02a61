// When the game shows interstitials: the continue screen after its interval, the
// interstitial on an item swap after the swap interval, and what a rewarded ad does to
// both clocks. Everything goes through the real bar and the real screens.
#include "engine/render/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "game/analytics/TrackingManager.h"
#include "tests/game/ads/AdsFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

namespace {

// A point of the room well away from the bar and the corner controls.
const Vector2 kRoom{0.3f, 0.72f};

// Four guns on one page, so a swap is a single tap; the third waits for ads.
std::vector<StuffEntry> GunPage() {
  return {Item("ak47", "gun"), Item("beretta", "gun"), Item("musket", "gun"),
          Item("m16", "gun", 5)};
}

bool Recorded(const std::string& start) {
  for (auto& l : FindObjectOfType<TrackingManager>(true)->Recorded())
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

}  // namespace

using PacingTest = AdsGameTest;

TEST_F(PacingTest, TheContinueScreenWaitsForItsIntervalCoversTheGameAndItsButtonPlaysTheContinueAd) {
  BootWithAds();
  Remote("continue_interval", "8");
  AppLovinAds* a = ads();
  a->continueAdsCounter = 0;
  Seconds(7.5f);
  Tap(kRoom);
  EXPECT_FALSE(trigger()->ContinueScreenShown()) << "7.5 s of an 8 s interval";
  Seconds(0.6f);
  Tap(kRoom);
  ASSERT_TRUE(trigger()->ContinueScreenShown());
  EXPECT_TRUE(trigger()->waitingForInput);

  // It is drawn over the game and takes the touches meant for the bar.
  bool dimmed = false;
  UiDrawList list;
  Ui::BuildDrawList(list);
  for (const UiDrawCommand& c : list.commands)
    dimmed = dimmed || (c.sprite.empty() && c.color.a > 0.5f && c.rect.width >= Screen::width - 1);
  EXPECT_TRUE(dimmed) << "the screen dims the whole game";
  TapControl(button("katana"));
  EXPECT_EQ(registry()->CurrentStuffId(), "ak47") << "the bar is covered";

  TapControl(trigger()->continueButton.Get());
  EXPECT_FALSE(trigger()->ContinueScreenShown());
  EXPECT_FALSE(trigger()->waitingForInput);
  ASSERT_TRUE(CardUp());
  EXPECT_EQ(cards()->PlacementLine(), "Placement: continue");
  EXPECT_TRUE(Recorded("LogShowAds_AppLovin Continue 1 ak47"));
  CloseCard();
  EXPECT_FALSE(CardUp());
  EXPECT_TRUE(Recorded("LogCompleteAds_AppLovin Continue 1 ak47"));

  // The next screen waits a whole interval from the ad's end.
  Seconds(7.5f);
  Tap(kRoom);
  EXPECT_FALSE(trigger()->ContinueScreenShown());
  Seconds(0.6f);
  Tap(kRoom);
  EXPECT_TRUE(trigger()->ContinueScreenShown());
}

TEST_F(PacingTest, WithoutAReadyInterstitialTheContinueButtonRestartsBothClocks) {
  AppLovinAds::settings.fill = false;
  Boot();
  trigger()->TriggerContinueScreenDebug();
  ads()->interstitialAdsCounter = 40;
  TapControl(trigger()->continueButton.Get());
  EXPECT_FALSE(trigger()->ContinueScreenShown());
  EXPECT_FALSE(CardUp());
  EXPECT_TRUE(Log::Contains("Interstitial Ads for continue not ready"));
  EXPECT_LT(ads()->continueAdsCounter, 1);
  EXPECT_LT(ads()->interstitialAdsCounter, 1);
}

// Swaps about every 1.45 s with a 3 s swap interval: the third swap brings the interstitial,
// its report waits for the ad, and the next one comes a whole interval after the ad.
TEST_F(PacingTest, TheSwapInterstitialComesOnTheSwapThatPassesTheRemoteIntervalAndItsReportWaitsForIt) {
  BootWithAds(GunPage());
  Remote("swap_interval", "3");
  ads()->swapAdsCounter = 0;
  const std::vector<std::string> order = {"beretta", "musket", "ak47", "beretta", "musket"};
  std::vector<bool> cardAfter;
  for (const std::string& id : order) {
    Seconds(1.2f);
    TapControl(button(id));
    cardAfter.push_back(CardUp());
    if (CardUp()) {
      EXPECT_EQ(cards()->PlacementLine(), "Placement: weaponchange");
      auto before = Events("fb_weapon_change").size();
      CloseCard();
      EXPECT_EQ(Events("fb_weapon_change").size(), before + 1) << "the swap is reported once the ad is over";
    }
  }
  EXPECT_EQ(cardAfter, (std::vector<bool>{false, false, true, false, false}));
  auto changes = Events("fb_weapon_change");
  ASSERT_EQ(changes.size(), order.size());
  for (size_t i = 0; i < changes.size(); ++i)
    EXPECT_EQ(changes[i]["params"]["fb_weapon_count"], std::to_string(i + 1)) << "each swap counted once, from 1";
  EXPECT_EQ(changes[2]["params"]["fb_weapon_before_id"], "musket");
  EXPECT_EQ(changes[2]["params"]["fb_weapon_after_id"], "ak47");
  EXPECT_EQ(registry()->CurrentStuffId(), "musket");
}

TEST_F(PacingTest, PausingDoesNotStopTheClocksAndARewardedAdPostponesOnlyTheContinueScreen) {
  BootWithAds(GunPage());
  Remote("swap_interval", "6");
  Remote("continue_interval", "10");
  ads()->swapAdsCounter = ads()->continueAdsCounter = 0;
  TapControl(ui()->settingButton.Get());
  ASSERT_TRUE(ui()->Paused());
  Seconds(4);
  TapControl(ui()->resumeButton.Get());
  EXPECT_GT(ads()->swapAdsCounter, 4) << "real time, not game time";

  Seconds(2.5f);
  TapControl(button("m16"));  // locked: a rewarded ad
  ASSERT_TRUE(CardUp());
  ASSERT_TRUE(RunUntil([] { return cards()->Remaining() <= 0; }, 5));
  CloseCard();
  EXPECT_LT(ads()->continueAdsCounter, 2) << "a completed rewarded ad restarts the continue clock";
  EXPECT_GT(ads()->swapAdsCounter, 6) << "but not the swap clock";
  Seconds(3);
  Tap(kRoom);  // 11 s after the start, 3 s after the reward
  EXPECT_FALSE(trigger()->ContinueScreenShown());
  TapControl(button("beretta"));
  EXPECT_TRUE(CardUp()) << "the swap interstitial is due";
}

TEST_F(PacingTest, AtSwapIntervalZeroEverySwapTriesAndOneThatIsNotReadyIsStillReported) {
  BootWithAds(GunPage());
  Remote("swap_interval", "0");
  AppLovinAds::settings.fill = false;  // the next ad will not come
  TapControl(button("beretta"));
  ASSERT_TRUE(CardUp());
  CloseCard();
  EXPECT_EQ(Events("fb_weapon_change").size(), 1u);
  for (const char* id : {"musket", "ak47"}) {
    TapControl(button(id));
    EXPECT_FALSE(CardUp());
    EXPECT_EQ(registry()->CurrentStuffId(), id);
  }
  EXPECT_TRUE(Log::Contains("Interstitial Ads for swap not ready"));
  EXPECT_EQ(Events("fb_weapon_change").size(), 3u) << "no swap goes unreported";
  EXPECT_TRUE(trigger()->SwapInterstitialDue()) << "the clock was not reset: the next swap tries again";
}

TEST_F(PacingTest, AnInterstitialThatFailsToShowEndsItsFlowReportsTheSwapAndRestartsTheClocks) {
  BootWithAds(GunPage());
  Remote("swap_interval", "0");
  AppLovinAds::settings.displayFails = true;
  TapControl(button("beretta"));
  EXPECT_FALSE(CardUp());
  EXPECT_TRUE(Log::Contains("Ads Error: "));
  EXPECT_TRUE(Log::Contains("AdDisplayFailed"));
  EXPECT_FALSE(ui()->noAdsPanel->ActiveSelf()) << "the no-ads panel is for a missing ad only";
  auto changes = Events("fb_weapon_change");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]["params"]["fb_weapon_after_id"], "beretta");
  EXPECT_EQ(Events("fb_ad_complete").size(), 0u);
  EXPECT_LT(ads()->swapAdsCounter, 1);
  EXPECT_FALSE(trigger()->waitingForInput);
  TapControl(button("musket"));
  EXPECT_EQ(registry()->CurrentStuffId(), "musket") << "the game is not left waiting";
}

// Each screen above the one before: the death card, the settings panel, the continue
// screen, an ad card. A tap at the centre reaches only the topmost.
TEST_F(PacingTest, ScreensStackSettingsOverTheDeathCardAndTheAdsScreensOverBoth) {
  BootWithAds();
  auto topmostUnder = [](GameObject* screen) {
    Rect r = screen->GetComponent<RectTransform>()->GetScreenRect();
    GameObject* hit = EventSystem::RaycastUi(r.center());
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->Parent())
      if (t == screen->transform()) return true;
    return false;
  };
  ui()->ShowPlonkoDieCanvas();
  ui()->OnButtonSetting();
  Frames(1);
  EXPECT_TRUE(topmostUnder(ui()->panelSetting.Get()));
  trigger()->TriggerContinueScreenDebug();
  Frames(1);
  EXPECT_TRUE(topmostUnder(trigger()->pauseScreen.Get()));
  TapControl(trigger()->continueButton.Get());
  ASSERT_TRUE(CardUp());
  GameObject* card = cards()->CloseButton()->transform()->Parent()->gameObject();
  EXPECT_TRUE(topmostUnder(card));
  CloseCard();
  EXPECT_TRUE(topmostUnder(ui()->panelSetting.Get())) << "back to the panel under it";
}
