/*
 * Simulates particle systems and draws them as textured quads. AdvanceAll steps the registered
 * systems that have work to do; Advance then emits for the elapsed time, moves, ages and collides
 * the particles, raises collision events, and finishes the system once emission is over and no
 * particle is left. Rate, bursts and manual emission all meet in EmitInternal, which stores
 * particles in the simulation space, and Draw converts them back to world space. Play, Stop, Pause
 * and Simulate mostly set the playing, emitting, paused and stop-pending flags that Advance acts
 * on.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderContext.h"

namespace Engine {

namespace {

// Built on first use, so a system constructed during static initialisation still finds a valid
// list.
std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> all;
  return all;
}

// A rigid frame (position and rotation, no scale) that particles live in.
struct Frame {
  bool world = true;
  Vector3 p;
  Quaternion r, inv;
  Vector3 ToSpace(Vector3 w) const { return world ? w : inv * (w - p); }
  Vector3 FromSpace(Vector3 s) const { return world ? s : p + r * s; }
  Vector3 DirToSpace(Vector3 w) const { return world ? w : inv * w; }
  Vector3 DirFromSpace(Vector3 s) const { return world ? s : r * s; }
};

Frame FrameOf(const Transform* t) {
  Frame f;
  // Without a transform the frame stays in world mode, where the four conversions return their
  // input unchanged.
  if (!t) return f;
  f.world = false;
  f.p = t->Position();
  f.r = t->Rotation();
  f.inv = Quaternion::Inverse(f.r);
  return f;
}

Vector2 Rotate(Vector2 v, float degrees) {
  float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Ignores z and sign, so a mirrored scale of (-2, 1) gives 2 and sizes stay positive.
float MaxAbs(Vector3 s) { return std::max(std::fabs(s.x), std::fabs(s.y)); }

}  // namespace

ParticleSystem::ParticleSystem() : _rng(Random::Generator().NextU64()) {
  _systemIndex = Systems().size();
  Systems().push_back(this);
}

ParticleSystem::~ParticleSystem() {
  auto& r = Systems();
  // Constant-time removal: the last system moves into the freed slot and learns its new index
  // before the tail is dropped. If this system is the last, the assignments change nothing. List
  // order is not preserved.
  r[_systemIndex] = r.back();
  r[_systemIndex]->_systemIndex = _systemIndex;
  r.pop_back();
}

void ParticleSystem::OnEnable() {
  // Children are left out here; Play(false) touches this system alone.
  if (main.playOnAwake && !_playing) Play(false);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  auto all = GetComponentsInChildren<ParticleSystem>(true);
  // Puts this system at the front when the search did not return it first.
  if (all.empty() || all.front() != this) all.insert(all.begin(), this);
  return all;
}

const Transform* ParticleSystem::SpaceTransform() const {
  switch (main.simulationSpace) {
    case ParticleSystemSimulationSpace::World: return nullptr;
    case ParticleSystemSimulationSpace::Custom:
      // An unset or dead custom reference falls back to the system's own transform, as in local
      // space.
      if (Transform* t = main.customSimulationSpace.Get()) return t;
      return transform();
    default: return transform();
  }
}


void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    // Resuming keeps the clock, the accumulators and the burst counts, so emission carries on
    // where it was paused.
    if (ps->_paused) {
      ps->_paused = false;
      ps->_playing = true;
      ps->_emitting = true;
      continue;
    }
    // Calling Play on a system that is already emitting does not restart it. One whose emission
    // has ended does restart, and its live particles stay.
    if (ps->_playing && ps->_emitting) continue;
    ps->_time = 0;
    ps->_delayLeft = -1;  // picked on the first step, once the settings are final
    ps->_emitAccumulator = 0;
    ps->_distanceAccumulator = 0;
    ps->_hasLastPosition = false;
    ps->_burstCycles.assign(ps->emission.bursts.size(), 0);
    ps->_playing = ps->_emitting = true;
    // Cancels a stop notification still waiting from an earlier Stop.
    ps->_stopPending = false;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* ps : Family(withChildren)) {
    // Stopping an idle system must not raise the stopped callback, so this is read before the
    // flags and particles are cleared. The callback itself comes later, from Advance, once the
    // particles are gone.
    bool wasRunning = ps->_playing || ps->_paused || !ps->_particles.empty();
    ps->_playing = ps->_emitting = ps->_paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->_particles.clear();
    if (wasRunning) ps->_stopPending = true;
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    // An idle system cannot be paused. For others _emitting is left alone, which lets IsAlive
    // recognise a system paused in the middle of emission.
    if (!ps->_playing && ps->_particles.empty()) continue;
    ps->_paused = true;
    ps->_playing = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) ps->_particles.clear();
}

void ParticleSystem::Emit(int count) { EmitInternal(count, nullptr); }
void ParticleSystem::EmitAt(Vector3 worldPosition, int count) { EmitInternal(count, &worldPosition); }

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  for (ParticleSystem* ps : Family(withChildren)) {
    if (restart) {
      ps->_particles.clear();
      // With both flags down, Play neither resumes nor returns early but goes through its full
      // reset.
      ps->_paused = false;
      ps->_playing = false;
      ps->Play(false);
    } else if (!ps->_playing) {
      ps->_paused = false;
      ps->Play(false);
    }
    float left = std::max(0.0f, t);
    while (left > 1e-6f) {
      // Long spans are cut into steps of at most 1/30 s, so motion and collisions stay close to a
      // normal run: 0.05 s becomes one step of 0.033 and one of 0.017.
      float step = std::min(left, 1.0f / 30.0f);
      ps->Advance(step);
      left -= step;
    }
    ps->_paused = true;
    ps->_playing = false;
  }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  auto alive = [](const ParticleSystem* ps) {
    return ps->_playing || (ps->_paused && ps->_emitting) || !ps->_particles.empty();
  };
  if (alive(this)) return true;
  if (!withChildren) return false;
  for (const ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>(true))
    if (alive(ps)) return true;
  return false;
}

void ParticleSystem::EmitInternal(int count, const Vector3* worldOrigin) {
  if (count <= 0) return;
  Frame f = FrameOf(SpaceTransform());
  Transform* t = transform();
  Vector3 tpos = worldOrigin ? *worldOrigin : t->Position();
  Quaternion trot = t->Rotation();
  Vector3 tscale = t->LossyScale();
  // Up turned counter-clockwise: a shape rotation of 90 gives (-1, 0).
  Vector2 axis = Rotate(Vector2(0, 1), shape.rotation);
  // Emission beyond maxParticles is dropped, not postponed: with 995 of 1000 alive, a request for
  // 10 yields 5. The outer max covers a limit lowered below the current count.
  int room = std::max(0, main.maxParticles - static_cast<int>(_particles.size()));
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    Vector2 pos = shape.position, dir = axis;
    if (shape.enabled) {
      if (shape.shapeType == ParticleSystemShapeType::Cone) {
        // Position across the axis and direction within the angle are drawn independently, so
        // particles do not fan out from a single point.
        pos += Vector2::Perpendicular(axis) * (_rng.Range(-1.0f, 1.0f) * shape.radius);
        dir = Rotate(axis, _rng.Range(-shape.angle, shape.angle));
      } else {
        // The arc starts at the axis and runs counter-clockwise; with rotation 0, an arc of 180
        // covers the left half.
        float theta = (90.0f + shape.rotation + _rng.Range(0.0f, shape.arc)) * Mathf::Deg2Rad;
        dir = Vector2(std::cos(theta), std::sin(theta));
        float thick = Mathf::Clamp01(shape.radiusThickness);
        // The square root spreads particles evenly over the area instead of crowding the centre.
        // Thickness 0 puts them on the rim; 0.5 keeps them beyond about 0.71 of the radius.
        pos += dir * (shape.radius * std::sqrt(1.0f - thick * _rng.NextFloat01()));
      }
    }
    // The object's scale stretches the spawn position, but the velocity below takes only its
    // rotation.
    Vector3 wpos = tpos + trot * Vector3(pos.x * tscale.x, pos.y * tscale.y, 0);
    Vector3 wvel = trot * Vector3(dir.x, dir.y, 0) * main.startSpeed.Pick(_rng);
    Particle p;
    p.position = f.ToSpace(wpos);
    p.velocity = f.DirToSpace(wvel);
    // The lower bound keeps the age division meaningful when a lifetime of zero or less is picked.
    p.startLifetime = p.remainingLifetime = std::max(1e-3f, main.startLifetime.Pick(_rng));
    p.startSize = main.startSize.Pick(_rng);
    p.rotation = main.startRotation.Pick(_rng);
    // Picked at birth, so switching the module on later does not spin particles already alive.
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Pick(_rng) : 0;
    p.startColor = main.startColor.Pick(_rng);
    _particles.push_back(p);
  }
}

void ParticleSystem::FireBursts(float upTo) {
  if (!emission.enabled) return;
  // The burst list may change size while playing; counts of the remaining indices are kept.
  if (_burstCycles.size() != emission.bursts.size()) _burstCycles.resize(emission.bursts.size(), 0);
  for (size_t i = 0; i < emission.bursts.size(); ++i) {
    const ParticleBurst& b = emission.bursts[i];
    while (_burstCycles[i] < std::max(1, b.cycleCount)) {
      // With time 0, three cycles and an interval of 0.1, the cycles fall due at 0, 0.1 and 0.2; a
      // call with upTo 0.15 fires the first two and leaves the third for later.
      float at = b.time + static_cast<float>(_burstCycles[i]) * std::max(b.repeatInterval, 1e-4f);
      if (at > upTo) break;
      // Counted before the probability roll, so a failed roll uses up the cycle instead of being
      // retried on the next step.
      ++_burstCycles[i];
      if (b.probability < 1 && _rng.NextFloat01() >= b.probability) continue;
      int n = b.minCount == b.maxCount ? b.minCount : _rng.Range(b.minCount, b.maxCount + 1);
      EmitInternal(n, nullptr);
    }
  }
}

void ParticleSystem::Advance(float dt) {
  if (_paused) return;
  float d = dt * main.simulationSpeed;
  if (d <= 0) return;
  Frame f = FrameOf(SpaceTransform());

  if (_playing && _emitting) {
    if (_delayLeft < 0) _delayLeft = std::max(0.0f, main.startDelay.Pick(_rng));
    float e = d;
    // The delay eats into the step and the rest still emits: 0.3 s of delay in a 0.5 s step leaves
    // 0.2 s.
    if (_delayLeft > 0) {
      float used = std::min(_delayLeft, e);
      _delayLeft -= used;
      e -= used;
    }
    if (e > 0) {
      _time += e;
      int n = 0;
      if (emission.enabled) {
        // Fractions carry over between steps, so low rates work at high frame rates: 10 per second
        // over 0.016 s adds 0.16, and the seventh step reaches 1.12, emits one and keeps 0.12.
        _emitAccumulator += std::max(0.0f, emission.rateOverTime.Pick(_rng)) * e;
        if (emission.rateOverDistance > 0) {
          Vector3 here = transform()->Position();
          // The first step after a fresh Play only records the position, so earlier movement emits
          // nothing.
          if (_hasLastPosition) _distanceAccumulator += Vector3::Distance(here, _lastPosition) * emission.rateOverDistance;
          _lastPosition = here;
          _hasLastPosition = true;
        }
        n = static_cast<int>(_emitAccumulator) + static_cast<int>(_distanceAccumulator);
        _emitAccumulator -= std::floor(_emitAccumulator);
        _distanceAccumulator -= std::floor(_distanceAccumulator);
      }
      float duration = std::max(main.duration, 0.0f);
      // Each loop fires the bursts it owes before the next loop begins.
      while (_emitting && _time >= duration) {
        FireBursts(duration);
        if (main.loop && duration > 0) {
          _time -= duration;
          _burstCycles.assign(emission.bursts.size(), 0);
        } else {
          _time = duration;
          _emitting = false;
        }
      }
      if (_emitting) FireBursts(_time);
      // Comes after the bursts, so they claim the room under maxParticles first. New particles are
      // also moved and aged by the whole step below.
      EmitInternal(n, nullptr);
    }
  }

  // Move, age and collide the particles.
  Vector3 g = f.DirToSpace(Vector3(gravity.x, gravity.y, 0) * main.gravityModifier);
  // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp makes a very long step stop particles
  // rather than reverse them.
  float keep = limitVelocityOverLifetime.enabled ? std::max(0.0f, 1.0f - limitVelocityOverLifetime.drag * d) : 1.0f;
  bool colliding = collision.enabled && static_cast<bool>(collisionQuery);
  float sizeScale = MaxAbs(transform()->LossyScale());
  static std::vector<ParticleCollisionEvent> events;
  events.clear();
  // Survivors are packed down in place. The write index never passes the read index, and their
  // order, which is also the drawing order, is kept.
  size_t out = 0;
  for (size_t i = 0; i < _particles.size(); ++i) {
    Particle p = _particles[i];
    p.remainingLifetime -= d;
    if (p.remainingLifetime <= 0) continue;
    p.velocity = (p.velocity + g * d) * keep;
    Vector3 from = p.position;
    p.position += p.velocity * d;
    p.rotation += p.angularVelocity * d;
    if (colliding) {
      Vector3 wFrom = f.FromSpace(from), wTo = f.FromSpace(p.position);
      // Uses the size at the particle's current age, so the collision circle grows and shrinks
      // with the picture.
      float size = p.startSize * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(p.Age01()) : 1.0f);
      float radius = std::max(0.0f, size * 0.5f * collision.radiusScale * sizeScale);
      ParticleHit hit;
      if (collisionQuery(wFrom, wTo, radius, collision.collidesWith, hit)) {
        Vector3 v = f.DirFromSpace(p.velocity);
        Vector3 n = Vector3(hit.normal.x, hit.normal.y, 0).normalized();
        // Splits the velocity into parts along the normal and along the surface. For (3, -4) on a
        // floor with normal (0, 1), bounce 0.5 and dampen 0.1, the result is (2.7, 2).
        Vector3 vn = n * Vector3::Dot(v, n), vt = v - vn;
        Vector3 bounced = vt * (1 - collision.dampen) - vn * collision.bounce;
        // The small push along the normal keeps the next step from starting exactly on the hit
        // point.
        p.position = f.ToSpace(Vector3(hit.point.x, hit.point.y, wTo.z) + n * 1e-3f);
        p.velocity = f.DirToSpace(bounced);
        p.remainingLifetime -= p.startLifetime * collision.lifetimeLoss;
        if (bounced.magnitude() < collision.minKillSpeed) p.remainingLifetime = 0;
        // Recorded before the lifetime check below, so a hit that kills the particle is still
        // reported.
        if (collision.sendCollisionMessages)
          events.push_back({Vector3(hit.point.x, hit.point.y, wTo.z), n, v, hit.collider, this});
        if (p.remainingLifetime <= 0) continue;
      }
    }
    _particles[out++] = p;
  }
  _particles.resize(out);

  if (!events.empty()) {
    // The buffer is shared by all systems and a handler may advance another one, so the events are
    // moved out first. Handlers run after the particle list is settled and may emit or clear.
    auto mine = std::move(events);
    events.clear();
    for (auto& e : mine) OnParticleCollision.Invoke(e);
  }
  if (!_emitting && _particles.empty()) {
    // A system that ran out by itself still has _playing set here; after Stop it is already down
    // and _stopPending alone leads to Finish.
    if (_playing) {
      _playing = false;
      _stopPending = true;
    }
    if (_stopPending) {
      // Cleared before Finish so that one stop is reported once, even if a handler advances the
      // system again.
      _stopPending = false;
      Finish();
    }
  }
}

void ParticleSystem::Finish() {
  // Handlers run before the stop action disables or destroys the object.
  OnParticleSystemStopped.Invoke();
  switch (main.stopAction) {
    case ParticleSystemStopAction::Disable: gameObject()->SetActive(false); break;
    case ParticleSystemStopAction::Destroy: Object::Destroy(gameObject()); break;
    default: break;
  }
}

void ParticleSystem::AdvanceAll(float deltaTime, float unscaledDeltaTime) {
  // Callbacks may create or destroy systems: walk a snapshot of handles.
  static std::vector<Ref<ParticleSystem>> live;
  // Systems with a pending stop are included even without particles; otherwise their stopped
  // callback would never be raised from here.
  live.clear();
  for (ParticleSystem* ps : Systems())
    if (ps->gameObject() && ps->gameObject()->ActiveInHierarchy() && !ps->_paused &&
        (ps->_playing || ps->_stopPending || !ps->_particles.empty()))
      live.emplace_back(ps);
  for (auto& ref : live)
    if (ParticleSystem* ps = ref.Get()) ps->Advance(ps->main.useUnscaledTime ? unscaledDeltaTime : deltaTime);
}

void ParticleSystem::Draw(RenderContext& ctx) {
  if (_particles.empty()) return;
  Frame f = FrameOf(SpaceTransform());
  float sf = MaxAbs(transform()->LossyScale());
  const Material* mat = sharedMaterial.get();
  BlendMode blend = mat ? mat->blend : BlendMode::Alpha;
  Color tint = mat ? mat->MainColor() : Color::white();
  float aspectW = 1, aspectH = 1;
  const SpriteTexture* tex = nullptr;
  if (particleSprite) {
    Vector2 src = particleSprite->SourceSize();
    // The longer side of the sprite gets the particle's size: a 200 by 100 source gives factors 1
    // and 0.5.
    float m = std::max(src.x, src.y);
    aspectW = src.x / m;
    aspectH = src.y / m;
    // One texture serves all particles, chosen for the largest start size on screen: 0.5 units at
    // 100 pixels per unit is 50 pixels, a scale of 0.25 for a 200 pixel source.
    float typical = std::max(main.startSize.max, main.startSize.min) * sf * ctx.PixelsPerUnit();
    tex = particleSprite->TextureFor(typical / m);
  } else {
    tex = Graphics::SoftDotTexture();
  }
  if (!tex || !tex->texture) return;
  // Corners run from bottom left counter-clockwise; v is 1 at the bottom because texture rows
  // count downwards.
  static const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const Particle& p : _particles) {
    float age = p.Age01();
    float size = p.startSize * sf * (sizeOverLifetime.enabled ? sizeOverLifetime.size.Evaluate(age) : 1.0f);
    if (size <= 0) continue;
    Color c = p.startColor * tint;
    if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(age);
    // Alpha this low is about half a step of an 8-bit channel, so the quad would not be seen.
    if (c.a <= 0.002f) continue;
    Vector3 w = f.FromSpace(p.position);
    float a = p.rotation * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    float hw = size * 0.5f * aspectW, hh = size * 0.5f * aspectH;
    Vector3 ax(cs * hw, sn * hw, 0), ay(-sn * hh, cs * hh, 0);
    Vector2 px[4] = {ctx.ToPixels(w - ax - ay), ctx.ToPixels(w + ax - ay), ctx.ToPixels(w + ax + ay),
                     ctx.ToPixels(w - ax + ay)};
    // Rotation can make any corner the outermost, so the culling box is taken over all four.
    float minX = std::min(std::min(px[0].x, px[1].x), std::min(px[2].x, px[3].x));
    float maxX = std::max(std::max(px[0].x, px[1].x), std::max(px[2].x, px[3].x));
    float minY = std::min(std::min(px[0].y, px[1].y), std::min(px[2].y, px[3].y));
    float maxY = std::max(std::max(px[0].y, px[1].y), std::max(px[2].y, px[3].y));
    if (!ctx.Visible(minX, minY, maxX, maxY)) continue;
    SDL_Color col = ctx.Shade(c);
    SDL_Color cols[4] = {col, col, col, col};
    ctx.Quad(tex->texture, blend, px, uv, cols);
  }
}

}  // namespace Engine
