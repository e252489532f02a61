#pragma once
// The gun battery: stands in the middle of the room while its item is current; every
// gun of it aims where the finger holds and fires there.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/services/Pool.h"
#include "game/items/firearms/IShootable.h"
#include "game/items/framework/StuffBehavior.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class Camera;
}

namespace Thumperoo {

class PlonkoController;

class GunRaid : public Engine::MonoBehaviour, public Engine::IInjectable, public IShootable {
 public:
  Engine::Ref<MultiShootableBehavior> multiShootableBehavior;
  Engine::Ref<Engine::Camera> cam;
  Engine::Ref<PlonkoController> plonkoController;
  Engine::Vector3 target{0, 0, 0};

  void Inject(Engine::Container& c) override;
  void UpdateShooting(const Engine::Touch& t) override;
  // Every gun of the battery turns along `direction`.
  void Aim(Engine::Vector3 direction, float duration) override;
  void StopShoot() override;

 protected:
  void Awake() override;
};

class GunRaidHandler : public StuffHandler {
 public:
  // Where the battery stands, as a viewport point: in the room's left part, level with
  // the character, so both the guns and the face they fire at can be seen.
  static constexpr Engine::Vector2 kStand{0.22f, 0.47f};

  Engine::Template gunPrefab;
  std::shared_ptr<Engine::AudioClip> audioReload;
  // Pooled, so held by handle.
  Engine::Ref<GunRaid> newGun;

  void Activate() override;
  void Deactivate() override;

 protected:
  void Update() override;

 private:
  void AimAtTorso();
  Engine::Vector3 StandPoint() const;
  bool PointerOverUi() const;
};

}  // namespace Thumperoo
