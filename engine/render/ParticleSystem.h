#pragma once
// Particle systems: emission over time and in bursts, a cone or circle shape, start
// values picked per particle, colour and size over the particle's life, gravity, and
// optional collision through a query the physics layer provides. The system is its own
// renderer (sorting layer and order, material blend, the particle sprite).
//
// States: Play starts (or resumes) emitting; Stop ends emission and lets live particles
// finish (Stop with StopEmittingAndClear also removes them); a non-looping system stops
// emitting after `duration`. IsPlaying is true from Play until the system has stopped
// emitting and its last particle has died (or Stop); IsAlive while it plays or any
// particle lives. Particles simulate whenever the object is active, playing or not.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Callbacks.h"
#include "engine/render/Curves.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

class ParticleSystem;

enum class ParticleSystemSimulationSpace { Local, World, Custom };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemStopAction { None, Disable, Destroy };
enum class ParticleSystemShapeType { Cone, Circle };

struct ParticleBurst {
  float time = 0;  // seconds into each loop
  int minCount = 10, maxCount = 10;
  int cycleCount = 1;
  float repeatInterval = 0.1f;
  float probability = 1;
  ParticleBurst() = default;
  ParticleBurst(float t, int count) : time(t), minCount(count), maxCount(count) {}
  ParticleBurst(float t, int lo, int hi, int cycles = 1, float interval = 0.1f)
      : time(t), minCount(lo), maxCount(hi), cycleCount(cycles), repeatInterval(interval) {}
};

// What a collision query reports: the first thing a particle's path hits.
struct ParticleHit {
  Vector2 point;
  Vector2 normal;
  Component* collider = nullptr;  // the collider component that was hit
};

struct ParticleCollisionEvent {
  Vector3 intersection;
  Vector3 normal;
  Vector3 velocity;  // before the bounce
  Component* collider = nullptr;
  ParticleSystem* system = nullptr;
};

// Asked, for each moving particle of a colliding system, whether the segment from `from`
// to `to` swept by a circle of `radius` hits a collider on a layer in `layerMask`.
using ParticleCollisionQuery =
    std::function<bool(Vector2 from, Vector2 to, float radius, int layerMask, ParticleHit& hit)>;

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;
  float remainingLifetime = 0;
  float startLifetime = 1;
  float startSize = 1;
  float rotation = 0;  // degrees
  float angularVelocity = 0;
  Color startColor = Color::white();
  float Age01() const { return startLifetime > 0 ? 1 - remainingLifetime / startLifetime : 1; }
};

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  struct MainModule {
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    MinMaxFloat startDelay = 0;
    MinMaxFloat startLifetime = 5;
    MinMaxFloat startSpeed = 5;
    MinMaxFloat startSize = 1;
    MinMaxFloat startRotation = 0;  // degrees
    MinMaxColor startColor;
    float gravityModifier = 0;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    Ref<Transform> customSimulationSpace;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
  } main;

  struct EmissionModule {
    bool enabled = true;
    MinMaxFloat rateOverTime = 10;  // particles per second
    float rateOverDistance = 0;     // particles per world unit the system moves
    std::vector<ParticleBurst> bursts;
  } emission;

  // Cone: from a segment 2 * radius wide across the axis, directions within `angle`
  // degrees of it. Circle: from inside a circle (radiusThickness 1) or its rim (0),
  // outwards, over `arc` degrees. The axis is the transform's up turned by `rotation`.
  struct ShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float angle = 25;
    float radius = 1;
    float radiusThickness = 1;
    float arc = 360;
    float rotation = 0;
    Vector2 position;
  } shape;

  struct ColorOverLifetimeModule {
    bool enabled = false;
    ColorGradient color;
  } colorOverLifetime;

  struct SizeOverLifetimeModule {
    bool enabled = false;
    LinearCurve size;
  } sizeOverLifetime;

  struct RotationOverLifetimeModule {
    bool enabled = false;
    MinMaxFloat angularVelocity = 0;  // degrees per second
  } rotationOverLifetime;

  // Velocity loses `drag` of itself per second (smoke that slows down).
  struct LimitVelocityOverLifetimeModule {
    bool enabled = false;
    float drag = 0;
  } limitVelocityOverLifetime;

  // Bounce keeps that much of the speed along the normal, dampen removes that much of
  // the speed along the surface, lifetimeLoss that fraction of the start lifetime.
  struct CollisionModule {
    bool enabled = false;
    float bounce = 0.5f;
    float dampen = 0.1f;
    float lifetimeLoss = 0;
    float minKillSpeed = 0;
    float radiusScale = 1;
    int collidesWith = ~0;
    bool sendCollisionMessages = true;
  } collision;

  // The picture of each particle; a soft dot when unset.
  std::shared_ptr<Sprite> particleSprite;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits now, whether playing or not; the shape decides where.
  void Emit(int count);
  // Emits at a world position (the shape's spread and directions still apply).
  void EmitAt(Vector3 worldPosition, int count);
  // Fast-forwards t seconds (from the start when restart), then pauses; Play resumes.
  void Simulate(float t, bool withChildren = true, bool restart = true);
  bool IsAlive(bool withChildren = true) const;

  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _emitting; }
  bool IsPaused() const { return _paused; }
  bool IsStopped() const { return !_playing && !_paused && _particles.empty(); }
  int ParticleCount() const { return static_cast<int>(_particles.size()); }
  float PlaybackTime() const { return _time; }
  const std::vector<Particle>& Particles() const { return _particles; }

  // Raised for every collision of a particle when collision.sendCollisionMessages.
  Callbacks<const ParticleCollisionEvent&> OnParticleCollision;
  // Raised once when the system has stopped and its last particle died.
  Callbacks<> OnParticleSystemStopped;

  // Set by whoever provides physics; without it colliding systems pass through.
  static inline ParticleCollisionQuery collisionQuery;
  // World gravity times gravityModifier pulls on particles.
  static inline Vector2 gravity = {0, -9.81f};

  // Advances every system on an active object; the frame's render pass calls it.
  static void AdvanceAll(float deltaTime, float unscaledDeltaTime);
  void Advance(float dt);
  void Draw(RenderContext& ctx) override;

 protected:
  void OnEnable() override;

 private:
  std::vector<ParticleSystem*> Family(bool withChildren);
  // The frame particles are kept in (none for world space).
  const Transform* SpaceTransform() const;
  void EmitInternal(int count, const Vector3* worldOrigin);
  void FireBursts(float upTo);
  void Finish();

  std::vector<Particle> _particles;
  Rng _rng;
  float _time = 0;
  float _delayLeft = 0;
  float _emitAccumulator = 0;
  float _distanceAccumulator = 0;
  Vector3 _lastPosition;
  bool _hasLastPosition = false;
  std::vector<int> _burstCycles;
  bool _playing = false;
  bool _emitting = false;
  bool _paused = false;
  bool _stopPending = false;  // waiting for the last particle to raise OnParticleSystemStopped
  size_t _systemIndex = 0;
};

}  // namespace Engine
