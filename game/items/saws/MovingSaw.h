#pragma once
// The bouncing saw: each tap on free space launches a blade in a random direction. It
// flies at a constant speed (it never slows down), bounces off walls, items and the
// character a little off the mirror direction, and cuts the character on every impact.
// Any number fly at once; caught between the vise's two jaws one is destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/Rx.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Thumperoo {

class RecycleBin;

class MovingSaw : public Stuff {
 public:
  static constexpr float kSoundCooldown = 0.2f;
  // Every bounce turns off the mirror direction by at most this many degrees.
  static constexpr float kMaxDeviation = 15;
  static constexpr float kSmokeScale = 0.3f;

  float _movingSpeed = 8;
  float _spinSpeed = 720;  // degrees per second about the screen axis
  Engine::Template _bloodFX;
  Engine::Template _smokeFX;
  std::vector<std::shared_ptr<Engine::AudioClip>> _audioHitPlonko;
  int32_t _damage = 50;
  std::vector<std::shared_ptr<Engine::AudioClip>> _hitWallSound;
  Engine::Ref<Engine::TrailRenderer> _trail;
  Engine::Ref<Engine::Collider2D> _collider;
  Engine::Ref<Engine::Rigidbody2D> _rigidBody;
  // What turns (the drawing), so the body's shape never has to be rebuilt.
  Engine::Ref<Engine::Transform> spinner;
  Engine::Vector2 _lastVelocity;
  bool _canPlayHitSound = true;
  bool _canPlayWallSound = true;
  // The vise's jaws it touches now.
  std::vector<Engine::Ref<Engine::GameObject>> viseSet;

  // Launches it: a random direction at full speed, the trail starting afresh.
  void HandleOnSpawn();
  void EnableTrail();
  void DisableTrail();
  // Its drawing and trail fly to the bin; the blade stops where it is meanwhile.
  void Recycle(Engine::Vector3 pos) override;
  float Speed() const;

  void OnCollisionEnter2D(const Engine::Collision2D& c) override;
  void OnCollisionExit2D(const Engine::Collision2D& c) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  Engine::Routine TrailNextFrame();
  Engine::Routine Cooldown(bool* flag);
  void KeepSpeed();
  void ArrivedAtBin(Engine::Vector3 pos);
  std::vector<Engine::Tween> _recycleTweens;
  bool _recycling = false;
};

class MovingSawHandler : public StuffHandler {
 public:
  static constexpr float kFlyingVolume = 0.5f;

  Engine::Template autoMovingPrefab;
  Engine::Ref<RecycleBin> recycleBin;
  std::shared_ptr<Engine::AudioClip> _sawSpawnSound;  // the flying sound, played back to back
  int32_t _maximumSawSpawn = 5;
  Engine::Ref<Engine::AudioSource> flyingSource;
  // The most recent saws, at most _maximumSawSpawn; older ones fly on unlisted.
  std::vector<Engine::Ref<MovingSaw>> SawSpawnedList;
  Engine::Vector3 rootTouch;
  bool _canPlaySound = true;

  void Inject(Engine::Container& c) override;
  // Clears the list and silences the flying sound.
  void StopFlyingSound();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Engine::Routine FlyingSound();
  bool AnyListedActive() const;
  Engine::Coroutine _flying;
  int _recycleListener = 0;
  int _dieListener = 0;
  Engine::Ref<PlonkoController> _listenedTo;
  Engine::CompositeDisposable _disposables;
};

}  // namespace Thumperoo
