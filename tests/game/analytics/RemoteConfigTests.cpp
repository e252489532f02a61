// Remote values: how each accessor reads what the server sent (and what it refuses),
// the unlock counts they set through the record, and the forced update.
#include <fstream>

#include "engine/services/Device.h"
#include "game/analytics/CheckForceUpdate.h"
#include "game/analytics/FirebaseManager.h"
#include "game/items/ItemFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

class RemoteValuesTest : public GameTest {
 protected:
  // Three frames are enough for the SDK to start but not for a delayed fetch, so a test that needs
  // fetched values waits further.
  FirebaseManager* Started() {
    auto* fb = GameObject::Create("fb")->AddComponent<FirebaseManager>();
    Frames(3);
    return fb;
  }
};

TEST_F(RemoteValuesTest, IntervalsFallBackToThirtyUnlessTheyAreFiniteAndNotNegative) {
  // Created without Started, so the getters can be asked before a single frame has run.
  FirebaseManager* fb = GameObject::Create("fb")->AddComponent<FirebaseManager>();
  EXPECT_EQ(fb->GetSwapAdInterval(), 30) << "before the SDK is up";
  EXPECT_FALSE(fb->CanForceUpdate());
  EXPECT_EQ(fb->GetStoreLink(), FirebaseManager::settings.storeLink);
  Frames(3);
  ASSERT_TRUE(fb->isInitialized);
  struct Case {
    const char* value;
    double interval;  // continue and swap
    double banner;    // must be above 0
  };
  // The row "0" separates the two rules: it is a valid interval, but the banner falls back to 30.
  // "1e400" is too large for a double and falls back, while "1e300" is huge but finite and is
  // kept. "12s" shows that a number with text after it is not read in part.
  const Case cases[] = {
      {"45", 45, 45},       {"0", 0, 30},          {"2.5", 2.5, 2.5},  {"-3", 30, 30},     {"NaN", 30, 30},
      {"inf", 30, 30},      {"1e400", 30, 30},     {"1e300", 1e300, 1e300}, {"abc", 30, 30}, {"12s", 30, 30},
      {"true", 30, 30},     {"[5]", 30, 30},       {"{\"a\":1}", 30, 30}, {"", 30, 30},  {"null", 30, 30},
  };
  for (const Case& c : cases) {
    // All three keys get the same text, so one row tests both rules.
    for (const char* key : {"continue_interval", "swap_interval", "banner_interval"})
      fb->SetRemoteValueForTests(key, c.value);
    EXPECT_EQ(fb->GetContinueAdInterval(), c.interval) << c.value;
    EXPECT_EQ(fb->GetSwapAdInterval(), c.interval) << c.value;
    EXPECT_EQ(fb->GetBannerRefreshTime(), c.banner) << c.value;
  }
}

TEST_F(RemoteValuesTest, TheAdsTableIsTakenWholeOrRejectedWhole) {
  // Set before the manager is created. Half a second outlasts the three frames of Started, and the
  // 0.6 s wait below then passes the end of the fetch.
  FirebaseManager::settings.fetchDelay = 0.5f;
  FirebaseManager* fb = Started();
  EXPECT_EQ(fb->GetItemsAdsRequired().status, RemoteAdsTable::Status::NotReady) << "until the fetch has ended";
  Seconds(0.6f);
  ASSERT_TRUE(fb->configFetched);
  // A whole number written as text is accepted, so "4" gives 4. Zero and negative counts come
  // through unchanged at this level.
  fb->SetRemoteValueForTests("items_ads_required", R"({"m16": 2, "room_3": "4", "katana": 0, "saw": -1})");
  RemoteAdsTable t = fb->GetItemsAdsRequired();
  ASSERT_EQ(t.status, RemoteAdsTable::Status::Ready);
  EXPECT_EQ(t.values, (std::map<std::string, int32_t>{{"m16", 2}, {"room_3", 4}, {"katana", 0}, {"saw", -1}}));
  // One bad value spoils the table. 2147483648 is one more than an int32_t can hold, and the last
  // row is a JSON string that merely contains braces, not an object.
  for (const char* bad : {R"({"m16": 2.5})", R"({"m16": true})", R"({"m16": 2147483648})", R"({"m16": "two"})",
                          R"({"m16": null})", R"({"m16": [2]})", R"([["m16", 2]])", "not json", R"("{}")"}) {
    fb->SetRemoteValueForTests("items_ads_required", bad);
    EXPECT_EQ(fb->GetItemsAdsRequired().status, RemoteAdsTable::Status::Malformed) << bad;
  }
}

// The game scene is up long before the slow fetch brings the table; the merge waits for
// it, and the bar shows the remote counts.
class RemoteTableGameTest : public ItemGameTest {};

TEST_F(RemoteTableGameTest, ARemoteTableThatArrivesAfterTheSceneSetsTheUnlockCounts) {
  {
    // The table is JSON text inside a JSON string, hence the escaped quotes. The inner block
    // closes the file, so its content is written out before Boot.
    std::ofstream f(dataDir / "remote_config.json");
    f << R"({"items_ads_required": "{\"katana\": 2, \"m16\": 0}"})";
  }
  FirebaseManager::settings.fetchDelay = 3;
  Boot();
  EXPECT_TRUE(button("m16")->Locked()) << "the build's own count stands until the fetch";
  EXPECT_FALSE(button("katana")->Locked());
  // Of the 4.5 s the fetch takes 3, which leaves 1.5 s for the merge to notice the table.
  Seconds(4.5f);  // the fetch, then the merge's next look
  // The remote counts work in both directions: 0 opens m16, which the build had locked, and 2
  // locks katana, which the build had open.
  EXPECT_FALSE(button("m16")->Locked());
  EXPECT_TRUE(button("katana")->Locked());
  EXPECT_EQ(button("katana")->adsCountText->text, "2");
  EXPECT_EQ(ui()->dataManager->GetStuffData("katana")->adsRequired, 2);
}

TEST_F(RemoteTableGameTest, AMalformedRemoteTableChangesNoCount) {
  {
    std::ofstream f(dataDir / "remote_config.json");
    // The katana entry is valid by itself, but the fraction for m16 rejects the table, so katana
    // must stay open and m16 must keep its 2.
    f << R"({"items_ads_required": "{\"katana\": 2, \"m16\": 1.5}"})";
  }
  Boot();
  Seconds(1.5f);
  EXPECT_TRUE(Log::Contains("unlock counts unchanged"));
  EXPECT_FALSE(button("katana")->Locked());
  EXPECT_EQ(button("m16")->adsCountText->text, "2");
}

// The forced update, decided once remote config is active.
class ForceUpdateTest : public ItemGameTest {
 protected:
  // Headless, an opened address is logged and never handed to a browser.
  void SetUp() override {
    ItemGameTest::SetUp();
    Application::options.headless = true;
  }
  void TearDown() override {
    // The options outlive the fixture, so the flag is put back for the tests that follow.
    Application::options.headless = false;
    ItemGameTest::TearDown();
  }
  void BootWith(const std::string& remoteJson) {
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Boot can read it.
    std::ofstream(dataDir / "remote_config.json") << remoteJson;
    Boot();
    Frames(5);
  }
  static CheckForceUpdate* check() { return FindObjectOfType<CheckForceUpdate>(true); }
  // Needs a booted scene, because it uses the result of check() without testing it.
  static bool Shown() { return check()->forceUpdateScreen->ActiveSelf(); }
};

TEST_F(ForceUpdateTest, TheScreenComesUpWhenTheServerDemandsANewerVersion) {
  const std::string running = Device::AppVersion();
  struct Case {
    std::string remote;
    bool shown;
  };
  // The flag alone is enough when no version is given or the version cannot be read. A readable
  // version holds the screen back unless it is newer than the running one, and an equal version is
  // not newer. The flag may be the text "true", but other text does not count as a demand.
  const Case cases[] = {
      {R"({"force_update": true})", true},
      {R"({"force_update": true, "latest_version": "99.0.0"})", true},
      {R"({"force_update": true, "latest_version": ")" + running + R"("})", false},
      {R"({"force_update": true, "latest_version": "0.0.1"})", false},
      {R"({"force_update": "true", "latest_version": "not a version"})", true},
      {R"({"force_update": false, "latest_version": "99.0.0"})", false},
      {R"({"force_update": "yes please"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote);
    TearDown();
    SetUp();
    BootWith(c.remote);
    // Without this, a screen that is hidden only because the decision is still to come would pass
    // as a correct false.
    EXPECT_TRUE(check()->Decided());
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(ForceUpdateTest, ItsButtonOpensTheStorePageAndTheScreenStaysAndTakesEveryTouch) {
  BootWith(R"({"force_update": true, "store_link": "https://thumperoo.example/store/update"})");
  ASSERT_TRUE(Shown());
  // The tap is aimed at the second tab; an index still at 0 shows that the screen took it.
  TapControl(ui()->tabGroup->tabs[1].Get());
  EXPECT_EQ(ui()->tabGroup->SelectedIndex(), 0) << "play is blocked";
  Button* update = check()->forceUpdateScreen->GetComponentInChildren<Button>(true);
  ASSERT_NE(update, nullptr);
  TapControl(update);
  EXPECT_EQ(check()->LastOpened(), "https://thumperoo.example/store/update");
  EXPECT_TRUE(Log::Contains("OpenURL https://thumperoo.example/store/update"));
  EXPECT_TRUE(Shown()) << "nothing hides it";
}

TEST_F(ForceUpdateTest, OnlyAnHttpsAddressOrTheStoresOwnLinkIsOpened) {
  struct Case {
    const char* link;
    bool allowed;
  };
  // Two schemes pass, https in any letter case and market. An https address also needs a host
  // right after the slashes, and a space or line break anywhere refuses the whole link.
  const Case cases[] = {
      {"https://thumperoo.example/store", true},
      {"HTTPS://thumperoo.example", true},
      {"https://thumperoo.example:8443/a?b=c#d", true},
      {"market://details?id=com.thumperoo.game", true},
      {"http://thumperoo.example/store", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://thumperoo.example/ store", false},
      {"https://thumperoo.example/\n--flag", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"--help", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckForceUpdate::IsAllowedStoreLink(c.link), c.allowed) << c.link;

  // The raw string has its own delimiter j because the link contains a bracket followed by a
  // quote, which would end a plain R"( string early.
  BootWith(R"j({"force_update": true, "store_link": "javascript:alert(1)"})j");
  check()->OnUpdateButtonClicked();
  EXPECT_EQ(check()->LastOpened(), "");
  EXPECT_TRUE(Log::Contains("Store link refused"));
  // Headless, an opened address would leave an OpenURL line in the log, so its absence shows that
  // nothing was opened.
  EXPECT_FALSE(Log::Contains("OpenURL"));
}
