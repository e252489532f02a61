/*
 * Shows one room at a time: it swaps the background sprite, clears the old decoration and builds
 * the new one under the room object. Build fills the list of rooms, Awake registers them with the
 * data manager and opens the saved room, and Start applies that room again. ChangeRoom does the
 * work for both and writes the choice back to the saved record.
 */
#include "game/character/PlonkoRoom.h"

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/character/SkinsRooms.h"
#include "game/frame/Utilities.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoRoom::Inject(Container& c) { dataManager = c.TryResolve<DataManager>(); }

void PlonkoRoom::Awake() {
  RoomCount = static_cast<int>(skins.size());
  if (!dataManager) return;
  std::vector<RoomSkin*> inBuild;
  for (auto& s : skins) inBuild.push_back(&s);
  dataManager->UpdateInBuild(inBuild);
  ChangeRoom(dataManager->GetCurrentRoom().value_or(""));
}

void PlonkoRoom::Start() { ChangeRoom(_currentRoomId); }

void PlonkoRoom::ChangeRoom(const std::string& id) {
  _currentRoomId = id;
  // When no room is found, the picture, the decoration and the saved record all stay as they were.
  RoomSkin* room = ArrayUtilities::FirstOrDefault(skins, id);
  if (!room) return;
  if (auto* bg = currentRoom.Get()) bg->SetSprite(room->skin);
  auto children = transform()->Children();
  // Everything under the room counts as old decoration, except the background if it happens to be
  // a child too.
  for (Transform* child : children)
    if (!currentRoom || child != currentRoom->transform()) Object::Destroy(child->gameObject());
  if (room->decoration) {
    if (GameObject* deco = room->decoration()) {
      deco->transform()->SetParent(transform(), false);
      deco->transform()->SetLocalPosition({0, 0, 0});
      deco->transform()->SetLocalScale({1, 1, 1});
    }
  }
  if (dataManager) dataManager->SetCurrentRoom(id);
}

PlonkoRoom* PlonkoRoom::Build() {
  auto* g = GameObject::Create("Room");
  // The background sits on its own object, beside the room's decorations; it is drawn
  // 1920x1080 at 100 px a unit, scaled to the camera's 10-unit height.
  auto* bg = GameObject::Create("Background");
  auto* sr = bg->AddComponent<SpriteRenderer>();
  sr->SetSortingLayerName("Background");
  // A 1080-pixel height is 10.8 units, scaled here to 10; the 19.2-unit width becomes about 17.8.
  bg->transform()->SetLocalScale({10.0f / 10.8f, 10.0f / 10.8f, 1});
  auto* room = g->AddComponent<PlonkoRoom>();
  room->currentRoom = sr;
  for (const RoomDef& d : RoomDefs()) {
    RoomSkin r{d.id, d.background, nullptr, d.adsRequired};
    // The definition is captured by copy because the function runs later, each time ChangeRoom
    // picks this room; the picture isn't loaded before then.
    if (!d.decoration.empty())
      r.decoration = [d] {
        // The holder sits at the room's origin; the picture where the art puts it.
        auto* holder = GameObject::Create("Decoration");
        auto* pic = GameObject::Create("Picture", holder->transform());
        pic->transform()->SetLocalPosition({d.decorationPosition.x, d.decorationPosition.y, 0});
        auto* sr = pic->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Load(d.decoration, d.decorationPivot);
        sr->SetSortingLayerName("Background");
        sr->sortingOrder = 1;
        return holder;
      };
    room->skins.push_back(std::move(r));
  }
  // Keeps at least one room in the list when no definitions exist.
  if (room->skins.empty()) room->skins.push_back({"room_1", "art/room/room_1.svg", nullptr, 0});
  return room;
}

}  // namespace Thumperoo
