/*
 * Launches the game with BootGame and steps frames until the scene named game_thumperoo is active,
 * then checks what the launch left behind: the saved record, the session counter, the loading bar
 * and the container that fills in later objects. Settings of the ad and remote-config services are
 * static and are changed before BootGame, so the slow service is in place from the first frame.
 * RunUntilGameScene both advances time and reports success, so the time checks that follow it
 * count on from the frame where it stopped. The bar arithmetic is tested apart, with no game
 * launched.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/TrackingManager.h"
#include "game/character/PlonkoRoom.h"
#include "game/frame/Boot.h"
#include "game/frame/DataManager.h"
#include "game/frame/GameFlow.h"
#include "game/frame/Installers.h"
#include "game/frame/LoadingScreen.h"
#include "game/items/framework/StuffCatalog.h"
#include "game/ui/ButtonItem.h"
#include "game/ui/UIManager.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

class BootTest : public GameTest {
 protected:
  // Frames until the game scene is active, at most `limit` seconds of frames.
  bool RunUntilGameScene(float limit) {
    // Counts sixty frames to a second, so a limit of 3 allows 180 frames. The frame runs before
    // the scene name is read, so even an immediate success costs one frame.
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      Frames(1);
      if (SceneManager::GetActiveScene().name == "game_thumperoo") return true;
    }
    return false;
  }
};

TEST(LoadingScreenTest, BarShowsProgressOverNineTenths) {
  // Progress is divided by 0.9 and capped: 0.45 / 0.9 gives 0.5, while 1.0 / 0.9 would be about
  // 1.11 and is held at 1.
  EXPECT_FLOAT_EQ(LoadingScreen::FillFor(0.45f), 0.5f);
  EXPECT_FLOAT_EQ(LoadingScreen::FillFor(0.9f), 1.0f);
  EXPECT_FLOAT_EQ(LoadingScreen::FillFor(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(LoadingScreen::FillFor(1.0f), 1.0f);
}

TEST_F(BootTest, LaunchReachesTheGameSceneAndSavesTheRecordThere) {
  BootGame();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "boot");
  EXPECT_FALSE(Prefs::HasKey("GameData")) << "the boot scene's data service loads nothing";
  auto* screen = FindObjectOfType<LoadingScreen>();
  ASSERT_NE(screen, nullptr);
  // Taken while the boot scene is still active and checked after the change of scene, which shows
  // that the bar outlives the scene it came from.
  Ref<Image> bar = screen->processBar;
  ASSERT_TRUE(RunUntilGameScene(3));
  EXPECT_EQ(FindObjectOfType<GameFlow>(true)->CurrentSceneName, "boot");
  EXPECT_TRUE(bar);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
  Frames(60);
  EXPECT_FALSE(screen->gameObject()->ActiveSelf()) << "the loading screen leaves once the game shows";
  ASSERT_TRUE(Prefs::HasKey("GameData"));
  // An ordered_json keeps the stored key order, so begin() is the first key written and not the
  // first by alphabet.
  auto j = nlohmann::ordered_json::parse(Prefs::GetString("GameData"));
  EXPECT_EQ(j.begin().key(), "currentPlonkoSkin");
  EXPECT_EQ(j["currentRoom"], "room_1");
  EXPECT_EQ(Prefs::GetInt("af_session"), 1);
  EXPECT_EQ(Application::targetFrameRate, 60);
  auto* room = FindObjectOfType<PlonkoRoom>();
  ASSERT_NE(room, nullptr);
  EXPECT_NE(room->dataManager, nullptr);
}

TEST_F(BootTest, LoadingProgressIsMonotonicAndBarNeverOverfills) {
  BootGame();
  auto* screen = FindObjectOfType<LoadingScreen>();
  Ref<Image> bar = screen->processBar;
  float last = 0;
  // Stops at the game scene or after 120 frames, whichever comes first.
  for (int i = 0; i < 120 && SceneManager::GetActiveScene().name != "game_thumperoo"; ++i) {
    Frames(1);
    // The bar can go away with its screen, and reading fillAmount after that would fail.
    if (!bar) break;
    EXPECT_GE(bar->fillAmount, last);
    EXPECT_LE(bar->fillAmount, 1.0f);
    last = bar->fillAmount;
  }
}

TEST_F(BootTest, AnAdServiceThatNeverGetsReadyDelaysTheGameByTenSecondsOnly) {
  AppLovinAds::settings.neverReady = true;
  BootGame();
  // Nine seconds stay just short of the ten-second wait; the two allowed next reach to eleven, so
  // the switch has to fall around the tenth.
  Seconds(9);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "boot");
  ASSERT_TRUE(RunUntilGameScene(2));
  EXPECT_TRUE(Log::Contains("Ads service not ready after 10"));
}

TEST_F(BootTest, LaunchCounterGrowsAcrossRestarts) {
  BootGame();
  Frames(2);
  EXPECT_EQ(TrackingManager::session, 1);
  Restart();
  // The second launch needs its routines installed and Prefs pointed at the same directory before
  // BootGame, or it would not find the count of 1 that it raises to 2.
  Application::ResetForTests();
  Routines::Install();
  Prefs::SetDirectory(dataDir.string());
  BootGame();
  Frames(2);
  EXPECT_EQ(TrackingManager::session, 2);
}

TEST_F(BootTest, ALaunchCounterAtItsTopStaysThere) {
  // The largest 32-bit signed value: adding one more would overflow, so the launch has to leave it
  // as it is.
  Prefs::SetInt("af_session", 2147483647);
  BootGame();
  Frames(2);
  EXPECT_EQ(TrackingManager::session, 2147483647);
  EXPECT_EQ(Prefs::GetInt("af_session"), 2147483647);
}

TEST_F(BootTest, RemoteUnlockCountsReachTheBarWhenTheFetchEndsAfterTheGameSceneLoaded) {
  const std::string id = StuffCatalog::Items().front().id;
  const auto overrides = dataDir / "remote.json";
  // The table is a JSON object inside a JSON string, hence the escaped quotes: the outer file is
  // parsed first, the value on its own later.
  std::ofstream(overrides) << R"({"items_ads_required":"{\")" << id << R"(\":5}"})";
  FirebaseManager::settings.overridesFile = overrides.string();
  // Longer than the three seconds allowed for reaching the game scene, so the scene loads before
  // the table arrives. The later five seconds carry the clock past the end of the fetch.
  FirebaseManager::settings.fetchDelay = 4;
  BootGame();
  ASSERT_TRUE(RunUntilGameScene(3));
  Frames(2);
  auto* data = ThumperooInstaller::tprContainer->TryResolve<DataManager>();
  ASSERT_NE(data, nullptr);
  ASSERT_FALSE(FindObjectOfType<FirebaseManager>()->configFetched) << "the fixture needs the fetch still under way";
  Seconds(5);
  EXPECT_EQ(data->GetStuffData(id)->adsRequired, 5);
  EXPECT_TRUE(UIManager::Instance->FindStuffButton(id)->Locked());
}

TEST_F(BootTest, TemplateSpawnedObjectsInjectThroughTheGameScene) {
  BootGame();
  ASSERT_TRUE(RunUntilGameScene(3));
  ASSERT_NE(ThumperooInstaller::tprContainer, nullptr);
  EXPECT_NE(ThumperooInstaller::tprContainer->TryResolve<DataManager>(), nullptr);
  // Created after the container was built, so nothing has filled its fields until Inject runs. The
  // equal pointers show that it shares the one DataManager instead of getting its own.
  auto* later = GameObject::Create("spawned")->AddComponent<PlonkoRoom>();
  ThumperooInstaller::Inject(later);
  EXPECT_EQ(later->dataManager, ThumperooInstaller::tprContainer->TryResolve<DataManager>());
}
