#pragma once
// The orbital kinetic platform: a satellite over the room that fires a cycle of four
// rockets at the character, one at a time (a laser marks the character, the rocket drops
// from the platform, blows up and stays stuck in the floor with a crack), then charges for
// 3 s and drops an orbital strike on the whole room that kills outright. When the
// character lives again the cycle starts over. A finger drags the platform sideways.
//
// The platform's animator plays its "Shoot" clip for each rocket; the clip's events
// light the laser (OnLaserDetectPlonkoStart / Middle / End) and launch the rocket
// (OnShotRocketEvent).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/character/DamageType.h"
#include "game/frame/Event.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class Camera;
}

namespace Thumperoo {

class OSRocket;

enum class OrbitalKineticType : int32_t {
  Rocket = 0,
  OribitalKinetic = 1,  // the strike
};

class OrbitalKinetic : public Stuff {
 public:
  // Raised as each shot begins (0 .. 3) and once more with 4 when the strike is charged.
  static Event<int>& onRocketShoot();
  static constexpr const char* kShoot = "Shoot";

  Engine::Ref<Engine::Animator> anim;
  // The aiming laser: its beam and its mark on the character.
  Engine::Ref<Engine::SpriteRenderer> laser1, laser2;
  Engine::Ref<Engine::GameObject> laserGroup;
  Engine::Template rocketPrefab, okPrefab;
  Engine::Ref<Engine::Transform> rocketStartPoint, rocketEndPoint;
  Engine::Ref<Engine::Transform> okStartPoint, okEndPoint;
  // A rocket whose start is off screen falls at these x instead.
  Engine::Ref<Engine::Transform> max, min;
  int32_t maxRocketShoot = 4;
  int32_t currentShoot = 0;
  int32_t rocketDamage = 60;
  int32_t osDamage = 100000;
  bool isShootting = false;
  // Every rocket of this cycle; they stay stuck in the floor until the cycle ends.
  std::vector<Engine::Ref<OSRocket>> rockets;
  std::shared_ptr<Engine::AudioClip> aim, fire, orbit_Explosion;
  // The platform's picture, moved by the drag (and the clips bob it).
  Engine::Ref<Engine::Transform> platform;

  float shotGap = 1;    // after a landing, before the next shot; also before the first
  float chargeTime = 3;

  // What the run report shows.
  int rocketsFired = 0;
  int strikes = 0;

  // The firing sequence: waits for a living character, the four rockets, the charge and
  // the strike. Started when the platform comes in and again after each strike.
  Engine::Routine ShootRocket();
  // Aims: the laser moves over the character's head.
  void DetectPlonko();
  // Stops the sequence and takes the rockets of the cycle out of the floor.
  void OnReset();
  void FireRocketFinish();
  void FireOKFinish();

  void OnShotRocketEvent();
  void OnLaserDetectPlonkoStart();
  void OnLaserDetectPlonkoMiddle();
  void OnLaserDetectPlonkoEnd();

  // The character can be shot at: it lives and its head has health.
  bool PlonkoAlive() const;

  // The bin's plain clearing leaves the platform where it is.
  bool StaysOnPlainClearing() const override { return true; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartSequence();
  Engine::Coroutine _sequence;
};

// A rocket, or the strike: flies from the platform to the floor and blows up there.
class OSRocket : public Stuff {
 public:
  static constexpr float kRocketFlight = 0.25f, kStrikeFlight = 1.2f;

  Engine::Ref<OrbitalKinetic> orbitalKinetic;
  OrbitalKineticType kineticType = OrbitalKineticType::Rocket;
  Engine::Template explosionFX;
  std::vector<std::shared_ptr<Engine::AudioClip>> explodeSFX;
  // Two looks of the crack it leaves; the rocket's pieces, tail first, nose last.
  std::vector<Engine::Ref<Engine::GameObject>> cracks;
  std::vector<Engine::Ref<Engine::GameObject>> rocketParts;
  Engine::Ref<Engine::GameObject> effect1, effect2;
  // The strike's beam reaches back up to where it started.
  Engine::Ref<Engine::Transform> beam;
  float beamTileHeight = 1.28f;

  // Sets off from `start` toward `end`; on arrival it blows up with `damage`.
  void Fire(Engine::Vector3 start, Engine::Vector3 end, int damage);

  float BlastRadius() const { return kineticType == OrbitalKineticType::Rocket ? 2.0f : 100.0f; }
  float PushForce() const { return kineticType == OrbitalKineticType::Rocket ? 500.0f : 50.0f; }
  DamageType Damage() const {
    return kineticType == OrbitalKineticType::Rocket ? DamageType::ByExplosion : DamageType::InstantDie;
  }
  // Landed since it was last spawned; the pieces the blast hurt.
  bool Landed() const { return _landed; }
  int PartsHit() const { return _partsHit; }
  int Buried() const { return _buried; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Arrive(int damage);
  void Blast(Engine::Vector3 at, int damage);

  Engine::Tween _flight;
  Engine::Vector3 _start;
  bool _landed = false;
  int _partsHit = 0;
  int _buried = 0;
};

// Drags the platform sideways with the pointer, except in the outer bands of the screen.
class OrbitalKineticDragable : public Engine::MonoBehaviour,
                               public Engine::IPointerDownHandler,
                               public Engine::IPointerUpHandler {
 public:
  bool isDragging = false;
  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Vector3 startPos;
  float width = 0;
  // The dead band at each edge, as a share of the screen's width (about 5/27).
  float delta = 0.18518518f;

  void OnPointerDown(const Engine::PointerEventData& e) override;
  void OnPointerUp(const Engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Update() override;
};

class OrbitalKineticHandler : public StuffHandler {
 public:
  Engine::Template orbitalKineticPrefab;
  Engine::Ref<OrbitalKinetic> orbitalKinetic;

  void Activate() override;
  void Deactivate() override;

 protected:
  void Awake() override;
};

}  // namespace Thumperoo
