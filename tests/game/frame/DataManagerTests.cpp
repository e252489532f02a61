#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/frame/DataManager.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
struct FakeHandler {
  static constexpr DataList kDataList = DataList::Stuffs;
  std::string id;
  int32_t adsRequired = 0;
  UnlockType unlockType = UnlockType::Free;
};
struct FakeSkin {
  static constexpr DataList kDataList = DataList::PlonkoSkins;
  std::string id;
  int32_t adsRequired = 0;
};

std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  auto j = nlohmann::ordered_json::parse(text);
  for (auto& [k, v] : j.items()) keys.push_back(k);
  return keys;
}
}  // namespace

class DataManagerTest : public GameTest {
 protected:
  FakeHandler ak{"ak47", 0, UnlockType::Free};
  FakeHandler saw{"saw", 2, UnlockType::Ads};
  std::vector<FakeHandler*> handlers{&ak, &saw};
};

TEST_F(DataManagerTest, FirstLaunchCreatesTheRecordInKeyOrderThenMergesTheBuild) {
  DataManager dm;
  EXPECT_FALSE(dm.IsLoaded());
  dm.UpdateInBuild(handlers);  // lazy load on first use
  ASSERT_TRUE(Prefs::HasKey("GameData"));
  std::string text = Prefs::GetString("GameData");
  EXPECT_EQ(Keys(text), (std::vector<std::string>{"currentPlonkoSkin", "currentRoom", "isNewVersionMapped_Stuff",
                                                  "stuffs", "plonkoSkins", "roomSkins", "soccerGameScore"}));
  auto j = nlohmann::ordered_json::parse(text);
  EXPECT_EQ(j["isNewVersionMapped_Stuff"], true);
  ASSERT_EQ(j["stuffs"].size(), 2u);
  EXPECT_EQ(Keys(j["stuffs"][1].dump()), (std::vector<std::string>{"id", "unlockType", "adsRequired", "adsWatched"}));
  EXPECT_EQ(j["stuffs"][1]["unlockType"], 1);
  EXPECT_EQ(j["stuffs"][1]["adsRequired"], 2);
  EXPECT_FALSE(dm.GetStuffData("saw")->Unlocked());
  EXPECT_TRUE(dm.GetStuffData("ak47")->Unlocked());
}

TEST_F(DataManagerTest, OldRecordTakesDeclaredUnlockTypesOnceThenSetsTheFlag) {
  Prefs::SetString("GameData",
                   R"({"currentPlonkoSkin":"","currentRoom":"","stuffs":[{"id":"saw","unlockType":0,"adsRequired":2,"adsWatched":1}],"plonkoSkins":[],"roomSkins":[],"soccerGameScore":0})");
  DataManager dm;
  dm.UpdateInBuild(handlers);
  EXPECT_EQ(dm.GetStuffData("saw")->unlockType, UnlockType::Ads);
  EXPECT_EQ(dm.GetStuffData("saw")->adsWatched, 1);
  EXPECT_TRUE(dm.gameData->isNewVersionMapped_Stuff);
  // Once mapped, a later merge leaves unlock types alone.
  dm.GetStuffData("saw")->unlockType = UnlockType::Free;
  dm.UpdateInBuild(handlers);
  EXPECT_EQ(dm.GetStuffData("saw")->unlockType, UnlockType::Free);
}

TEST_F(DataManagerTest, AnItemThatLeavesAndReturnsKeepsItsCountAcrossRestarts) {
  {
    DataManager dm;
    dm.UpdateInBuild(handlers);
    dm.WatchAdsStuff("saw");
    dm.WatchAdsStuff("saw");
    EXPECT_TRUE(dm.GetStuffData("saw")->Unlocked());
  }
  Restart();
  {
    DataManager dm;
    std::vector<FakeHandler*> without{&ak};
    dm.UpdateInBuild(without);
    EXPECT_EQ(dm.GetStuffsData().size(), 2u) << "entries are never removed";
  }
  Restart();
  DataManager dm;
  dm.UpdateInBuild(handlers);
  EXPECT_EQ(dm.GetStuffData("saw")->adsWatched, 2);
}

TEST_F(DataManagerTest, RemoteTableChangesTheFirstEntryPerIdAndNeverTheWatchedCount) {
  DataManager dm;
  dm.UpdateInBuild(handlers);
  dm.UpdateInBuild(DataList::RoomSkins, {{"saw", 0, UnlockType::Free}, {"room_2", 1, UnlockType::Free}});
  dm.WatchAdsStuff("saw");
  dm.ApplyAdsTable({{"saw", 0}, {"ak47", 5}, {"room_2", 0}, {"unknown", 3}});
  EXPECT_EQ(dm.GetStuffData("saw")->unlockType, UnlockType::Free);
  EXPECT_TRUE(dm.GetStuffData("saw")->Unlocked());
  EXPECT_EQ(dm.GetStuffData("saw")->adsWatched, 1);
  EXPECT_EQ(dm.GetRoomSkinData("saw")->adsRequired, 0) << "an id both item and room changes the item only";
  EXPECT_EQ(dm.GetRoomSkinData("saw")->unlockType, UnlockType::Free);
  EXPECT_FALSE(dm.GetStuffData("ak47")->Unlocked()) << "raised above the watched count: locked again";
  EXPECT_TRUE(dm.GetRoomSkinData("room_2")->Unlocked());
}

TEST_F(DataManagerTest, MergeRoutineWaitsForRemoteConfigThenSavesAndRaisesOnce) {
  auto* fbObject = GameObject::Create("fb");
  auto* fb = fbObject->AddComponent<FirebaseManager>();
  DataManager dm;
  int raised = 0;
  dm.onRemoteConfigUpdate.AddListener([&] { ++raised; });
  dm.UpdateInBuild(handlers);
  Seconds(1.5f);
  EXPECT_EQ(raised, 1) << "the default table is an empty object: applied at once";
  fb->SetRemoteValueForTests("items_ads_required", R"({"ak47":"3"})");
  dm.LoadData();  // a second load starts a second merge
  Seconds(2);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(dm.GetStuffData("ak47")->adsRequired, 3);
  EXPECT_NE(Prefs::GetString("GameData").find(R"("adsRequired":3)"), std::string::npos);
}

TEST_F(DataManagerTest, MalformedRemoteTablesChangeNothing) {
  const char* bad[] = {R"(["ak47"])", R"({"ak47":"three"})", R"({"ak47":1.5})", R"({"ak47":99999999999})", "{"};
  for (const char* text : bad) {
    Application::ResetForTests();
    Routines::Install();
    ResetTasksForTests();
    Prefs::DeleteAll();
    auto* fb = GameObject::Create("fb")->AddComponent<FirebaseManager>();
    Frames(2);
    fb->SetRemoteValueForTests("items_ads_required", text);
    DataManager dm;
    int raised = 0;
    dm.onRemoteConfigUpdate.AddListener([&] { ++raised; });
    dm.UpdateInBuild(handlers);
    Seconds(3);
    EXPECT_EQ(raised, 0) << text;
    EXPECT_EQ(dm.GetStuffData("ak47")->adsRequired, 0) << text;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "items_ads_required")) << text;
  }
}

TEST_F(DataManagerTest, MergeKeepsWaitingWhileRemoteConfigIsNotThere) {
  DataManager dm;  // no remote-config service at all
  int raised = 0;
  dm.onRemoteConfigUpdate.AddListener([&] { ++raised; });
  dm.UpdateInBuild(handlers);
  Seconds(3);
  EXPECT_EQ(raised, 0);
  GameObject::Create("fb")->AddComponent<FirebaseManager>();
  Seconds(2);
  EXPECT_EQ(raised, 1);
}

TEST_F(DataManagerTest, CurrentSkinFallsBackToTheFirstUnlockedWhenBlank) {
  FakeSkin locked{"knight", 2}, free1{"default", 0}, free2{"clown", 0};
  std::vector<FakeSkin*> skins{&locked, &free1, &free2};
  struct Case {
    std::string stored;
    std::optional<std::string> expected;
  } cases[] = {{"", "default"}, {"   \t", "default"}, {"clown", "clown"}, {"gone", "gone"}};
  for (auto& c : cases) {
    Prefs::DeleteAll();
    DataManager dm;
    dm.UpdateInBuild(skins);
    dm.gameData->currentPlonkoSkin = c.stored;
    EXPECT_EQ(dm.GetCurrentBodySkin(), c.expected) << "'" << c.stored << "'";
  }
  Prefs::DeleteAll();
  DataManager none;
  std::vector<FakeSkin*> onlyLocked{&locked};
  none.UpdateInBuild(onlyLocked);
  EXPECT_EQ(none.GetCurrentBodySkin(), std::nullopt);
}

TEST_F(DataManagerTest, SoccerScoreSurvivesARestartWithoutARecordSave) {
  {
    DataManager dm;
    dm.LoadData();
    dm.IncreaseSoccerGame_Score();
    dm.IncreaseSoccerGame_Score();
    EXPECT_EQ(dm.gameData->soccerGameScore, 2);
  }
  Restart();
  DataManager dm;
  EXPECT_EQ(dm.GetSoccerGame_Score(), 2);
  dm.ResetSoccerGameScore();
  EXPECT_EQ(dm.GetSoccerGame_Score(), 0);
}

TEST_F(DataManagerTest, CorruptRecordIsKeptAsideAndAFreshOneStarts) {
  const char* broken[] = {"{not json", R"({"stuffs":"oops"})", R"({"stuffs":[{"id":"a","unlockType":7}]})", "[]"};
  for (const char* text : broken) {
    Prefs::DeleteAll();
    Prefs::SetString("GameData", text);
    DataManager dm;
    dm.LoadData();
    EXPECT_EQ(Prefs::GetString("GameData.corrupt"), text);
    EXPECT_TRUE(dm.gameData->stuffs.empty());
    EXPECT_TRUE(dm.gameData->isNewVersionMapped_Stuff);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "GameData could not be read"));
  }
}

TEST_F(DataManagerTest, MissingEntriesLogNullAt) {
  DataManager dm;
  dm.UpdateInBuild(handlers);
  EXPECT_EQ(dm.GetStuffData("nope"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Null at nope"));
}
