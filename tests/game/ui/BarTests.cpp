/*
 * Drives the item bar in a booted game and checks locks, ad countdowns, selection, switch reports
 * and the unlock celebration. BootWithLockedGun prepares the ad settings and an m16 that costs a
 * given number of ads; the tests then tap buttons or change the saved data and fire its update
 * event. Results are read from several sides: the button's tag and sprites, the registry's current
 * item, the saved ad count, and the recorded log and sound entries. The settings must be in place
 * before the boot, and a tap on a locked item must be given enough time for its ad to finish.
 */
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/ads/AppLovinAds.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/analytics/TrackingManager.h"
#include "game/frame/DataManager.h"
#include "game/items/ItemFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

class BarTest : public ItemGameTest {
 protected:
  // With the stand-in ad network up, its rewarded cards closing themselves once the
  // half-second video is over, and a rewarded ad loaded.
  void BootWithLockedGun(int ads, bool online = true) {
    // Written before Boot so that the first ad load already runs under these values.
    auto& s = AppLovinAds::settings;
    s.online = online;
    s.appOpen = false;
    s.autoClose = true;
    s.rewardedSeconds = 0.5f;
    s.loadDelay = 0.1f;
    Boot({Item("ak47", "gun"), Item("m16", "gun", ads), Item("katana", "cold")});
    // Gives the ad up to 600 frames to load and stops as soon as it is ready. Offline the loop is
    // skipped, since waiting would only burn all 600. Running out of frames is not reported here;
    // it shows up later as a failed expectation.
    for (int i = 0; online && i < 600 && !FindObjectOfType<AppLovinAds>(true)->IsRewardedAdsReady(); ++i) Frames(1);
  }
  static std::string TagText(const std::string& id) { return button(id)->adsCountText->text; }
  static bool Recorded(const std::string& start) {
    auto* t = FindObjectOfType<TrackingManager>(true);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // whatever follows the given text in the entry is ignored.
    for (auto& l : t->Recorded())
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
  DataManager* data() { return ui()->dataManager; }
};

TEST_F(BarTest, LockTagCountsDownWithEachAdAndTheLastOneUnlocksAndSwitches) {
  BootWithLockedGun(3);
  ButtonItem* m16 = button("m16");
  EXPECT_TRUE(m16->Locked());
  EXPECT_EQ(TagText("m16"), "3");
  EXPECT_EQ(m16->imgBackground->sprite, m16->sprAds);
  EXPECT_TRUE(button("ak47")->Selected());

  TapControl(m16, 0.7f);  // the stand-in's video lasts half a second
  EXPECT_EQ(UIManager::idSwap, "m16") << "a locked tap still names the item for the ad reports";
  EXPECT_EQ(registry()->CurrentStuffId(), "ak47");
  EXPECT_EQ(TagText("m16"), "2");
  EXPECT_TRUE(Recorded("LogShowAds_AppLovin WeaponUnlock 1 m16"));

  // The tag shows the ads still owed: 3 - 1 = 2 after the first tap, 3 - 2 = 1 after this one. The
  // third brings the count to 3 of 3, which opens the item.
  TapControl(m16, 0.7f);
  EXPECT_EQ(TagText("m16"), "1");
  EXPECT_TRUE(m16->Locked());
  TapControl(m16, 0.7f);
  EXPECT_FALSE(m16->Locked());
  EXPECT_EQ(registry()->CurrentStuffId(), "m16");
  EXPECT_TRUE(m16->Selected());
  EXPECT_FALSE(button("ak47")->Selected());
  EXPECT_TRUE(m16->imgBorder->IsEnabled());
  EXPECT_EQ(m16->imgBorder->sprite, m16->sprAdsSelected);
  EXPECT_EQ(data()->GetStuffData("m16")->adsWatched, 3);
  // The trailing space ends the number, so a count of 10 would not pass as 1 in the prefix match.
  EXPECT_TRUE(Recorded("LogWeaponChange_AppLovin ak47 m16 1 ")) << "the first swap is counted as 1";
}

TEST_F(BarTest, AnUnavailableAdShowsTheNoAdsPanelAndCountsNothing) {
  BootWithLockedGun(2, false);  // offline: no ad ever loads
  TapControl(button("m16"), 0.7f);
  EXPECT_TRUE(ui()->noAdsPanel->ActiveSelf());
  EXPECT_EQ(data()->GetStuffData("m16")->adsWatched, 0);
  EXPECT_EQ(TagText("m16"), "2");
  EXPECT_TRUE(Log::Contains("Rewarded ads not ready"));
  TapControl(ui()->noAdsCloseButton.Get());
  EXPECT_FALSE(ui()->noAdsPanel->ActiveSelf());
}

TEST_F(BarTest, RemoteConfigRefreshHidesTheTagOfAnItemMadeFree) {
  BootWithLockedGun(2);
  ASSERT_TRUE(button("m16")->Locked());
  // The table goes in before the event fires, so listeners read the new counts: m16 drops from 2
  // to 0 and katana rises from 0 to 4.
  data()->ApplyAdsTable({{"m16", 0}, {"katana", 4}});
  data()->onRemoteConfigUpdate.Invoke();
  EXPECT_FALSE(button("m16")->Locked());
  EXPECT_EQ(button("m16")->imgBackground->sprite, button("m16")->sprNormal);
  EXPECT_TRUE(button("katana")->Locked());
  EXPECT_EQ(TagText("katana"), "4");
  // No extra time is passed, as no ad has to play.
  TapControl(button("m16"));
  EXPECT_EQ(registry()->CurrentStuffId(), "m16") << "free now: the tap switches at once";
}

TEST_F(BarTest, AButtonWithoutASavedEntryShowsFreeAndWorks) {
  BootWithLockedGun(2);
  // Bound by reference, so the erase below removes the entry from the live data and not from a
  // copy.
  auto& saved = data()->GetStuffsData();
  std::erase_if(saved, [](const GameItemData& e) { return e.id == "katana"; });
  data()->onRemoteConfigUpdate.Invoke();
  ButtonItem* katana = button("katana");
  EXPECT_FALSE(katana->Locked());
  EXPECT_EQ(katana->unlockType, UnlockType::Free);
  ui()->OnButtonSwitchStuff("katana");
  EXPECT_EQ(registry()->CurrentStuffId(), "katana");
  EXPECT_TRUE(katana->Selected());
}

TEST_F(BarTest, ACurrentItemWithoutAButtonSelectsTheFirstButton) {
  // With 0 ads nothing is locked, and ak47, the first item booted, is current.
  BootWithLockedGun(0);
  // A second bar that lacks the current item's button.
  UIManager* other = nullptr;
  {
    ObjectBuildScope scope;
    other = UIManager::Build({Item("katana", "cold"), Item("grenade", "boom")}, StuffCatalog::Tabs(), {}, {});
    ThumperooInstaller::InjectSceneObject(other->gameObject());
  }
  Frames(2);
  // Guards the checks below: the new bar must have taken over as the instance.
  ASSERT_EQ(UIManager::Instance.Get(), other);
  EXPECT_TRUE(other->FindStuffButton("katana")->Selected());
  EXPECT_FALSE(other->FindStuffButton("grenade")->Selected());
}

TEST_F(BarTest, SwitchesAreReportedWithTheirCountAndTheCurrentButtonIsMarked) {
  BootWithLockedGun(0, false);
  TapControl(button("m16"));
  TapControl(button("ak47"));
  EXPECT_TRUE(Recorded("LogWeaponChange_AppLovin ak47 m16 1 0"));
  EXPECT_TRUE(Recorded("LogWeaponChange_AppLovin m16 ak47 2 0"));
  int selected = 0;
  // Each flag adds 0 or 1, so a sum of 1 rules out both no marked button and two marked at once.
  for (auto& b : ui()->btnStuff) selected += b->Selected();
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(button("ak47")->Selected());
  EXPECT_FALSE(button("ak47")->imgBorder->sprite.empty());
}

TEST_F(BarTest, AnItemOpenedByItsAdsIsCelebratedOnItsButtonOnce) {
  BootWithLockedGun(2);
  ButtonItem* m16 = button("m16");
  auto* fx = FindObjectOfType<ParticleEffectManager>(true);
  ASSERT_NE(fx, nullptr);
  auto unlockJingles = [] {
    int n = 0;
    for (auto& r : Audio::Recorded()) n += r.clip.find("ui/unlock") != std::string::npos;
    return n;
  };
  // Starts the count from zero; the recording is not cleared again, so the later counts are
  // running totals.
  Audio::ClearRecorded();
  TapControl(m16, 0.7f);
  EXPECT_EQ(unlockJingles(), 0) << "one ad of two opens nothing";
  EXPECT_FALSE(fx->_confettiEffect->IsAlive());
  TapControl(m16, 0.7f);
  ASSERT_FALSE(m16->Locked());
  EXPECT_EQ(unlockJingles(), 1);
  ParticleSystem* confetti = fx->_confettiEffect.Get();
  ASSERT_TRUE(confetti->IsAlive()) << "confetti bursts";
  // The burst's world position is turned into screen coordinates to be comparable with the
  // button's rectangle.
  Vector3 at = Camera::Main()->WorldToScreenPoint(confetti->transform()->Position());
  Rect b = m16->GetComponent<RectTransform>()->GetScreenRect();
  EXPECT_NEAR(at.x, b.center().x, 2) << "from the button";
  EXPECT_GT(at.y, b.yMax()) << "above it, over the room, where the bar does not hide it";
  Seconds(1);
  TapControl(m16);
  // Still 1 in total, so this tap added none.
  EXPECT_EQ(unlockJingles(), 1) << "an open item is not celebrated again";
}
