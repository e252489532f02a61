/*
 * Applies one input as remote overrides to a FirebaseManager and checks what its accessors return.
 * When the ads table comes out ready, it is also merged into a DataManager holding small build
 * lists, and the resulting counts and unlock types are checked. Accessors are called whatever the
 * input held, so the rules on intervals and the store address cover unreadable text too.
 */
#include <cmath>
#include <string>

#include "FuzzTargets.h"
#include "engine/async/Routine.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "game/analytics/FirebaseManager.h"
#include "game/frame/DataManager.h"
#include "game/frame/Tasks.h"

namespace FuzzTargets {

using namespace Engine;
using namespace Thumperoo;

int RemoteConfig(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Application::ResetForTests();
  Log::Clear();
  Log::echoWarnings = false;
  Routines::Install();
  ResetTasksForTests();
  auto* fb = GameObject::Create("fb")->AddComponent<FirebaseManager>();
  fb->isInitialized = true;  // as once the SDK check has passed
  fb->ApplyOverridesText(text, "fuzz");

  for (double interval : {fb->GetBannerRefreshTime(), fb->GetContinueAdInterval(), fb->GetSwapAdInterval()})
    Check(std::isfinite(interval) && interval >= 0, "ad intervals are usable numbers of seconds");
  (void)fb->CanForceUpdate();
  Check(!fb->GetStoreLink().empty(), "there is always a store address");

  RemoteAdsTable table = fb->GetItemsAdsRequired();
  if (table.status == RemoteAdsTable::Status::Ready) {
    DataManager dm;
    dm.UpdateInBuild(DataList::Stuffs, {{"ak47", 0, UnlockType::Free}, {"saw", 2, UnlockType::Ads}});
    // "ak47" is in both lists, so one table key can meet the same id twice.
    dm.UpdateInBuild(DataList::RoomSkins, {{"ak47", 1, UnlockType::Free}, {"room_2", 3, UnlockType::Free}});
    dm.ApplyAdsTable(table.values);
    for (const auto* list : {&dm.GetStuffsData(), &dm.GetRoomSkinsData()})
      for (const GameItemData& e : *list) {
        Check(e.adsRequired >= 0, "a remote count is never below zero in the record");
        // Checked one way only: an entry unlocked by ads may be open or closed, depending on the
        // ads watched.
        if (e.unlockType == UnlockType::Free) Check(e.Unlocked(), "a free entry is open");
      }
    // A table value of 3 for "saw" must give Ads, while 0 or -5 must give Free. Ids that name no
    // stuff item are passed over.
    for (const auto& [id, n] : table.values)
      if (GameItemData* e = dm.GetStuffData(id))
        Check(e->unlockType == (n > 0 ? UnlockType::Ads : UnlockType::Free), "the table sets the item's unlock type");
  }
  ResetTasksForTests();
  return 0;
}

}  // namespace FuzzTargets
