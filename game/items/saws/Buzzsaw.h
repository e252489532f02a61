#pragma once
// The spinning blade of the hand saw and of the placed saw. A hand saw winds up the
// moment it comes out of the pool and cuts from then on; a placed saw's blade cuts only
// while its stand has switched it on. While cutting, every contact grinds: a looping
// grinding sound, a spray of sparks at most once per sparkInterval, and on the character
// a slice at most once per damageInterval, however many pieces it touches.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Pool.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Thumperoo {

class Buzzsaw : public Stuff, public IBuzzsaw {
 public:
  // Sprays of sparks spawned where the blade grinds; each goes back to its pool by itself.
  Engine::Template sparkFX;
  float damageInterval = 0.1f;
  float sparkInterval = 0.1f;
  int32_t damage = 10;
  Engine::Ref<Engine::AudioSource> sawSFX;    // the motor; its pitch follows the wind-up
  Engine::Ref<Engine::AudioSource> sparkSFX;  // the grinding
  float baseSawSFXVolume = 1;
  float baseSparkSFXVolume = 1;
  Engine::Vector3 rotateAxis{0, 0, -1};  // clockwise on screen
  float maxRotateSpeed = 1440;           // degrees per second, fully wound up
  float windUpTime = 0.5f;
  // Over 0..1 of a ramp; scales both the spin and the motor's pitch.
  Engine::AnimationCurve windUpCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float currentRotateSpeed = 0;
  // The hand saw: winds up when enabled and cuts from then on.
  bool activateOnSpawn = false;
  // The placed saw is switched on.
  bool hasActivate = false;
  float lastHitTime = 0;
  float lastSparkTime = 0;
  // What turns (the drawing; the collider stays still) and the speed blur laid over it.
  Engine::Ref<Engine::Transform> spinner;
  Engine::Ref<Engine::SpriteRenderer> blur;

  // Follows a moving finger.
  void UpdateBehaviour(const Engine::Touch& touch);
  // Stops the ramp under way and winds up (true, switching on) or down (false).
  void ActivateBuzzsaw(bool flag);
  bool Activating() const { return hasActivate; }
  // Cuts: a hand saw always, a placed saw while switched on.
  bool Cutting() const { return hasActivate || activateOnSpawn; }
  bool HasActivate() const override { return hasActivate; }
  bool ActivateOnSpawn() const override { return activateOnSpawn; }
  // Only a hand saw flies to the bin; a placed saw's blade goes with its stand.
  void Recycle(Engine::Vector3 pos) override;
  // Colliders the blade touches now.
  int Contacts() const { return _contacts; }

  void OnCollisionEnter2D(const Engine::Collision2D& c) override;
  void OnCollisionStay2D(const Engine::Collision2D& c) override;
  void OnCollisionExit2D(const Engine::Collision2D& c) override;

  // Reads the ramp's curve at p, within 0..1 whatever the curve's keys say.
  float Curve(float p) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class Ramp { SpawnUp, SwitchUp, Down };
  Engine::Routine RunRamp(Ramp kind);
  void Grind(const Engine::Collision2D& c);
  void StopGrinding();
  Engine::Coroutine _ramp;
  int _contacts = 0;
};

// One hand saw per finger that comes down on free space; it follows its finger and goes
// when the finger lifts, when no finger is left, or when another item is picked.
class BuzzsawHandler : public StuffHandler {
 public:
  Engine::Template buzzsawPrefab;
  // The live saw of each finger, by finger id. Pooled objects, held by handle.
  std::map<int32_t, Engine::Ref<Buzzsaw>> dicBuzzsaw;

  void Deactivate() override;
  int SawCount() const;
  void RemoveAll();

 protected:
  void Update() override;

 private:
  bool IsFree(const Engine::Touch& t) const;
  void SpawnSaw(const Engine::Touch& t);
};

}  // namespace Thumperoo
