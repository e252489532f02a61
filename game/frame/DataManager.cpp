/*
 * Holds the player's record in gameData, which SaveData writes back whole through Prefs. The list
 * and current-choice accessors load it on first need; loading also starts a routine that waits for
 * the remote ads table, applies it, saves and raises onRemoteConfigUpdate. UpdateInBuild adds ids
 * the record does not know yet and leaves the watched counts of the others alone. The soccer score
 * lives under its own Prefs key, and gameData only carries a copy.
 */
#include "game/frame/DataManager.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>

#include "engine/async/Routine.h"
#include "engine/core/Engine.h"
#include "engine/services/Container.h"
#include "engine/services/Prefs.h"
#include "game/analytics/FirebaseManager.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GameFlow.h"
#include "game/frame/Tasks.h"

namespace Thumperoo {

using namespace Engine;

void DataManager::Inject(Container& c) { gameFlow = c.TryResolve<GameFlow>(); }

void DataManager::EnsureLoaded() {
  if (!gameData) LoadData();
}

void DataManager::LoadData() {
  bool loaded = false;
  if (Prefs::HasKey(GameDefine::GAME_DATA)) {
    std::string text = Prefs::GetString(GameDefine::GAME_DATA);
    if (auto parsed = GameData::FromJson(text)) {
      gameData = std::move(*parsed);
      loaded = true;
    } else {
      // Never lose progress silently: keep the bad text aside and start over.
      std::string key = KeepCorrupt(text);
      Debug::LogError("GameData could not be read; kept it under \"", key, "\" and started a new record");
    }
  }
  // A first run and an unreadable record both end up here. The save writes over the text under
  // GAME_DATA, so KeepCorrupt has to have copied the bad text before this point.
  if (!loaded) {
    gameData = GameData{};
    SaveData();
  }
  // Started only once gameData is filled, because ApplyAdsTable does nothing without a record.
  // Each call of LoadData starts a routine of its own.
  Runner::StartCoroutine(MergeRemoteConfig(this, _alive));
}

std::string DataManager::KeepCorrupt(const std::string& text) {
  // The first copy kept is the one most likely to hold the player's progress (later
  // ones are usually fresh records gone bad), so it is never overwritten; a text kept
  // already is not kept again; once every key is taken the newest takes the last.
  std::string key;
  // The keys tried are CORRUPT_KEY, then the same with ".2" up to ".5". If none is free or holds
  // this text, the loop ends with key still naming ".5", and the write below replaces that copy.
  for (int n = 1; n <= kCorruptCopies; ++n) {
    key = n == 1 ? std::string(CORRUPT_KEY) : std::string(CORRUPT_KEY) + "." + std::to_string(n);
    if (!Prefs::HasKey(key) || Prefs::GetString(key) == text) break;
  }
  Prefs::SetString(key, text);
  return key;
}

void DataManager::SaveData() {
  if (!gameData) return;
  Prefs::SetString(GameDefine::GAME_DATA, gameData->ToJson());
  Prefs::Save();
}

// Asks again once a second while the table is NotReady. The routine is static and takes alive by
// value, so its frame keeps the flag itself in existence; self may be used only after *alive has
// been found true since the last wait.
Routine DataManager::MergeRemoteConfig(DataManager* self, std::shared_ptr<bool> alive) {
  RemoteAdsTable table;
  while (true) {
    if (!*alive) co_return;
    FirebaseManager* fb = FirebaseManager::Instance();
    table = fb ? fb->GetItemsAdsRequired() : RemoteAdsTable{};
    if (table.status != RemoteAdsTable::Status::NotReady) break;
    co_await MUtils::GetWaitForSeconds(1.0f);
  }
  if (!*alive) co_return;
  if (table.status == RemoteAdsTable::Status::Malformed) {
    Debug::LogError("Remote items_ads_required is not a table of id to whole number; unlock counts unchanged");
    co_return;
  }
  self->ApplyAdsTable(std::move(table.values));
  self->SaveData();
  self->onRemoteConfigUpdate.Invoke();
}

// The table is a copy because matched ids are erased as they are used, which keeps a later entry
// with the same id unchanged. A value of 3 gives Ads with 3 required; -2 gives Free with 0. Ids
// absent from the table keep what they had, and saving is left to the caller.
void DataManager::ApplyAdsTable(std::map<std::string, int32_t> table) {
  if (!gameData) return;
  for (DataList list : {DataList::Stuffs, DataList::RoomSkins, DataList::PlonkoSkins}) {
    for (auto& entry : List(list)) {
      auto it = table.find(entry.id);
      if (it == table.end()) continue;
      // Zero or less unlocks alike; kept at zero so the bar's count never overflows.
      entry.adsRequired = std::max(it->second, 0);
      entry.unlockType = it->second > 0 ? UnlockType::Ads : UnlockType::Free;
      table.erase(it);
    }
  }
}

std::vector<GameItemData>& DataManager::List(DataList list) {
  EnsureLoaded();
  switch (list) {
    case DataList::Stuffs:
      return gameData->stuffs;
    case DataList::PlonkoSkins:
      return gameData->plonkoSkins;
    case DataList::RoomSkins:
    default:
      return gameData->roomSkins;
  }
}

// The pointer goes into the list's own vector, so it must not be kept across a call that can
// append to that list, such as UpdateInBuild, or that loads the record again. An unknown id logs
// an error and gives null.
GameItemData* DataManager::Find(DataList list, const std::string& id) {
  for (auto& e : List(list))
    if (e.id == id) return &e;
  Debug::LogError("Null at ", id);
  return nullptr;
}

void DataManager::UpdateInBuild(DataList list, const std::vector<BuildEntry>& inBuild) {
  EnsureLoaded();
  auto& saved = List(list);
  if (list == DataList::Stuffs && !gameData->isNewVersionMapped_Stuff) {
    // Records from before the flag: items take their declared unlock type, once.
    for (auto& b : inBuild)
      for (auto& e : saved)
        if (e.id == b.id) e.unlockType = b.unlockType;
    gameData->isNewVersionMapped_Stuff = true;
  }
  // Saved entries whose id is no longer in the build stay in the list, so their counts are still
  // there if the content returns. A new id requiring 3 ads is added as Ads with 0 watched, one
  // requiring 0 as Free.
  for (auto& b : inBuild) {
    bool known = std::any_of(saved.begin(), saved.end(), [&](const GameItemData& e) { return e.id == b.id; });
    if (!known)
      saved.emplace_back(b.id, b.adsRequired > 0 ? UnlockType::Ads : UnlockType::Free, std::max(b.adsRequired, 0), 0);
  }
  SaveData();
}

void DataManager::WatchAds(DataList list, const std::string& id) {
  for (auto& e : List(list))
    if (e.id == id) {
      if (e.adsWatched < std::numeric_limits<int32_t>::max()) ++e.adsWatched;  // stops at its top
      SaveData();
      return;
    }
  Debug::LogError("Null at ", id);
}

static bool IsBlank(const std::string& s) {
  // An empty string counts as blank too. The unsigned char parameter matters because isspace is
  // undefined for negative char values, which bytes of UTF-8 text can be.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// current refers to a field of the record, so a fallback choice is written into gameData but
// reaches Prefs only with the next SaveData. A choice that is not blank is returned as it is,
// without checking that it exists or is unlocked. With nothing unlocked the result is nullopt.
std::optional<std::string> DataManager::CurrentOrFirstUnlocked(std::string& current, DataList list) {
  if (IsBlank(current)) {
    current.clear();
    for (auto& e : List(list))
      if (e.Unlocked()) {
        current = e.id;
        break;
      }
  }
  if (current.empty()) return std::nullopt;
  return current;
}

std::optional<std::string> DataManager::GetCurrentBodySkin() {
  // Loading must come first, since the next line takes a reference into gameData, which may still
  // be empty.
  EnsureLoaded();
  return CurrentOrFirstUnlocked(gameData->currentPlonkoSkin, DataList::PlonkoSkins);
}

std::optional<std::string> DataManager::GetCurrentRoom() {
  EnsureLoaded();
  return CurrentOrFirstUnlocked(gameData->currentRoom, DataList::RoomSkins);
}

void DataManager::SetCurrentBodySkin(const std::string& id) {
  EnsureLoaded();
  gameData->currentPlonkoSkin = id;
  SaveData();
}

void DataManager::SetCurrentRoom(const std::string& id) {
  EnsureLoaded();
  gameData->currentRoom = id;
  SaveData();
}

// A negative stored score reads as 0, so after a stored -4 the next increase gives 1.
int DataManager::GetSoccerGame_Score() const { return std::max(Prefs::GetInt(GameDefine::SOCCER_GAME_SCORE, 0), 0); }

void DataManager::IncreaseSoccerGame_Score() {
  int score = GetSoccerGame_Score();
  if (score < std::numeric_limits<int>::max()) ++score;
  // The new score is worked out from Prefs, not from this copy, so counting works before any
  // record is loaded. The copy reaches the saved record with the next SaveData.
  if (gameData) gameData->soccerGameScore = score;
  Prefs::SetInt(GameDefine::SOCCER_GAME_SCORE, score);
  Prefs::Save();
}

void DataManager::ResetSoccerGameScore() {
  if (gameData) gameData->soccerGameScore = 0;
  Prefs::SetInt(GameDefine::SOCCER_GAME_SCORE, 0);
  Prefs::Save();
}

}  // namespace Thumperoo
