#pragma once
// The room the character hangs in: a background picture with an optional decoration,
// chosen from the rooms in the build and remembered in the saved record.
#include <functional>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "game/frame/DataManager.h"

namespace Engine {
class SpriteRenderer;
}

namespace Thumperoo {

struct RoomSkin {
  static constexpr DataList kDataList = DataList::RoomSkins;
  std::string id;
  std::string skin;  // background sprite path
  std::function<Engine::GameObject*()> decoration;  // may be empty
  int32_t adsRequired = 0;
};

class PlonkoRoom : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  std::vector<RoomSkin> skins;
  Engine::Ref<Engine::SpriteRenderer> currentRoom;
  static inline int RoomCount = 0;

  DataManager* dataManager = nullptr;
  void Inject(Engine::Container& c) override;

  const std::string& CurrentRoomId() const { return _currentRoomId; }
  void ChangeRoom(const std::string& id);

  // The room object with its background renderer and the build's rooms.
  static PlonkoRoom* Build();

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::string _currentRoomId;
};

}  // namespace Thumperoo
