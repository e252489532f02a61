#pragma once
// The contract of every item the player can pick: a component that stays in the scene
// under the item registry and turns touches into item actions while it is the current
// item. Only the current item's handler is enabled, so only it reads input.
#include <cstdint>
#include <string>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "game/frame/DataManager.h"
#include "game/frame/GameData.h"

namespace Engine {
class Camera;
}

namespace Thumperoo {

class PlonkoController;
class TouchManager;
class SimpleAudioManager;

class StuffHandler : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr DataList kDataList = DataList::Stuffs;

  // The item id: names the item's button, its saved entry and the weapon of analytics
  // events. Saved records are keyed by it, so a released id never changes.
  std::string id;
  int32_t adsRequired = 0;
  Thumperoo::UnlockType unlockType = Thumperoo::UnlockType::Free;
  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<TouchManager> touchManager;
  Engine::Ref<SimpleAudioManager> audioManager;
  Engine::Ref<Engine::Camera> cam;

  const std::string& Id() const { return id; }
  int32_t AdsRequired() const { return adsRequired; }
  Thumperoo::UnlockType UnlockType() const { return unlockType; }
  void SetUnlockType(Thumperoo::UnlockType t) { unlockType = t; }

  void Inject(Engine::Container& c) override;

  // Called on every switch for every handler but the current one, already inactive
  // ones included, so overrides must tolerate repeats. Overrides remove what they
  // spawned and call the base.
  virtual void Deactivate();
  // Overrides may spawn a fixed object (a machine standing in the room) and call the base.
  virtual void Activate();

 protected:
  void Awake() override;
};

}  // namespace Thumperoo
