#pragma once
// The one keeper of what survives a restart: the saved record under "GameData" and the
// soccer score under "SoccerGameScore". Merges the content present in the build and the
// remote table of ads required per id. A plain object bound in each scene container;
// only the game scene's instance is asked for data.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/Routine.h"
#include "game/frame/Event.h"
#include "game/frame/GameData.h"

namespace Engine {
class Container;
}

namespace Thumperoo {

class GameFlow;

// Which saved list a kind of build content goes to. Content classes declare
// `static constexpr DataList kDataList` and carry `id`, `adsRequired` (and, for items,
// `unlockType`), so UpdateInBuild takes them directly.
enum class DataList { Stuffs, PlonkoSkins, RoomSkins };

struct BuildEntry {
  std::string id;
  int32_t adsRequired = 0;
  UnlockType unlockType = UnlockType::Free;
};

class DataManager {
 public:
  // Records that did not read are kept under CORRUPT_KEY, then CORRUPT_KEY.2 up to
  // CORRUPT_KEY.<kCorruptCopies>: a later one never overwrites the first.
  static constexpr const char* CORRUPT_KEY = "GameData.corrupt";
  static constexpr int kCorruptCopies = 5;

  void Inject(Engine::Container& c);
  GameFlow* gameFlow = nullptr;

  void LoadData();
  void SaveData();
  bool IsLoaded() const { return gameData.has_value(); }

  std::optional<std::string> GetCurrentBodySkin();
  std::optional<std::string> GetCurrentRoom();
  void SetCurrentBodySkin(const std::string& id);
  void SetCurrentRoom(const std::string& id);

  template <class T>
  void UpdateInBuild(const std::vector<T*>& inBuild) {
    std::vector<BuildEntry> entries;
    for (T* t : inBuild) {
      if (!t) continue;
      BuildEntry e{t->id, t->adsRequired, UnlockType::Free};
      if constexpr (T::kDataList == DataList::Stuffs) e.unlockType = t->unlockType;
      entries.push_back(std::move(e));
    }
    UpdateInBuild(T::kDataList, entries);
  }
  void UpdateInBuild(DataList list, const std::vector<BuildEntry>& inBuild);

  void WatchAdsPlonkoSkin(const std::string& id) { WatchAds(DataList::PlonkoSkins, id); }
  void WatchAdsRoomSkin(const std::string& id) { WatchAds(DataList::RoomSkins, id); }
  void WatchAdsStuff(const std::string& id) { WatchAds(DataList::Stuffs, id); }

  std::vector<GameItemData>& GetPlonkoSkinsData() { return List(DataList::PlonkoSkins); }
  std::vector<GameItemData>& GetRoomSkinsData() { return List(DataList::RoomSkins); }
  std::vector<GameItemData>& GetStuffsData() { return List(DataList::Stuffs); }
  GameItemData* GetPlonkoSkinData(const std::string& id) { return Find(DataList::PlonkoSkins, id); }
  GameItemData* GetRoomSkinData(const std::string& id) { return Find(DataList::RoomSkins, id); }
  GameItemData* GetStuffData(const std::string& id) { return Find(DataList::Stuffs, id); }

  void IncreaseSoccerGame_Score();
  int GetSoccerGame_Score() const;
  void ResetSoccerGameScore();

  Event<> onRemoteConfigUpdate;
  std::optional<GameData> gameData;

 private:
  void EnsureLoaded();
  static std::string KeepCorrupt(const std::string& text);
  std::vector<GameItemData>& List(DataList list);
  GameItemData* Find(DataList list, const std::string& id);
  void WatchAds(DataList list, const std::string& id);
  std::optional<std::string> CurrentOrFirstUnlocked(std::string& current, DataList list);
  static Engine::Routine MergeRemoteConfig(DataManager* self, std::shared_ptr<bool> alive);
  // Cleared when this object goes, so a merge still waiting never touches freed memory.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

 public:
  DataManager() = default;
  ~DataManager() { *_alive = false; }
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;
  // Applies a remote table to the record: the first entry carrying each id, in the
  // order items, rooms, skins. Exposed for tests; the merge routine uses it.
  void ApplyAdsTable(std::map<std::string, int32_t> table);
};

}  // namespace Thumperoo
