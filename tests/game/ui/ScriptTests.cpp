#include <fstream>

#include "game/ads/AppLovinAds.h"
#include "game/frame/Report.h"
#include "game/items/ItemFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

namespace {

// A long row of guns, so the last ones start out of view, and one explosive.
std::vector<StuffEntry> LongBar() {
  std::vector<StuffEntry> items;
  for (int i = 1; i <= 16; ++i) items.push_back(Item("gun" + std::to_string(i), "gun"));
  items.push_back(Item("grenade", "boom", 1));
  return items;
}

bool FullyInView(ScrollView* view, ButtonItem* b) {
  Rect v = view->GetComponent<RectTransform>()->GetScreenRect();
  Rect r = b->GetComponent<RectTransform>()->GetScreenRect();
  return r.xMin() >= v.xMin() - 0.5f && r.xMax() <= v.xMax() + 0.5f;
}

}  // namespace

using ScriptTest = ItemGameTest;

TEST_F(ScriptTest, SelectReachesAnyButtonThroughItsTabAndRowAndTheScriptGoesOn) {
  // The stand-in ad network up, its rewarded video over at once and its card closing
  // itself, so the locked grenade's ad does not hold the next select back.
  auto& ads = AppLovinAds::settings;
  ads.online = true;
  ads.appOpen = false;
  ads.autoClose = true;
  ads.rewardedSeconds = 0;
  ads.loadDelay = 0.1f;
  Boot(LongBar());
  for (int i = 0; i < 600 && !FindObjectOfType<AppLovinAds>(true)->IsRewardedAdsReady(); ++i) Frames(1);
  ScrollView* guns = ui()->ScrollViewOf("gun");
  ASSERT_FALSE(FullyInView(guns, button("gun16"))) << "the fixture needs a button out of view";
  char script[256];
  float t = Now();
  std::snprintf(script, sizeof script,
                "%.2f select grenade\n%.2f select gun16\n%.2f select gun2\n%.2f down 0 0.2 0.62\n%.2f up 0\n", t, t + 0.1f,
                t + 0.2f, t + 0.3f, t + 0.35f);
  Play(script, 1.0f);
  EXPECT_EQ(registry()->CurrentStuffId(), "gun2");
  EXPECT_EQ(ui()->tabGroup->SelectedIndex(), 0);
  EXPECT_TRUE(FullyInView(guns, button("gun2")));
  EXPECT_EQ(UIManager::idSwap, "gun2");
  // The grenade was locked: its tap asked for an ad; gun16 was reached by dragging its row.
  EXPECT_EQ(ui()->dataManager->GetStuffData("grenade")->adsWatched, 1);
  EXPECT_FALSE(Log::Contains("could not be reached"));
  EXPECT_FALSE(Log::Contains("input script line"));
  int spawned = 0;
  for (auto& h : registry()->stuffs) spawned += dynamic_cast<TapSpawner*>(h.Get())->spawned;
  EXPECT_EQ(spawned, 1) << "none of the bar's taps fired; the script's own last tap did";
}

TEST_F(ScriptTest, AFingerHeldAcrossASelectMovesAndLiftsAsTheScriptSays) {
  Boot();
  char script[256];
  float t = Now();
  // Finger 0 holds the room while the bar is worked; the select's taps take another finger.
  std::snprintf(script, sizeof script,
                "%.2f down 0 0.5 0.7\n%.2f select katana\n%.2f move 0 0.6 0.7\n%.2f up 0\n", t, t + 0.1f, t + 0.6f,
                t + 0.7f);
  Play(script, 0.2f);
  EXPECT_EQ(registry()->CurrentStuffId(), "katana");
  EXPECT_FALSE(Log::Contains("input script line")) << "the held finger's move and lift were rejected";
  EXPECT_EQ(Input::touchCount, 0) << "finger 0 stays down for good";
  EXPECT_FALSE(InputScript::IsRunning());
}

TEST_F(ScriptTest, TheInputFileIsReadOnceSoAPipeKeepsTheLinesAfterASelect) {
  Boot();
  const std::string path = dataDir.string() + "/script.txt";
  char script[256];
  float t = Now() + 0.05f;
  std::snprintf(script, sizeof script, "%.2f select katana\n%.2f select ak47\n%.2f down 0 0.2 0.62\n%.2f up 0\n", t,
                t + 0.1f, t + 0.2f, t + 0.25f);
  std::ofstream(path) << script;
  Application::options.flags.emplace_back("--input", path);
  InputScript::Load(path);
  std::ofstream(path, std::ios::trunc).close();  // what a pipe holds once it has been read
  for (int i = 0; i < 1200 && InputScript::IsRunning(); ++i) Frames(1);
  Seconds(0.2f);
  EXPECT_EQ(registry()->CurrentStuffId(), "ak47");
  EXPECT_EQ(handler("ak47")->spawned, 1) << "the script's own tap after the selects ran";
}

TEST_F(ScriptTest, SelectOfAnUnknownIdWarnsAndTheRestRuns) {
  Boot();
  char script[160];
  std::snprintf(script, sizeof script, "%.2f select nothing\n%.2f select katana\n", Now(), Now() + 0.1f);
  Play(script, 0.5f);
  EXPECT_TRUE(Log::Contains("select nothing: no item button has this id"));
  EXPECT_EQ(registry()->CurrentStuffId(), "katana");
}

TEST_F(ScriptTest, SelectWaitsForTheLoadingGameAndSkipsABarUnderAPanel) {
  StuffCatalog::SetItemsForTests(SmallBar());
  BootGame();
  ItemBarScript::LoadScript("0.05 select katana\n");
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) Frames(1);
  Seconds(0.3f);
  ASSERT_NE(registry(), nullptr);
  EXPECT_EQ(registry()->CurrentStuffId(), "katana") << "the select waited until the bar was up";

  ui()->OnButtonSetting();
  char script[96];
  std::snprintf(script, sizeof script, "%.2f select grenade\n%.2f select ak47\n", Now(), Now() + 0.1f);
  Play(script, 0.3f);
  EXPECT_TRUE(Log::Contains("select grenade: the bar is covered"));
  EXPECT_TRUE(Log::Contains("select ak47: the bar is covered"));
  EXPECT_EQ(registry()->CurrentStuffId(), "katana");
}

TEST_F(ScriptTest, ReviveTapsTheDeathCanvasControl) {
  Boot();
  plonko()->Die(DamageType::ByGun);
  char early[64];
  std::snprintf(early, sizeof early, "%.2f revive\n", Now());
  Play(early, 0);
  EXPECT_TRUE(Log::Contains("revive: the death canvas is not showing"));
  Seconds(0.6f);
  ASSERT_TRUE(ui()->DeathCanvasShown());
  char script[64];
  std::snprintf(script, sizeof script, "%.2f revive\n", Now());
  Play(script, 0.2f);
  EXPECT_FALSE(ui()->DeathCanvasShown());
  EXPECT_FALSE(registry()->PlonkoDead());
}

TEST_F(ScriptTest, PressTapsANamedControlOrObjectWhereItShows) {
  Boot();
  Stuff::Spawn(BallTemplate(), {0, 2, 0});
  auto press = [&](const char* name, float after = 0.4f) {
    char line[96];
    std::snprintf(line, sizeof line, "%.2f press %s\n", Now(), name);
    Play(line, after);
  };
  press("SettingsButton");
  EXPECT_TRUE(ui()->Paused());
  press("Resume");
  EXPECT_FALSE(ui()->Paused());
  // Two controls named "Close": the one a tap reaches, the no-ads panel's over the settings.
  press("SettingsButton");
  ui()->ShowNoAdsPanel();
  press("Close");
  EXPECT_FALSE(ui()->noAdsPanel->ActiveSelf());
  EXPECT_TRUE(ui()->Paused());
  press("Close");
  EXPECT_FALSE(ui()->Paused());
  press("RecycleBin", 0.6f);  // opens the bin
  press("RecycleBin", 1.5f);  // and empties the room
  EXPECT_EQ(Stuff::ActiveCount(), 0);
  press("Revive");  // the death canvas is hidden: nothing of that name shows
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "press Revive: nothing of that name shows"));
  EXPECT_FALSE(Log::Contains("input script line"));
}

TEST_F(ScriptTest, TheReportTellsTheItemsTheScreensAndTheLiveObjects) {
  Boot();
  Stuff::Spawn(BallTemplate(), {0, 2, 0});
  ui()->OnButtonSwitchStuff("katana");
  ui()->OnButtonSetting();
  auto r = GameReport::Build();
  EXPECT_EQ(r["currentItem"], "katana");
  EXPECT_EQ(r["liveStuffs"], 1);
  EXPECT_EQ(r["paused"], true);
  EXPECT_EQ(r["deathCanvas"], false);
  auto want = nlohmann::ordered_json::parse(R"([
    {"id":"ak47","tab":"gun","unlocked":true},
    {"id":"m16","tab":"gun","unlocked":false},
    {"id":"katana","tab":"cold","unlocked":true},
    {"id":"grenade","tab":"boom","unlocked":true}])");
  EXPECT_EQ(r["items"], want);
}
