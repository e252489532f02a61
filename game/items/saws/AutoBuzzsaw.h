#pragma once
// The placed saw: a stand with a blade on top and two round controls on its base, the
// on control while it is off and the off control while it runs. A tap on free space
// places one (it drops onto whatever is below); at most maxBuzzsaw stand in the room
// at once. Placed saws stay when another item is picked and leave through the bin.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/input/Input.h"
#include "engine/services/Pool.h"
#include "engine/ui/EventSystem.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Thumperoo {

class Buzzsaw;
class RecycleBin;
class AutoBuzzsaw;

// One of the placed saw's controls: a tap on it switches the saw.
class SawControl : public Engine::Behaviour, public Engine::IPointerClickHandler {
 public:
  Engine::Ref<AutoBuzzsaw> saw;
  bool switchesOn = true;

  SawControl() { _receivesUpdates = false; }
  void OnPointerClick(const Engine::PointerEventData& e) override;
};

// Answers for its blade as a saw (IBuzzsaw), so what meets its stand or post finds a placed
// saw that is on or off, not an ordinary object.
class AutoBuzzsaw : public Stuff, public IBuzzsaw {
 public:
  Engine::Ref<Buzzsaw> buzzsaw;                  // its blade, which never winds up by itself
  Engine::Ref<Engine::GameObject> offButton;     // shown while it runs
  Engine::Ref<Engine::GameObject> onButton;      // shown while it is off
  std::shared_ptr<Engine::AudioClip> spawnSFX, activateSFX;

  static constexpr float kSoundVolume = 0.5f;

  // The on control: switches the blade on and shows the off control.
  void Activate();
  // The off control: switches the blade off (it turns down) and shows the on control.
  void Deactivate();
  bool Running() const;
  bool HasActivate() const override { return Running(); }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ShowControls(bool running);
};

class AutoBuzzsawHandler : public StuffHandler {
 public:
  Engine::Template autoBuzzsawPrefab;
  int32_t maxBuzzsaw = 2;
  Engine::Ref<RecycleBin> recycleBin;
  // The placed saws standing now; emptied when the bin takes everything.
  std::vector<Engine::Ref<AutoBuzzsaw>> CurBuzzsaw;

  void Inject(Engine::Container& c) override;
  int LiveCount() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsFree(const Engine::Touch& t) const;
  int _recycleListener = 0;
};

}  // namespace Thumperoo
