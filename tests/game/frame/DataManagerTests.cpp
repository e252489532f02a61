/*
 * Exercises the player record that DataManager keeps as JSON text in Prefs: its creation, its
 * merge with the items of the build, the remote table of ad counts, and recovery from text that
 * cannot be read. UpdateInBuild loads the record on first use and its own results can be read at
 * once. Loading also starts a routine that waits for the remote config, applies the table, saves
 * and raises onRemoteConfigUpdate, so tests must advance time before checking those effects. Prefs
 * is the state that passes from one DataManager to the next, which is how a later launch is
 * imitated.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/frame/DataManager.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
// Has the members that UpdateInBuild reads from an item of the build; kDataList selects the list
// of the record that its entries go to.
struct FakeHandler {
  static constexpr DataList kDataList = DataList::Stuffs;
  std::string id;
  int32_t adsRequired = 0;
  UnlockType unlockType = UnlockType::Free;
};
// Declares no unlockType, unlike FakeHandler, so the merge has to work from adsRequired: a skin
// with 2 starts locked, one with 0 starts unlocked.
struct FakeSkin {
  static constexpr DataList kDataList = DataList::PlonkoSkins;
  std::string id;
  int32_t adsRequired = 0;
};

// Returns the top-level keys in the order they stand in the text, which a plain nlohmann::json
// would sort. Text that does not parse throws and fails the calling test.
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
  // Points at the two members above, so a test that changes ak or saw changes what the next merge
  // sees.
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
  // A fresh record has no older unlock types to convert, so it is stored as already mapped.
  EXPECT_EQ(j["isNewVersionMapped_Stuff"], true);
  ASSERT_EQ(j["stuffs"].size(), 2u);
  EXPECT_EQ(Keys(j["stuffs"][1].dump()), (std::vector<std::string>{"id", "unlockType", "adsRequired", "adsWatched"}));
  // Unlock types are saved as numbers, and Ads is stored as 1. Changing the enum values would
  // change the meaning of records already saved.
  EXPECT_EQ(j["stuffs"][1]["unlockType"], 1);
  EXPECT_EQ(j["stuffs"][1]["adsRequired"], 2);
  EXPECT_FALSE(dm.GetStuffData("saw")->Unlocked());
  EXPECT_TRUE(dm.GetStuffData("ak47")->Unlocked());
}

TEST_F(DataManagerTest, OldRecordTakesDeclaredUnlockTypesOnceThenSetsTheFlag) {
  // The mapped flag is missing here, which counts as not yet mapped. The merge therefore replaces
  // the stored unlock type 0 with the declared Ads, but keeps the one ad already watched.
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
    // The inner scope ends this manager before the restart, so the count of 2 can reach the later
    // ones only through Prefs.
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
    // This build lacks the saw. Its entry has to stay in the record, or the two watched ads would
    // be lost when the item returns.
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
  // Puts the id "saw" in a second list, so the table below meets an id that both an item and a
  // room use.
  dm.UpdateInBuild(DataList::RoomSkins, {{"saw", 0, UnlockType::Free}, {"room_2", 1, UnlockType::Free}});
  dm.WatchAdsStuff("saw");
  // With one ad watched, a requirement of 0 frees the saw; 5 against none watched locks ak47;
  // room_2 drops from 1 to 0 and opens. The id "unknown" has no entry and is passed over.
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
  // The count is given as a string here, and "3" is accepted as the number 3.
  fb->SetRemoteValueForTests("items_ads_required", R"({"ak47":"3"})");
  dm.LoadData();  // a second load starts a second merge
  Seconds(2);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(dm.GetStuffData("ak47")->adsRequired, 3);
  // Looks in the stored text and not in memory, to show that the merge also saved the record.
  EXPECT_NE(Prefs::GetString("GameData").find(R"("adsRequired":3)"), std::string::npos);
}

TEST_F(DataManagerTest, MalformedRemoteTablesChangeNothing) {
  // In order: an array instead of an object, a word for a count, a fraction, a number too large
  // for 32 bits, and JSON that breaks off.
  const char* bad[] = {R"(["ak47"])", R"({"ak47":"three"})", R"({"ak47":1.5})", R"({"ak47":99999999999})", "{"};
  for (const char* text : bad) {
    Application::ResetForTests();
    Routines::Install();
    ResetTasksForTests();
    // Each text starts with no saved record, so a count left by the case before cannot influence
    // the result.
    Prefs::DeleteAll();
    auto* fb = GameObject::Create("fb")->AddComponent<FirebaseManager>();
    Frames(2);
    fb->SetRemoteValueForTests("items_ads_required", text);
    DataManager dm;
    int raised = 0;
    dm.onRemoteConfigUpdate.AddListener([&] { ++raised; });
    dm.UpdateInBuild(handlers);
    Seconds(3);
    // A rejected table must not raise the event, since listeners would take it for a finished
    // update.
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
  // The service appears three seconds after the merge began waiting. The routine has to look for
  // it again on later steps, not just once at its start.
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
    // Set after the merge, straight in the loaded record, so each case tests the lookup alone. For
    // the blank cases "knight" comes first but is locked, which leaves "default".
    dm.gameData->currentPlonkoSkin = c.stored;
    EXPECT_EQ(dm.GetCurrentBodySkin(), c.expected) << "'" << c.stored << "'";
  }
  Prefs::DeleteAll();
  DataManager none;
  std::vector<FakeSkin*> onlyLocked{&locked};
  none.UpdateInBuild(onlyLocked);
  // With no unlocked skin to fall back to, the result is empty, and callers have to handle that.
  EXPECT_EQ(none.GetCurrentBodySkin(), std::nullopt);
}

TEST_F(DataManagerTest, SoccerScoreSurvivesARestartWithoutARecordSave) {
  {
    DataManager dm;
    dm.LoadData();
    // The score has its own Prefs key beside the record and is written there on each increase, so
    // it survives although the record is not saved again.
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
  // Covers broken syntax, a wrong type for a list, an unlock type outside the enum, a root that is
  // no object, counts beyond 32 bits and extreme nesting. The value 4294967296 is 2^32: cut down
  // to 32 bits it would turn into 0 and pass for a valid count.
  const std::string broken[] = {
      "{not json", R"({"stuffs":"oops"})", R"({"stuffs":[{"id":"a","unlockType":7}]})", "[]",
      R"({"stuffs":[{"id":"a","adsWatched":18446744073709551615}]})",
      R"({"stuffs":[{"id":"a","adsRequired":4294967296}]})",
      R"({"stuffs":[],"extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
  };
  for (const std::string& text : broken) {
    Prefs::DeleteAll();
    Prefs::SetString("GameData", text);
    DataManager dm;
    dm.LoadData();
    // Compared inside EXPECT_TRUE so that a failure prints only the first 80 characters; EXPECT_EQ
    // would print the nested text of over 200,000.
    EXPECT_TRUE(Prefs::GetString("GameData.corrupt") == text) << text.substr(0, 80);
    EXPECT_TRUE(dm.gameData->stuffs.empty());
    EXPECT_TRUE(dm.gameData->isNewVersionMapped_Stuff);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "GameData could not be read"));
  }
}

TEST_F(DataManagerTest, EachCorruptRecordIsKeptWithoutOverwritingTheOnesKeptBefore) {
  const std::string first = R"({"stuffs":[{"id":"saw","adsWatched":9}],"oops")";
  // The four rounds keep the first text, then "{second" as copy 2, nothing for the repeated text,
  // then "[3]" as copy 3.
  for (const std::string& text : {first, std::string("{second"), first, std::string("[3]")}) {
    // Overwrites the fresh record that the round before left behind, so every round begins with an
    // unreadable one.
    Prefs::SetString("GameData", text);
    DataManager dm;
    dm.LoadData();
    dm.UpdateInBuild(handlers);
    Restart();
  }
  EXPECT_EQ(Prefs::GetString("GameData.corrupt"), first) << "the first copy, with the progress in it, stays";
  EXPECT_EQ(Prefs::GetString("GameData.corrupt.2"), "{second");
  EXPECT_EQ(Prefs::GetString("GameData.corrupt.3"), "[3]") << "a text already kept is not kept twice";
  EXPECT_FALSE(Prefs::HasKey("GameData.corrupt.4"));
}

TEST_F(DataManagerTest, CountsOutsideTheirRangeAreClampedWhereTheyAreRead) {
  // The lowest 32-bit value for a requirement is read as 0, so one watched ad is more than enough.
  // The other entry starts with its watched count already at the top.
  Prefs::SetString("GameData", R"({"isNewVersionMapped_Stuff":true,"stuffs":[)"
                               R"({"id":"ak47","unlockType":1,"adsRequired":-2147483648,"adsWatched":1},)"
                               R"({"id":"saw","unlockType":1,"adsRequired":2,"adsWatched":2147483647}]})");
  DataManager dm;
  dm.UpdateInBuild(handlers);
  EXPECT_EQ(dm.GetStuffData("ak47")->adsRequired, 0);
  EXPECT_TRUE(dm.GetStuffData("ak47")->Unlocked());
  dm.WatchAdsStuff("saw");
  EXPECT_EQ(dm.GetStuffData("saw")->adsWatched, 2147483647) << "the count stops at its top";
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus is applied.
  dm.ApplyAdsTable({{"ak47", -2147483647 - 1}, {"saw", 2147483647}});
  EXPECT_EQ(dm.GetStuffData("ak47")->adsRequired, 0);
  EXPECT_EQ(dm.GetStuffData("ak47")->unlockType, UnlockType::Free);
  EXPECT_EQ(dm.GetStuffData("saw")->adsRequired, 2147483647);
  // Written directly to the key that holds the score; the next increase reads it from there and
  // must not wrap to a negative number.
  Prefs::SetInt("SoccerGameScore", 2147483647);
  dm.IncreaseSoccerGame_Score();
  EXPECT_EQ(dm.GetSoccerGame_Score(), 2147483647);
}

TEST_F(DataManagerTest, TheRemoteTableIsMergedOnceTheFetchEndsNotFromTheDefaults) {
  const auto overrides = dataDir / "remote.json";
  std::ofstream(overrides) << R"({"items_ads_required":"{\"ak47\":4}"})";
  FirebaseManager::settings.overridesFile = overrides.string();
  FirebaseManager::settings.fetchDelay = 3;
  auto* fb = GameObject::Create("fb")->AddComponent<FirebaseManager>();
  Frames(2);
  // The service counts as initialized while its fetch is still running. A merge that waited for
  // this flag alone would apply the built-in defaults and miss the fetched table.
  ASSERT_TRUE(fb->isInitialized);
  DataManager dm;
  int raised = 0;
  dm.onRemoteConfigUpdate.AddListener([&] { ++raised; });
  dm.UpdateInBuild(handlers);
  Seconds(2);
  EXPECT_EQ(raised, 0) << "the fetch is still under way";
  // Five seconds have now passed against a fetch of three, which leaves room for the merge routine
  // to notice the end.
  Seconds(3);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(dm.GetStuffData("ak47")->adsRequired, 4);

  // A failed fetch ends the wait with the built-in table.
  FirebaseManager::settings.fetchFails = true;
  GameObject::Create("fb2")->AddComponent<FirebaseManager>();
  // Removes the first service, whose fetch succeeded, so that the second manager has to wait on
  // the one that fails.
  Object::Destroy(fb->gameObject());
  Frames(2);
  DataManager other;
  other.onRemoteConfigUpdate.AddListener([&] { ++raised; });
  other.LoadData();
  Seconds(5);
  // Both managers raise the same counter: one from the successful fetch, one from the failed
  // fetch.
  EXPECT_EQ(raised, 2);
}

TEST_F(DataManagerTest, RemoteConfigNestedPastAnyRealFileIsRejectedWithALogLine) {
  const auto overrides = dataDir / "remote_config.json";
  // Used in the round where overridesFile is empty: a file of this name in the data directory is
  // picked up without being set.
  std::ofstream(overrides) << std::string(100000, '[') << std::string(100000, ']');
  const std::string deepValue = std::string(100000, '[') + std::string(100000, ']');
  // The swap_interval of 45 is valid by itself. Getting 30 back shows that nothing is taken from a
  // file that fails the depth check.
  std::ofstream(dataDir / "deep_value.json") << R"({"swap_interval":"45","deep":)" << deepValue << "}";
  for (const auto& file : {overrides, dataDir / "deep_value.json"}) {
    Application::ResetForTests();
    Routines::Install();
    ResetTasksForTests();
    Prefs::SetDirectory(dataDir.string());
    FirebaseManager::settings.overridesFile = file == overrides ? "" : file.string();
    auto* fb = GameObject::Create("fb")->AddComponent<FirebaseManager>();
    Seconds(0.5f);
    EXPECT_TRUE(fb->configFetched);
    EXPECT_EQ(fb->GetSwapAdInterval(), 30) << "the file is rejected as a whole";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "nested")) << file;
  }
  // An ads table nested past the limit inside an accepted file is no table.
  auto* fb = FindObjectOfType<FirebaseManager>();
  // Sets the value directly, past the file check, so the table parser has to enforce its own depth
  // limit.
  fb->SetRemoteValueForTests("items_ads_required", R"({"ak47":)" + deepValue + "}");
  EXPECT_EQ(fb->GetItemsAdsRequired().status, RemoteAdsTable::Status::Malformed);
}

TEST_F(DataManagerTest, MissingEntriesLogNullAt) {
  DataManager dm;
  dm.UpdateInBuild(handlers);
  // An unknown id gives a null pointer besides the error line, so callers must check before using
  // the entry.
  EXPECT_EQ(dm.GetStuffData("nope"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Null at nope"));
}
