#include "game/items/explosives/StickyMine.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/items/explosives/Explosive.h"
#include "game/items/framework/ExplodableBehavior.h"

namespace Thumperoo {

using namespace Engine;

void StickyMine::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!explosion) explosion = GetComponent<ExplodableBehavior>();
  _groundLayer = LayerMask::NameToLayer("Ground");
  _wallLayer = LayerMask::NameToLayer("Wall");
}

void StickyMine::OnEnable() {
  Stuff::OnEnable();
  _stuck = false;
  Explosive::ResetBody(rgbody.Get());
  if (SpriteRenderer* r = look.Get()) r->sprite = spriteOff;
}

void StickyMine::OnCollisionEnter2D(const Collision2D& collision) {
  ExplodableBehavior* e = explosion.Get();
  if (!e || e->Exploded) return;
  // The room holds it: it sticks where it met the floor or a wall.
  if (Explosive::MetLayer(collision, _groundLayer) || Explosive::MetLayer(collision, _wallLayer)) {
    Stick();
    return;
  }
  GameObject* other = collision.gameObject();
  if (!other || other->GetComponentInParent<StickyMine>(true)) return;
  // A hand saw cuts from the moment it is out; a placed one only while switched on (the
  // explosion behaviour watches a resting mine and sets it off when the saw starts).
  if (const IBuzzsaw* saw = other->GetComponentInParent<IBuzzsaw>(true);
      saw && !saw->ActivateOnSpawn() && !saw->HasActivate())
    return;
  e->Explode();
}

void StickyMine::Stick() {
  if (_stuck) return;
  _stuck = true;
  _stuckAt = Time::time;
  if (Rigidbody2D* b = rgbody.Get()) {
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
    b->SetBodyType(RigidbodyType2D::Kinematic);
  }
  if (audioManager && audioStick) audioManager->PlayerAudio(audioStick, 0.8f);
}

void StickyMine::Update() {
  SpriteRenderer* r = look.Get();
  if (!r) return;
  // Lit for the first half of every period once it holds.
  const bool lit = _stuck && std::fmod(Time::time - _stuckAt, kBlinkPeriod) < kBlinkPeriod * 0.5f;
  r->sprite = lit ? spriteLit : spriteOff;
}

}  // namespace Thumperoo
