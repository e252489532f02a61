// The banner at the bottom of the screen and the bar it pushes up: the padding follows
// the banner's height however often a banner is made, and a banner that could not load
// offline comes back with the network.
#include "game/ui/PaddingBannerHeight.h"
#include "tests/game/ads/AdsFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

class BannerTest : public AdsGameTest {
 protected:
  static PaddingBannerHeight* padding() { return FindObjectOfType<PaddingBannerHeight>(true); }
  static float PaddedHeight() { return padding()->GetComponent<RectTransform>()->sizeDelta.y; }
  static Rect BarRect() {
    return padding()->transform()->Find("ItemBar")->gameObject()->GetComponent<RectTransform>()->GetScreenRect();
  }
};

TEST_F(BannerTest, TheBarRidesAboveTheBannerAndMakingBannersAgainNeverGrowsIt) {
  Boot();
  const float base = padding()->BaseHeight();
  ASSERT_TRUE(RunUntil([] { return cards()->BannerShown(); }, 3));
  Seconds(2.2f);
  const float banner = ads()->GetBannerHeight();
  EXPECT_GT(banner, 0);
  EXPECT_FLOAT_EQ(PaddedHeight(), base + banner);
  Rect bannerRect = cards()->BannerRect()->GetScreenRect();
  EXPECT_GE(BarRect().yMin(), bannerRect.yMax() - 0.5f) << "the banner covers no part of the bar";

  for (int i = 0; i < 3; ++i) {
    ads()->ShowBannerAds();  // a banner stream made again, as after a failure
    Seconds(0.5f);
  }
  Seconds(2.2f);
  EXPECT_FLOAT_EQ(PaddedHeight(), base + banner);
}

TEST_F(BannerTest, OfflineTheBannerIsTriedAgainWithBackOffAndComesBackWithTheNetwork) {
  AppLovinAds::settings.online = false;
  Boot();
  int made = 0;
  ads()->OnShowBanner.AddListener([&] { ++made; });
  std::vector<float> times;
  for (int i = 0; i < 16 * 60; ++i) {
    int before = made;
    Frames(1);
    if (made > before) times.push_back(Time::realtimeSinceStartup());
  }
  ASSERT_GE(times.size(), 3u);
  EXPECT_NEAR(times[1] - times[0], 4.2f, 0.1f) << "second failure in a row: 4 s (plus the bid's answer)";
  EXPECT_NEAR(times[2] - times[1], 8.2f, 0.1f);
  EXPECT_FALSE(cards()->BannerShown());
  EXPECT_FLOAT_EQ(PaddedHeight(), padding()->BaseHeight()) << "no banner, no gap";

  AppLovinAds::settings.online = true;
  ASSERT_TRUE(RunUntil([] { return cards()->BannerShown(); }, 70)) << "the next try finds the network";
  EXPECT_EQ(ads()->BannerFailures(), 0) << "a banner on screen resets the back-off";
  Seconds(2.2f);
  EXPECT_FLOAT_EQ(PaddedHeight(), padding()->BaseHeight() + ads()->GetBannerHeight());
}

// With the banner up the bar stands higher than the room's floor; a piece that falls at
// the room's side still rests on the bar's top, where it shows.
TEST_F(BannerTest, APieceFallingWhileTheBannerRaisesTheBarRestsOnTheBar) {
  Boot();
  ASSERT_TRUE(RunUntil([] { return cards()->BannerShown(); }, 3));
  Seconds(2.2f);
  Rect bar = BarRect();
  BodyPart* foot = plonko()->GetBodyPart(BodyPartType::RightFoot);
  foot->Separate();
  // Past the tabs' end, over the bar alone.
  Vector3 drop = Camera::Main()->ScreenToWorldPoint({bar.xMax() * 0.8f, bar.yMax() + 120, 10});
  foot->RgBody2D()->SetPosition({drop.x, drop.y});
  foot->RgBody2D()->SetVelocity({});
  Seconds(3);
  Vector3 lowest = Camera::Main()->WorldToScreenPoint(foot->transform()->Position() - Vector3(0, 0.3f, 0));
  EXPECT_GT(lowest.y, bar.yMax() - 8) << "the foot rests on the bar, not behind it";
}

// The banner raises the bar toward the death card: the card's revive still takes a tap
// on any part of it.
TEST_F(BannerTest, WithTheBannerUpTheDeathCardsReviveIsWhole) {
  Boot();
  ASSERT_TRUE(RunUntil([] { return cards()->BannerShown(); }, 3));
  Seconds(2.2f);
  plonko()->Die(DamageType::ByGun);
  Seconds(0.8f);
  ASSERT_TRUE(ui()->DeathCanvasShown());
  Rect revive = ui()->reviveButton->GetComponent<RectTransform>()->GetScreenRect();
  for (Vector2 p : {revive.center(), Vector2{revive.center().x, revive.yMin() + 6}}) {
    GameObject* hit = EventSystem::RaycastUi(p);
    bool onRevive = false;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->Parent())
      onRevive |= t == ui()->reviveButton->transform();
    EXPECT_TRUE(onRevive) << "at y " << p.y << " the tap lands on " << (hit ? hit->name : "nothing");
  }
}
