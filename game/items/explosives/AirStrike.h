#pragma once
// The air strike: a press on free space calls a plane in from beyond the top-left corner
// of the view to the finger in flyTime seconds; while the finger stays down it follows
// the finger slowly and, if it carries bombs, drops one every dropInterval seconds; when
// the finger lifts it flies off beyond the top-right corner and leaves. The fighter is
// such a plane that carries guns instead of bombs and fires every fireInterval seconds
// while it is in the room.
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/Math.h"
#include "engine/services/Container.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Transform;
}  // namespace Engine

namespace Thumperoo {

class SimpleAudioManager;

// On the pooled plane: on station it follows the pointer and drops its bombs.
class Aircraft : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static constexpr float kDropScatter = 0.3f;

  Engine::Template bombPrefab;  // none: a plane without bombs
  Engine::Ref<Engine::Transform> dropPosition;
  float dropInterval = 0.3f;
  float speed = 1;  // units a second after the finger
  Engine::Coroutine dropping;
  // Drawn over the nose, it flickers as it spins; the body banks with the climb.
  Engine::Ref<Engine::Transform> propeller;
  Engine::Ref<Engine::Transform> body;
  Engine::Ref<Engine::AudioSource> engineSource;
  Engine::Ref<SimpleAudioManager> audioManager;

  void Inject(Engine::Container& c) override;

  // On station: follows the finger and drops. Setting it drops the first bomb at once.
  bool DropBomb() const { return _dropBomb; }
  void SetDropBomb(bool value);
  // Taken out of the air strike (the bin takes the fighter): no more flights or drops;
  // the handler lets it go.
  void Recall();
  bool Recalled() const { return _recalled; }
  // Called in again by its handler.
  void Enlist() { _recalled = false; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Engine::Routine Drop();
  bool _dropBomb = false;
  bool _recalled = false;
  Engine::Vector3 _lastPosition;
  float _bank = 0;
};

class BomberHandler : public StuffHandler {
 public:
  // Beyond the view's top corners, where planes come in and leave.
  static constexpr float kOffscreen = 2;

  Engine::Template aircraftPrefab;
  Engine::Ref<Aircraft> curAircraft;
  bool touching = false;
  bool flying = false;
  Engine::Vector3 spawnPos, despawnPos;
  float flyTime = 1;
  std::shared_ptr<Engine::AudioClip> audioCome;

  void AircraftCome(Engine::Vector3 targetPos);
  void AircraftGo();
  // Also ends the flight under way: a plane taken away mid-flight neither moves on nor
  // drops a bomb when its flight would have arrived.
  void Deactivate() override;
  // The fly-in or fly-off under way (inactive when none).
  Engine::Tween Flight() const { return _flight; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool PlaneActive() const;
  Engine::Tween Fly(Engine::Vector3 to, std::function<void()> arrived);
  Engine::Tween _flight;
  int _flights = 0;
};

// The fighter: fires one projectile from every gun point every fireInterval seconds of
// game time while it is in the room; the projectiles are made new from their template
// and destroy themselves.
class AirFighter : public Stuff {
 public:
  Engine::Template projectilePrefab;
  float fireInterval = 0.5f;
  std::vector<std::shared_ptr<Engine::AudioClip>> fireSFX;
  float lastFireTime = 0;
  std::vector<Engine::Ref<Engine::Transform>> firePos;
  Engine::Ref<Aircraft> aircraft;

  // Out of the air strike first, then into the bin.
  void Recycle(Engine::Vector3 pos) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Fire();
};

}  // namespace Thumperoo
