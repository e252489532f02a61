/*
 * Runs a soft toy that can be thrown by a swipe, dragged with the pointer and squashed between two
 * vise jaws. One-off forces move its body at spawn and on a throw, and a target joint pulls it
 * along during a drag. Collisions branch on the other object's tag to pick a sound, deal damage or
 * count jaws, and a second jaw sends the toy away. Because the toy is pooled, OnEnable prepares it
 * for each new life.
 */
#include "game/items/toys/ToyController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"

namespace Thumperoo {

using namespace Engine;

const Template& ToyController::Prefab() {
  static const Template t{"Teddy", [] {
                            auto* g = GameObject::Create("Teddy");
                            auto* body = g->AddComponent<Rigidbody2D>();
                            body->SetMass(0.4f);
                            g->AddComponent<CircleCollider2D>()->SetRadius(0.42f);
                            auto* j = g->AddComponent<TargetJoint2D>();
                            j->SetMaxForce(200);
                            j->SetFrequency(5);
                            j->SetDampingRatio(1);
                            auto* sr = g->AddComponent<SpriteRenderer>();
                            sr->sortingOrder = 150;
                            auto* toy = g->AddComponent<ToyController>();
                            toy->_rigid = body;
                            toy->_joint = j;
                            toy->_spriteRender = sr;
                            for (const char* f : {"teddy.svg", "teddy_2.svg", "teddy_3.svg"})
                              toy->_arrToySprites.push_back(Sprite::Load(std::string("art/character/teddy/") + f));
                            toy->audioThrow = AudioClip::Load("sounds/toy/teddy_throw.ogg");
                            toy->audioCollide = AudioClip::Load("sounds/toy/teddy_bounce.ogg");
                            for (const char* f : {"teddy_hit_01.ogg", "teddy_hit_02.ogg", "teddy_hit_03.ogg"})
                              toy->audioHitPlonko.push_back(AudioClip::Load(std::string("sounds/toy/") + f));
                            return g;
                          }};
  return t;
}

void ToyController::Inject(Container& c) {
  Stuff::Inject(c);
  _particleEffectManager = c.TryResolve<ParticleEffectManager>();
}

void ToyController::Awake() {
  Stuff::Awake();
  if (!_rigid) _rigid = GetComponent<Rigidbody2D>();
  if (!_joint) _joint = GetComponent<TargetJoint2D>();
}

void ToyController::Start() {
  if (TargetJoint2D* j = _joint.Get()) {
    Vector3 p = transform()->Position();
    // The joint is parked at the toy's own place and switched off, so that it does not pull before
    // a press.
    j->SetTarget({p.x, p.y});
    j->SetEnabled(false);
  }
}

void ToyController::OnEnable() {
  Stuff::OnEnable();
  // A jaw left over from an earlier life would make a single new jaw enough to despawn the toy.
  viseSet.clear();
  _pressed = false;
  if (SpriteRenderer* sr = _spriteRender.Get())
    if (!_arrToySprites.empty()) sr->sprite = _arrToySprites[Random::Range(0, static_cast<int>(_arrToySprites.size()))];
  if (Rigidbody2D* b = _rigid.Get()) b->AddForce({0, _pushForce});
}

void ToyController::OnDisable() {
  if (TrailRenderer* t = _trailRender.Get()) t->Clear();
  if (ParticleEffectManager* fx = _particleEffectManager.Get()) fx->PlayDisableSmokeEffect(transform()->Position());
  Stuff::OnDisable();
}

void ToyController::Update() {
  TargetJoint2D* j = _joint.Get();
  if (!j || !cam) return;
  Vector3 w = cam->ScreenToWorldPoint(Input::mousePosition);
  Vector2 at{w.x, w.y};
  if (Input::GetMouseButtonDown(0)) {
    // The toy need not be the topmost thing under the pointer: one collider of its body among
    // those found is enough.
    for (Collider2D* c : Physics2D::OverlapPointAll(at))
      if (c->AttachedRigidbody() == _rigid.Get()) {
        _pressed = true;
        j->SetEnabled(true);
        break;
      }
  }
  // This also runs on the frame of the press, so the joint just switched on gets the pointer's
  // position at once.
  if (_pressed && Input::GetMouseButton(0)) j->SetTarget(at);
  if (_pressed && !Input::GetMouseButton(0)) {
    _pressed = false;
    j->SetEnabled(false);
  }
}

void ToyController::Throw(Vector2 startPoint, Vector2 endPoint, Transform*) {
  // With forceScale at 10, a swipe of (0.3, 0.4) gives the force (3, 4) of magnitude 5, and 5 / 3
  // is clamped to full volume. Forces below 0.6 play at 0.2.
  Vector2 f = (endPoint - startPoint) * forceScale;
  if (Rigidbody2D* b = _rigid.Get()) b->AddForce(f);
  if (audioManager && audioThrow) audioManager->PlayerAudio(audioThrow, std::clamp(f.magnitude() / 3, 0.2f, 1.0f));
}

void ToyController::OnCollisionEnter2D(const Collision2D& c) {
  GameObject* o = c.gameObject();
  if (!o) return;
  float speed = c.relativeVelocity.magnitude();
  if (o->CompareTag("Cube")) {
    // Contacts at a speed of 2.7 or less (0.18 * 15) stay silent, so a toy settling on a cube does
    // not chatter.
    if (audioManager && audioCollide && std::min(speed / 15, 1.0f) > 0.18f) audioManager->PlayerAudio(audioCollide);
  } else if (o->CompareTag("Player")) {
    // The sound needs a speed above 5.4 (0.18 * 30) and damage one above kHurtSpeed, 6, so a hit
    // at 5.7 is heard but does not hurt.
    if (audioManager && !audioHitPlonko.empty() && std::min(speed / 30, 1.0f) > 0.18f)
      audioManager->PlayerAudio(audioHitPlonko[Random::Range(0, static_cast<int>(audioHitPlonko.size()))]);
    if (speed > kHurtSpeed)
      if (auto* part = o->GetComponent<BodyPart>()) part->GetDamage(damage, DamageType::ByToy);
  } else if (o->CompareTag("Vise")) {
    // A jaw that reports contact again is not added twice, so one jaw alone cannot bring the count
    // to two.
    if (std::none_of(viseSet.begin(), viseSet.end(), [o](const Ref<GameObject>& v) { return v.Get() == o; }))
      viseSet.push_back(o);
    // Squeezed between both jaws.
    if (viseSet.size() > 1) Despawn(gameObject());
  }
}

void ToyController::OnCollisionExit2D(const Collision2D& c) {
  GameObject* o = c.gameObject();
  if (!o || !o->CompareTag("Vise")) return;
  // Entries whose object no longer exists are dropped along with the jaw that left.
  std::erase_if(viseSet, [o](const Ref<GameObject>& v) { return !v || v.Get() == o; });
}

}  // namespace Thumperoo
