/*
 * Carries a pooled sweet from spawn to mouth. Until it is eaten, each frame reads the touches for
 * a drag and casts a ray down to look for a head. Over a linked head the solid collider goes off
 * so the sweet can fall through, and the trigger then reports the head and hands the sweet to the
 * controller. StopPhysic sets _eaten, which stops the per-frame steps and any second meal until
 * OnEnable clears it and restores the colliders, body, joint and look.
 */
#include "game/items/explosives/Candy.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// Seconds. Fading and ScaleDown share it, so when started together they end together.
constexpr float kFadeTime = 0.2f;

void PlayRandom(SimpleAudioManager* audio, const std::vector<std::shared_ptr<AudioClip>>& clips) {
  if (!audio || clips.empty()) return;
  audio->PlayerAudio(clips[Random::Range(0, static_cast<int>(clips.size()))]);
}

void ClearTrail(GameObject* look) {
  if (!look) return;
  if (auto* t = look->GetComponent<TrailRenderer>()) t->Clear();
}
}  // namespace

void Candy::Awake() {
  Stuff::Awake();
  if (!rgbody) rgbody = GetComponent<Rigidbody2D>();
  if (!joint) joint = GetComponent<TargetJoint2D>();
}

// Parks the joint's target on the sweet itself and leaves the joint off until a finger takes hold.
void Candy::Start() {
  if (TargetJoint2D* j = joint.Get()) {
    Vector3 p = transform()->Position();
    j->SetTarget({p.x, p.y});
    j->SetEnabled(false);
  }
}

void Candy::OnEnable() {
  Stuff::OnEnable();
  _eaten = false;
  _finger = -1;
  _part.Reset();
  // LookDown and StopPhysic both switch the solid collider off, so a reused sweet must get it back
  // here.
  if (Collider2D* c = _circleCollider.Get()) c->SetEnabled(true);
  if (Collider2D* c = _trigger.Get()) c->SetEnabled(true);
  if (Rigidbody2D* b = rgbody.Get()) {
    // StopPhysic leaves an eaten sweet kinematic; it must be dynamic again to fall and to be
    // thrown.
    b->SetBodyType(RigidbodyType2D::Dynamic);
    // A reused sweet does not keep the flight of its last life.
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
  }
  if (TargetJoint2D* j = joint.Get()) j->SetEnabled(false);
  transform()->SetLocalScale(Vector3::one());
  // With no looks the index is -1, and ShowLook then only forgets the old look.
  ShowLook(balls.empty() ? -1 : Random::Range(0, static_cast<int>(balls.size())));
}

void Candy::ShowLook(int index) {
  for (auto& b : balls)
    if (GameObject* g = b.Get()) g->SetActive(false);
  currentBall.Reset();
  _currentSprite.Reset();
  if (index < 0) return;
  GameObject* look = balls[index].Get();
  if (!look) return;
  // ScaleDown shrinks the look to zero and Fading takes its alpha to zero, so scale and colour are
  // both put back before it shows again.
  look->transform()->SetLocalScale(Vector3::one());
  look->SetActive(true);
  ClearTrail(look);
  currentBall = look;
  _currentSprite = look->GetComponent<SpriteRenderer>();
  if (SpriteRenderer* s = _currentSprite.Get()) s->color = Color::white();
}

// The puff needs a sweet that was not eaten and a full pool: with a limit of 24, at least 23
// sweets must still count as live at this point. A limit of 0 means no puff.
void Candy::OnDisable() {
  GameObject* look = currentBall.Get();
  ClearTrail(look);
  // A tween left running would go on shrinking or fading the sweet in its next life.
  Tweens::KillTarget(transform());
  if (look) Tweens::KillTarget(look->transform());
  if (SpriteRenderer* s = _currentSprite.Get()) Tweens::KillTarget(s);
  // The pool is full and takes back its oldest sweet for a new one: it vanishes in a
  // puff rather than just disappearing. A sweet that was eaten went into the mouth.
  if (!_eaten && poolLimit > 0 && fxSmoke && Prefab() && Pool::CountLive(Prefab()) + 1 >= poolLimit)
    Pool::Spawn(fxSmoke, transform()->Position());
  _finger = -1;
  Stuff::OnDisable();
}

bool Candy::IsMine(const Collider2D* c) const { return c && (c == _circleCollider.Get() || c == _trigger.Get()); }

// The velocity is left alone, so a sweet let go in mid-swing flies on.
void Candy::EndDrag() {
  _finger = -1;
  if (TargetJoint2D* j = joint.Get()) j->SetEnabled(false);
}

// One finger drags at a time: the one in _finger moves the target or ends the drag, and another
// can start a drag only while _finger is -1. A drag starts only with a touch that begins on the
// sweet and not on a control.
void Candy::ReadTouches() {
  if (Input::touchCount <= 0) {
    // No touches at all while a finger is still noted: the drag must not outlive it.
    if (_finger >= 0) EndDrag();
    return;
  }
  Camera* c = cam.Get();
  if (!c) return;
  for (int i = 0; i < Input::touchCount; ++i) {
    const Touch& t = Input::GetTouch(i);
    // The overlap test and the joint's target both work in world units, so the screen point is
    // converted first.
    Vector3 w = c->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    Vector2 p{w.x, w.y};
    if (t.fingerId == _finger) {
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
        EndDrag();
      else if (TargetJoint2D* j = joint.Get())
        j->SetTarget(p);
    } else if (_finger < 0 && t.phase == TouchPhase::Began && !EventSystem::IsPointerOverControl(t.fingerId)) {
      for (Collider2D* hit : Physics2D::OverlapPointAll(p))
        if (IsMine(hit)) {
          _finger = t.fingerId;
          if (TargetJoint2D* j = joint.Get()) {
            j->SetEnabled(true);
            j->SetTarget(p);
          }
          // The finger may lie over both the solid collider and the trigger; one hit is enough.
          break;
        }
    }
  }
}

// The ray sees only the layers of _plonkoMask, _rayLength units down. A linked head turns the
// solid collider off, and a ray that meets nothing turns it on again. A hit on any other part
// leaves it as it was, so a sweet dropping past the head stays passable until nothing is below it.
void Candy::LookDown() {
  Vector3 at = transform()->Position();
  RaycastHit2D hit = Physics2D::Raycast({at.x, at.y}, {0, -1}, _rayLength, _plonkoMask);
  Collider2D* solid = _circleCollider.Get();
  if (!hit) {
    _part.Reset();
    if (solid) solid->SetEnabled(true);
    return;
  }
  Collider2D* col = hit.collider.Get();
  BodyPart* part = col ? col->GetComponent<BodyPart>() : nullptr;
  if (!part && col) part = col->GetComponentInParent<BodyPart>();
  _part = part;
  if (part && part->BodyPartType() == BodyPartType::Head && part->Linked()) {
    // Over a head that can eat: the sweet drops through the head into the mouth.
    if (solid) solid->SetEnabled(false);
    // The head's own controller comes first; the sweet's is the fallback.
    PlonkoController* p = part->plonko.Get();
    if (!p) p = plonko.Get();
    if (p) p->OpenMouthForEating();
  }
}

void Candy::Update() {
  if (_eaten) return;
  ReadTouches();
  LookDown();
}

// The push grows with the swipe and sets the volume too. At a scale of 10, a swipe of 0.15 units
// gives a force of 1.5 and a volume of 0.5; from 0.3 units up the volume stays at 1, and below
// 0.06 it stays at 0.2.
void Candy::Throw(Vector2 startPoint, Vector2 endPoint, Transform*) {
  Vector2 force = (endPoint - startPoint) * forceScale;
  if (Rigidbody2D* b = rgbody.Get()) b->AddForce(force);
  if (audioManager && audioThrow)
    audioManager->PlayerAudio(audioThrow, Mathf::Clamp(force.magnitude() / 3, 0.2f, 1.0f));
}

void Candy::OnTriggerEnter2D(Collider2D& other) {
  // The body turning kinematic in StopPhysic restarts its contacts: a sweet on its way
  // into the mouth must not be eaten a second time.
  if (_eaten) return;
  GameObject* o = other.gameObject();
  if (!o || !o->CompareTag(GameTag::PLAYER)) return;
  auto* part = o->GetComponent<BodyPart>();
  if (!part || part->BodyPartType() != BodyPartType::Head || !part->Linked()) return;
  PlonkoController* p = part->plonko.Get();
  if (!p) p = plonko.Get();
  if (!p) return;
  p->EatCandy(this);
  PlayRandom(audioManager.Get(), eatAudios);
}

void Candy::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* o = collision.gameObject();
  if (!o || !o->CompareTag(GameTag::CUBE)) return;
  // Relative speed over 15, capped at 1: a hit at 6 plays at 0.4, while one at 2 gives 0.13 and
  // stays silent.
  float loudness = std::min(collision.relativeVelocity.magnitude() / kCollideFullSpeed, 1.0f);
  if (loudness > kCollideThreshold && audioManager && audioCollide) audioManager->PlayerAudio(audioCollide, loudness);
}

// _eaten must be set before the body type changes, because that change restarts the contacts and
// OnTriggerEnter2D has to see the flag by then.
void Candy::StopPhysic() {
  _eaten = true;
  EndDrag();
  // Nothing more to push on the way into the mouth.
  if (Collider2D* c = _circleCollider.Get()) c->SetEnabled(false);
  if (Rigidbody2D* b = rgbody.Get()) {
    b->SetVelocity({0, 0});
    b->SetAngularVelocity(0);
    b->SetBodyType(RigidbodyType2D::Kinematic);
  }
}

Tween Candy::Fading() {
  SpriteRenderer* s = _currentSprite.Get();
  if (!s) return {};
  // The tween may outlive the sprite, so both callbacks hold a Ref and check it at each use.
  Ref<SpriteRenderer> r(s);
  return Tweens::Tint([r] { return r ? r->color : Color::white(); },
                      [r](Color c) {
                        if (SpriteRenderer* sr = r.Get()) sr->color = c;
                      },
                      Color(1, 1, 1, 0), kFadeTime, s);
}

Tween Candy::ScaleDown() {
  // The look shrinks, not the body: a collider of size zero is no shape at all.
  GameObject* look = currentBall.Get();
  return Tweens::Scale(look ? look->transform() : transform(), 0.0f, kFadeTime);
}

void Candy::PushUp(float force) {
  if (Rigidbody2D* b = rgbody.Get()) b->AddForce({0, force});
}

void Candy::Swallowed() { Despawn(gameObject()); }

// Returns null when this sweet has no template or the spawn gives no sweet, so callers must check.
IEdible* Candy::SpillAnother(Vector3 at, float force) {
  // A copy: the pool may hand out this very sweet again, which sets its template anew.
  const Template prefab = Prefab();
  GameObject* g = prefab ? Stuff::Spawn(prefab, at) : nullptr;
  Candy* sweet = g ? g->GetComponent<Candy>() : nullptr;
  if (sweet) sweet->PushUp(force);
  return sweet;
}

void Candy::PlayBiggerBellyAudio() { PlayRandom(audioManager.Get(), getFatAudios); }

void Candy::PlayExplodeBellyAudio() { PlayRandom(audioManager.Get(), explodeAudios); }

}  // namespace Thumperoo
