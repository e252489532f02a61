#include "game/items/firearms/GunRecoil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/framework/StuffBehavior.h"

namespace Thumperoo {

using namespace Engine;

// ---- GunRecoil

void GunRecoil::Awake() {
  // A long burst from a few guns: the oldest casings go first.
  if (casing) Pool::SetLimit(casing, 48);
  if (!shootable) shootable = GetComponent<ShootableBehavior>();
  if (ShootableBehavior* s = shootable.Get()) {
    Ref<GunRecoil> self = this;
    s->OnFinishShooting.AddListener([self] {
      if (GunRecoil* r = self.Get())
        if (r->IsActiveAndEnabled()) r->OnShot();
    });
  }
}

void GunRecoil::OnEnable() {
  // Casings scatter from a generator of their own, so the look never shifts the game's
  // draws (bullet spread); seeded from the frame, a headless run repeats.
  _rng.Seed(0xCA5E0000ull + static_cast<uint64_t>(Time::frameCount));
}

void GunRecoil::OnDisable() {
  // A pooled gun comes back at rest.
  _k = 0;
  _lastShotFrame = -1;
  Pose();
}

void GunRecoil::OnShot() {
  // A fan of bullets is one shot: one kick, one casing.
  if (_lastShotFrame == Time::frameCount) return;
  _lastShotFrame = Time::frameCount;
  _k = 1;
  Pose();
  if (!casing || !ejection) return;
  Transform* port = ejection.Get();
  // The gun's top, whichever way it is mirrored.
  float flip = transform()->LossyScale().y < 0 ? -1.0f : 1.0f;
  Vector3 right = transform()->Right();
  Vector3 up = transform()->Up() * flip;
  float back = _rng.Range(0.6f, 1.4f), rise = _rng.Range(2.2f, 3.2f);
  Vector3 v = up * rise - right * back;
  GameObject* g = Pool::Spawn(casing, port->Position(), transform()->Rotation());
  if (!g) return;
  if (auto* c = g->GetComponent<ShellCasing>()) c->Launch({v.x, v.y}, _rng.Range(540.0f, 1080.0f) * -flip);
}

void GunRecoil::LateUpdate() {
  if (_k <= 0) return;
  _k = std::max(0.0f, _k - Time::deltaTime / std::max(recover, 0.001f));
  Pose();
}

void GunRecoil::Pose() {
  Transform* b = body.Get();
  if (!b) return;
  // Eased so the snap back slows as it settles.
  float k = _k * _k;
  b->SetLocalPosition({-kick * k, 0, 0});
  b->SetLocalEulerAngles({0, 0, climb * k});
}

// ---- ShellCasing

void ShellCasing::Awake() { _sprite = GetComponent<SpriteRenderer>(); }

void ShellCasing::OnEnable() {
  _age = 0;
  if (SpriteRenderer* s = _sprite.Get()) {
    Color c = s->color;
    c.a = 1;
    s->color = c;
  }
}

void ShellCasing::Launch(Vector2 velocity, float spinDegreesPerSecond) {
  _velocity = velocity;
  _spin = spinDegreesPerSecond;
  _age = 0;
}

void ShellCasing::Update() {
  float dt = Time::deltaTime;
  _age += dt;
  if (_age >= life) {
    if (Pool::IsPooled(gameObject()) && Pool::IsSpawned(gameObject()))
      Pool::Despawn(gameObject());
    else if (!Pool::IsPooled(gameObject()))
      Object::Destroy(gameObject());
    return;
  }
  _velocity.y -= gravity * dt;
  Transform* t = transform();
  Vector3 p = t->Position();
  t->SetPosition({p.x + _velocity.x * dt, p.y + _velocity.y * dt, 0});
  t->SetEulerAngles({0, 0, t->EulerAngles().z + _spin * dt});
  // Fades over the last third of its life.
  if (SpriteRenderer* s = _sprite.Get()) {
    Color c = s->color;
    c.a = std::clamp((life - _age) / (life / 3), 0.0f, 1.0f);
    s->color = c;
  }
}

}  // namespace Thumperoo
