/*
 * Simulates a chain whose ring a finger can drag and which locks onto a character's hand or foot.
 * A lock starts either from a trigger on the ring while no finger holds it, or from a point query
 * under the dragging finger; both end in TiePlonko. The ring's hinge is the shared piece: tying
 * connects it to the limb, untying gives it back to the drag handle. FollowTouch must start a drag
 * before Update tracks the finger. A change of pull may lay the chain out again until it is
 * dragged or tied.
 */
#include "game/items/toys/Fetter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/GameDefine.h"
#include "game/items/framework/ChildContacts.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {

bool IsHandOrFoot(BodyPartType t) {
  return t == BodyPartType::LeftHand || t == BodyPartType::RightHand || t == BodyPartType::LeftFoot ||
         t == BodyPartType::RightFoot;
}

BodyPart* PartOf(Collider2D* c) {
  if (!c) return nullptr;
  if (auto* p = c->GetComponent<BodyPart>()) return p;
  if (Rigidbody2D* rb = c->AttachedRigidbody()) return rb->GetComponent<BodyPart>();
  return nullptr;
}

// The limb's own character comes first, and the fetter's plonko serves when the limb names none.
// Null when neither is set.
JointPart* JointsOf(BodyPart* part, PlonkoController* fallback) {
  PlonkoController* p = part && part->plonko ? part->plonko.Get() : fallback;
  return p ? p->JointPart() : nullptr;
}

const std::shared_ptr<AudioClip>* Pick(const std::vector<std::shared_ptr<AudioClip>>& clips) {
  if (clips.empty()) return nullptr;
  return &clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}

void Rest(Rigidbody2D* rb) {
  if (!rb) return;
  rb->SetVelocity({0, 0});
  rb->SetAngularVelocity(0);
}

}  // namespace

BodyPart* Fetter::TiedPart() const { return tiedPart.Get(); }

GameObject* Fetter::Handle() const {
  TargetJoint2D* j = tJoint.Get();
  return j ? j->gameObject() : nullptr;
}

Rigidbody2D* Fetter::ManacleBody() const {
  HingeJoint2D* m = manacle.Get();
  return m ? m->AttachedRigidbody() : nullptr;
}

void Fetter::Awake() {
  Stuff::Awake();
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (HingeJoint2D* m = manacle.Get())
    if (auto* trigger = m->GetComponentInChildren<ChildTrigger2D>(true)) {
      // The listener holds a Ref, so a call that comes after the fetter is gone finds null and
      // does nothing. During a drag the trigger is ignored, because Update looks for a limb under
      // the finger instead.
      Ref<Fetter> self = this;
      _triggerListener = trigger->OnChildTriggerEnter2D.AddListener([self](Collider2D& other) {
        Fetter* f = self.Get();
        if (f && f->IsEnabled() && !f->controlled) f->TiePlonko(&other);
      });
    }
}

void Fetter::OnEnable() {
  Stuff::OnEnable();
  controlled = false;
  fingerId = -1;
  // Only an untied fetter with its handle on is laid out here: moving the ring of a tied one would
  // tear it from the limb.
  if (!tiedPart && !_handleOffForTie) LayOut(SettleDirection());
}

void Fetter::OnDisable() {
  Stuff::OnDisable();
  controlled = false;
  fingerId = -1;
  // A fetter switched back on must not be pulled toward a finger that has long gone.
  if (TargetJoint2D* j = tJoint.Get()) j->SetEnabled(false);
  if (GameObject* h = Handle()) h->SetActive(true);
}

Vector2 Fetter::SettleDirection() const {
  // Where the links' pull and weight together point: the chain comes to hang that way.
  if (GravityVector.sqrMagnitude() <= 0) return restDirection;
  // The first link's weight stands for that of every link. With a pull to the right and a weight
  // of 0.6 downward, f is (1.5, -0.6), which normalizes to about (0.93, -0.37): mostly sideways
  // with some sag.
  Vector2 f = GravityVector.normalized() * kLinkPull;
  if (!rgBodies.empty())
    if (Rigidbody2D* rb = rgBodies.front().Get()) f = f + Physics2D::Gravity() * (rb->Mass() * rb->GravityScale());
  if (f.sqrMagnitude() < 1e-6f) return restDirection;
  return f.normalized();
}

void Fetter::SetGravityVector(Vector2 v) {
  GravityVector = v;
  if (_freshLayout && !tiedPart) LayOut(SettleDirection());
}

void Fetter::LayOut(Vector2 dir) {
  if (dir.sqrMagnitude() < 1e-6f) dir = {0, -1};
  dir = dir.normalized();
  const float angle = std::atan2(dir.y, dir.x) * Mathf::Rad2Deg;
  const Quaternion along = Quaternion::Euler(0, 0, angle);
  Transform* root = transform();
  auto place = [root](Transform* t, Vector2 local, Quaternion rot) {
    Vector3 w = root->TransformPoint({local.x, local.y, 0});
    t->SetPositionAndRotation({w.x, w.y, 0}, root->Rotation() * rot);
  };
  // Link i starts i link lengths from the root: of 12 links of 0.625, the last starts at 6.875 and
  // ends at 7.5, where the ring's offset is added. Speeds are cleared too, or a moved body would
  // carry on with its old swing.
  for (size_t i = 0; i < rgBodies.size(); ++i)
    if (Rigidbody2D* rb = rgBodies[i].Get()) {
      place(rb->transform(), dir * (linkLength * static_cast<float>(i)), along);
      Rest(rb);
    }
  const Vector2 ring = dir * (linkLength * static_cast<float>(rgBodies.size()) + ringOffset);
  // For a chain hanging down, dir (0, -1) gives 90 - 90 = 0, an upright ring; for (0, 1) it gives
  // -180, upside down.
  if (Rigidbody2D* m = ManacleBody()) {
    // The ring's up axis points back along the chain.
    place(m->transform(), ring, Quaternion::Euler(0, 0, std::atan2(-dir.y, -dir.x) * Mathf::Rad2Deg - 90));
    Rest(m);
  }
  if (GameObject* h = Handle()) {
    place(h->transform(), ring, Quaternion::identity());
    Rest(h->GetComponent<Rigidbody2D>());
  }
  _freshLayout = true;
}

Vector2 Fetter::WorldPoint(Vector2 screen) const {
  Camera* c = cam ? cam.Get() : Camera::Main();
  if (!c) return {0, 0};
  Vector3 w = c->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {w.x, w.y};
}

void Fetter::FollowTouch(const Touch& touch) {
  controlled = true;
  fingerId = touch.fingerId;
  _freshLayout = false;
  if (TargetJoint2D* j = tJoint.Get()) {
    // The target is set before the joint is switched on, so the handle is not pulled toward the
    // point of an earlier drag.
    j->SetTarget(WorldPoint(touch.position));
    j->SetEnabled(true);
  }
  AudioSource* src = audioSource.Get();
  if (!src) return;
  if (auto* clip = Pick(audioDrag)) {
      src->clip = *clip;
    src->loop = true;
    src->volume = audioManager ? audioManager->baseVolume : 1.0f;
    src->outputAudioMixerGroup = audioManager ? audioManager->mixer : nullptr;
    src->Play();
  }
}

void Fetter::StopDragSound() {
  AudioSource* src = audioSource.Get();
  if (!src) return;
  // Stop only the main clip (the drag loop): the lock is a one-shot that must sound on.
  std::shared_ptr<AudioClip> keep = src->clip;
  src->clip = nullptr;
  src->loop = false;
  src->Play();
  src->clip = keep;
}

void Fetter::EndDrag() {
  controlled = false;
  fingerId = -1;
  if (TargetJoint2D* j = tJoint.Get()) j->SetEnabled(false);
  // Looping off: the pass that is playing finishes, then the loop ends.
  AudioSource* src = audioSource.Get();
  if (src) src->loop = false;
}

void Fetter::OfferUnderFinger(const Touch& t) {
  if (tiedPart) return;
  // Any layer: the limb may lie under the manacle's own colliders.
  std::array<Collider2D*, 8> under{};
  const int n = Physics2D::OverlapPointNonAlloc(WorldPoint(t.position), under, Physics2D::AllLayers);
  for (int i = 0; i < n; ++i)
    if (TiePlonko(under[static_cast<size_t>(i)])) return;
}

bool Fetter::TiePlonko(Collider2D* collider) {
  if (!collider || tiedPart) return false;
  if (!collider->CompareTag(GameTag::PLAYER)) return false;
  BodyPart* part = PartOf(collider);
  if (!part || !IsHandOrFoot(part->BodyPartType()) || part->Catched() > 0) return false;
  HingeJoint2D* ring = manacle.Get();
  Rigidbody2D* limb = part->RgBody2D();
  if (!ring || !limb) return false;
  // The checks all lie above this line, so a refused collider leaves nothing changed. The joint
  // switch and the raised count below are both undone in UnTiePlonko, and the two methods must
  // stay matched.
  tiedPart = part;
  _freshLayout = false;
  if (JointPart* jp = JointsOf(part, plonko.Get())) jp->SwitchBodyJoint(part, false);
  part->SetCatched(part->Catched() + 1);
  ring->SetConnectedBody(limb);
  ring->SetConnectedAnchor({0, 0});
  // The ring is on the limb now; the handle goes until the fetter is untied.
  if (GameObject* h = Handle()) {
    h->SetActive(false);
    _handleOffForTie = true;
  }
  StopDragSound();
  if (AudioSource* src = audioSource.Get())
    if (auto* clip = Pick(audioLock)) {
      src->outputAudioMixerGroup = audioManager ? audioManager->mixer : nullptr;
      src->PlayOneShot(*clip, audioManager ? audioManager->baseVolume : 1.0f);
    }
  return true;
}

void Fetter::FreeManacle() {
  HingeJoint2D* ring = manacle.Get();
  GameObject* h = Handle();
  if (h) {
    if (Rigidbody2D* m = ManacleBody()) {
      // The handle is moved onto the ring's anchor before the hinge is connected to it; joining
      // them while apart would yank the ring across the gap. Taking over the ring's velocity lets
      // a swinging ring carry on smoothly.
      h->transform()->SetPosition(m->transform()->TransformPoint({ring->Anchor().x, ring->Anchor().y, 0}));
      h->transform()->SetRotation(Quaternion::identity());
    }
    h->SetActive(true);
    if (auto* hb = h->GetComponent<Rigidbody2D>()) {
      if (Rigidbody2D* m = ManacleBody()) hb->SetVelocity(m->Velocity());
      if (ring) ring->SetConnectedBody(hb);
    }
  }
  if (ring) ring->SetConnectedAnchor({0, 0});
  _handleOffForTie = false;
}

void Fetter::UnTiePlonko() {
  BodyPart* part = tiedPart.Get();
  if (part) {
    part->SetCatched(part->Catched() - 1);
    // Catched counts holders. If something else took hold of the limb meanwhile, the count goes
    // from 2 to 1 and the joint stays off for that holder; the last release switches it on.
    if (part->Catched() == 0)
      if (JointPart* jp = JointsOf(part, plonko.Get())) jp->SwitchBodyJoint(part, true);
  }
  // Also when the limb is gone: the ring must be held by the handle again, or a finger
  // could never drag it.
  if (part || _handleOffForTie) FreeManacle();
  tiedPart = nullptr;
}

void Fetter::Recycle(Vector3) {
  // Untying comes first, so that no limb stays counted as caught by a fetter that has left the
  // room.
  UnTiePlonko();
  Despawn(gameObject());
}

void Fetter::RemoveFromRoom(Stuff*) { Recycle({0, 0, 0}); }

void Fetter::Update() {
  // A limb destroyed while tied leaves the fetter free.
  if (_handleOffForTie && !tiedPart) UnTiePlonko();

  if (!controlled) return;
  const Touch* touch = nullptr;
  for (int i = 0; i < TouchManager::TouchCount(); ++i) {
    const Touch& t = TouchManager::GetTouch(i);
    if (t.fingerId == fingerId) {
      touch = &t;
      break;
    }
  }
  if (!touch) {
    // The finger is gone without an end this fetter saw: let go as if it lifted.
    EndDrag();
    return;
  }
  if (touch->phase == TouchPhase::Moved) {
    if (TargetJoint2D* j = tJoint.Get()) j->SetTarget(WorldPoint(touch->position));
  } else if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
    EndDrag();
  }
  // This runs on the lifting frame too, so letting go over a free limb can still lock it. Once
  // tied, the call does nothing.
  OfferUnderFinger(*touch);
}

void Fetter::FixedUpdate() {
  // Applied once a physics step, so the pull does not depend on the frame rate.
  if (GravityVector.sqrMagnitude() <= 0) return;
  // Only the direction of GravityVector counts: (0, 3) and (0, 0.2) both give each link a force of
  // (0, 1.5).
  const Vector2 pull = GravityVector.normalized() * kLinkPull;
  for (auto& ref : rgBodies)
    if (Rigidbody2D* rb = ref.Get()) rb->AddForce(pull);
}

}  // namespace Thumperoo
