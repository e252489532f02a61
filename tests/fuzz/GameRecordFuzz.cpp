/*
 * Feeds one input to the game's saved record in two ways. First the text is parsed directly and,
 * if it reads, must survive being written and read again. Then the same text is stored in the
 * preferences and a DataManager works over it with build lists, watched ads and an extreme ads
 * table. Whether the direct parse succeeded decides which promise the manager is held to: keeping
 * the saved items, or keeping the unreadable text.
 */
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "engine/async/Routine.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "game/frame/DataManager.h"
#include "game/frame/GameData.h"
#include "game/frame/Tasks.h"

namespace FuzzTargets {

using namespace Engine;
using namespace Thumperoo;

namespace {
void CheckCounts(const GameData& d) {
  for (const auto* list : {&d.stuffs, &d.plonkoSkins, &d.roomSkins})
    for (const GameItemData& e : *list) {
      Check(e.adsRequired >= 0 && e.adsWatched >= 0, "counts are never below zero");
      Check(e.unlockType == UnlockType::Free || e.unlockType == UnlockType::Ads, "an unlock type the game knows");
    }
}
}  // namespace

int GameRecord(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto record = GameData::FromJson(text);
  if (record) {
    CheckCounts(*record);
    const std::string written = record->ToJson();
    auto again = GameData::FromJson(written);
    Check(again.has_value(), "a record the game wrote reads back");
    // Compared with the first written text, not with the input, whose spacing or key order may
    // differ.
    Check(again->ToJson() == written, "and writes out the same");
  }

  Application::ResetForTests();
  Log::Clear();
  Log::echoWarnings = false;
  Routines::Install();
  ResetTasksForTests();
  Prefs::SetString("GameData", text);
  {
    DataManager dm;
    dm.UpdateInBuild(DataList::Stuffs, {{"ak47", 0, UnlockType::Free}, {"saw", 2, UnlockType::Ads}});
    dm.UpdateInBuild(DataList::RoomSkins, {{"room_1", 0, UnlockType::Free}, {"room_2", 3, UnlockType::Free}});
    dm.UpdateInBuild(DataList::PlonkoSkins, {{"default", 0, UnlockType::Free}, {"knight", 5, UnlockType::Free}});
    if (record) {
      // This covers saved ids that the build lists lack, so merging must not drop them.
      for (const GameItemData& e : record->stuffs)
        Check(dm.GetStuffData(e.id) != nullptr, "every saved item keeps its entry");
    } else {
      bool kept = false;
      // The first copy sits under the bare key and later ones take a number: n = 2 gives the key
      // followed by ".2". Finding the text under one of them is enough.
      for (int n = 1; n <= DataManager::kCorruptCopies; ++n) {
        std::string key = n == 1 ? std::string(DataManager::CORRUPT_KEY) : std::string(DataManager::CORRUPT_KEY) + "." + std::to_string(n);
        kept = kept || Prefs::GetString(key) == text;
      }
      Check(kept, "a record that does not read is kept");
    }
    dm.WatchAdsStuff("saw");
    dm.WatchAdsRoomSkin("room_2");
    (void)dm.GetCurrentBodySkin();
    (void)dm.GetCurrentRoom();
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int.
    // Together the three entries try both ends of the range and zero.
    dm.ApplyAdsTable({{"saw", -2147483647 - 1}, {"ak47", 2147483647}, {"room_2", 0}});
    dm.IncreaseSoccerGame_Score();
    CheckCounts(*dm.gameData);
    Check(GameData::FromJson(Prefs::GetString("GameData")).has_value(), "the saved record reads back");
  }
  ResetTasksForTests();
  return 0;
}

}  // namespace FuzzTargets
