/*
 * Runs the shared life of a hand-held weapon, from the touch that makes it to its return to the
 * pool. The handler's Update spawns a weapon under a free touch, places it, starts its hold and
 * moves its bodies to the wall-ignoring layer. While it is held, Wrist turns the body towards its
 * upright angle on the physics step, and child collisions reach OnHit, which subclasses answer
 * with Wound and the sound helpers. Recycle flies the parts to a point while _recycleLeft counts
 * the arrivals still due. The next enabling puts back the pose recorded in Awake.
 */
#include "game/items/melee/MeleeWeapon.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Report.h"
#include "game/frame/Utilities.h"
#include "game/input/TouchManager.h"
#include "game/items/framework/ChildContacts.h"
#include "game/items/framework/StuffBehavior.h"
#include "game/items/framework/StuffManager.h"

namespace Thumperoo {

using namespace Engine;

// ---- MeleeWeapon

void MeleeWeapon::Awake() {
  Stuff::Awake();
  // The pose the template built is the rest pose every spawn starts from.
  Transform* root = transform();
  // Every direct child gets a rest pose, but one without a Rigidbody2D stays out of _bodies. Child
  // order is kept, so _bodies.front() is the first child that has a body, which GripPosition
  // relies on.
  for (int i = 0; i < root->ChildCount(); ++i) {
    Transform* child = root->GetChild(i);
    _rest.push_back({child, child->LocalPosition(), child->LocalRotation()});
    if (auto* body = child->gameObject()->GetComponent<Rigidbody2D>()) _bodies.emplace_back(body);
  }
  Ref<MeleeWeapon> self = this;
  for (ChildCollision2D* c : gameObject()->GetComponentsInChildren<ChildCollision2D>(true))
    c->OnChildCollisionEnter2D.AddListener([self](const Collision2D& collision) {
      // Parts in flight to the bin can still report a collision; dropping it here keeps them from
      // wounding on the way.
      if (MeleeWeapon* w = self.Get(); w && !w->Recycling()) w->OnHit(collision);
    });
}

void MeleeWeapon::OnEnable() {
  Stuff::OnEnable();
  _hits = 0;
  _recycleLeft = 0;
  BackToRest();
}

void MeleeWeapon::OnDisable() {
  // A weapon taken away mid-flight must not be handed back by a late arrival.
  for (Tween& t : _recycleTweens) t.Kill();
  _recycleTweens.clear();
  _recycleLeft = 0;
  Stuff::OnDisable();
}

void MeleeWeapon::BackToRest() {
  for (Rest& r : _rest)
    if (Transform* t = r.transform.Get()) {
      t->SetLocalPosition(r.localPosition);
      t->SetLocalRotation(r.localRotation);
    }
  // Recycle leaves the bodies unsimulated and a pooled weapon may still carry its last speed, so
  // both are undone here, after the pose is back.
  for (auto& ref : _bodies)
    if (Rigidbody2D* b = ref.Get()) {
      b->SetSimulated(true);
      b->SetVelocity({0, 0});
      b->SetAngularVelocity(0);
    }
}

void MeleeWeapon::SetPosition(Vector3 position) {
  // The root moves first because the rest poses are local to it: restoring them afterwards carries
  // the parts along to the new point.
  transform()->SetPosition({position.x, position.y, 0});
  BackToRest();
}

void MeleeWeapon::Recycle(Vector3 pos) {
  // A second call during the flight would restart the count and the tweens, so it is ignored.
  if (_recycleLeft > 0) return;
  BeforeRecycle();
  StopTouch();
  // The bodies fly, they do not fall: the physics lets go of them for the flight.
  for (auto& ref : _bodies)
    if (Rigidbody2D* b = ref.Get()) b->SetSimulated(false);
  Transform* root = transform();
  const int n = root->ChildCount();
  _recycleTweens.clear();
  // Counts children, not bodies, since each child gets its own tween. With three children the
  // arrivals take it 3, 2, 1, 0, and the last one despawns the weapon.
  _recycleLeft = n;
  Ref<MeleeWeapon> self = this;
  if (n == 0) {
    // With no child to fly, a count of one still makes Recycling() true until the timer hands the
    // weapon back.
    _recycleLeft = 1;
    _recycleTweens.push_back(Tweens::CallAfter(kRecycleDuration, [self] {
      if (MeleeWeapon* w = self.Get()) Despawn(w->gameObject());
    }));
    return;
  }
  for (int i = 0; i < n; ++i) {
    Ref<Transform> child = root->GetChild(i);
    _recycleTweens.push_back(Tweens::Move(child.Get(), pos, kRecycleDuration).OnComplete([self, child] {
      if (Transform* c = child.Get()) c->SetLocalPosition(Vector3::zero());
      MeleeWeapon* w = self.Get();
      // Every body arrives; the weapon goes back to its pool once, with the last.
      if (w && w->_recycleLeft > 0 && --w->_recycleLeft == 0) Despawn(w->gameObject());
    }));
  }
}

Vector3 MeleeWeapon::GripPosition() const {
  if (!_bodies.empty())
    if (Rigidbody2D* b = _bodies.front().Get()) return b->transform()->Position();
  return transform()->Position();
}

std::string MeleeWeapon::ItemId() const {
  StuffHandler* h = Handler.Get();
  return h ? h->Id() : std::string();
}

void MeleeWeapon::Describe(nlohmann::ordered_json&) const {}

BodyPart* MeleeWeapon::StruckPart(const Collision2D& collision) {
  GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag(GameTag::PLAYER)) return nullptr;
  return other->GetComponent<BodyPart>();
}

namespace {
// Turns a burst's up axis along a direction.
Quaternion UpAlong(Vector2 d) {
  // A direction shorter than 0.0001 gives no usable angle, so the burst keeps its default upright
  // pose.
  if (d.sqrMagnitude() < 1e-8f) return Quaternion::identity();
  // atan2 measures from the x axis while the burst points along y, hence the 90 degrees taken off:
  // (0, 1) gives 0, and (1, 0) gives -90, which turns up to the right.
  return Quaternion::Euler(0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90.0f);
}
}  // namespace

// A null part is accepted and counts as no hit, so callers can pass StruckPart's result straight
// in. Damage does not depend on the blood, which needs both a template and a contact point.
void MeleeWeapon::Wound(BodyPart* part, const Collision2D& collision) {
  if (!part) return;
  ++_hits;
  part->GetDamage(damage, DamageType::ByMelee);
  if (bloodFX && collision.ContactCount() > 0) {
    Vector2 at = collision.contacts[0].point;
    Pool::Spawn(bloodFX, {at.x, at.y, 0}, UpAlong(collision.relativeVelocity));
  }
}

void MeleeWeapon::Play(const std::shared_ptr<AudioClip>& clip, float volume) const {
  if (SimpleAudioManager* a = audioManager.Get(); a && clip) a->PlayerAudio(clip, volume);
}

void MeleeWeapon::PlayRandom(const std::vector<std::shared_ptr<AudioClip>>& clips, float volume) const {
  if (auto* clip = CustomExtensions::GetRandomElement(clips)) Play(*clip, volume);
}

// ---- GripWeapon

void GripWeapon::Start() {
  startLayer = gameObject()->Layer();
  if (_subscribed) return;
  HoldableBehavior* grip = holder.Get();
  if (!grip) return;
  Ref<GripWeapon> self = this;
  _beginListener = grip->OnBeginHold.AddListener([self] {
    if (GripWeapon* w = self.Get()) w->IgnoreWall(true);
  });
  _stopListener = grip->OnStopHold.AddListener([self] {
    if (GripWeapon* w = self.Get()) w->IgnoreWall(false);
  });
  // Remembers the grip the listeners were added to. The holder field is public and may point
  // elsewhere by the time OnDestroy removes them, and the listener ids belong to this grip.
  _listenedTo = grip;
  _subscribed = true;
}

void GripWeapon::OnDestroy() {
  if (HoldableBehavior* grip = _listenedTo.Get()) {
    grip->OnBeginHold.RemoveListener(_beginListener);
    grip->OnStopHold.RemoveListener(_stopListener);
  }
  MeleeWeapon::OnDestroy();
}

void GripWeapon::OnBeginTouch(const Touch& touch) {
  if (HoldableBehavior* grip = holder.Get()) grip->BeginTouch(touch);
}

void GripWeapon::StopTouch() {
  if (HoldableBehavior* grip = holder.Get()) grip->StopTouch();
}

bool GripWeapon::Holding() const {
  HoldableBehavior* grip = holder.Get();
  return grip && grip->Holding;
}

Vector3 GripWeapon::GripPosition() const {
  if (HoldableBehavior* grip = holder.Get()) return grip->transform()->Position();
  return MeleeWeapon::GripPosition();
}

void GripWeapon::LayerBodies(std::vector<Rigidbody2D*>& out) const {
  if (Rigidbody2D* b = rgBody.Get()) out.push_back(b);
}

void GripWeapon::IgnoreWall(bool ignore) {
  if (ignoreWallLayer == -1) ignoreWallLayer = LayerMask::NameToLayer("IgnoreWall");
  const int layer = ignore ? ignoreWallLayer : startLayer;
  // A negative layer means the name was not found; the bodies then keep the layer they have, and
  // the lookup is tried again on the next call.
  if (layer < 0) return;
  // Called every frame while no finger is down: no list is made for that.
  thread_local std::vector<Rigidbody2D*> bodies;
  bodies.clear();
  LayerBodies(bodies);
  for (Rigidbody2D* b : bodies) b->gameObject()->SetLayer(layer);
}

// ---- Wrist

void Wrist::FixedUpdate() {
  HoldableBehavior* g = grip.Get();
  Rigidbody2D* b = body.Get();
  if (!g || !b) return;
  // A body whose physics is switched off for the flight to the bin counts as not held, so the
  // wrist stops steering it.
  const bool held = g->Holding && b->Simulated();
  if (firm) {
    // Acts on the change of hold alone. Freezing stops collisions and the swinging chain from
    // turning the handle, while the rotation set below still turns it.
    if (held != _frozen) {
      _frozen = held;
      b->SetFreezeRotation(held);
      if (held) b->SetAngularVelocity(0);
    }
    if (held) {
      // The largest turn in one physics step: at 360 degrees per second and a step of 0.02 s, 7.2
      // degrees. MoveTowardsAngle takes the shorter way round and stops at the target.
      const float step = turnSpeed * Time::fixedDeltaTime;
      b->SetRotation(Mathf::MoveTowardsAngle(b->Rotation(), uprightAngle, step));
    }
    return;
  }
  if (!held) return;
  // The body turns about the grip, the joint's anchor at the body's origin.
  const Vector2 lever = b->WorldCenterOfMass() - b->Position();
  // Parallel axis theorem: inertia about the grip is that about the centre of mass plus mass times
  // the squared lever. Leaving out the second term would make a long weapon's spring too weak.
  const float inertia = b->Inertia() + b->Mass() * lever.sqrMagnitude();
  const float error = Mathf::DeltaAngle(b->Rotation(), uprightAngle) * Mathf::Deg2Rad;
  const float spin = b->AngularVelocity() * Mathf::Deg2Rad;
  const float w = 2 * Mathf::PI * frequency;
  // A damped spring, scaled by inertia so that heavy and light weapons answer at the same
  // frequency. At 2.5 Hz w is about 15.7, so an error of 0.1 rad at rest asks for about 24.7
  // rad/s² towards upright.
  b->AddTorque(inertia * (w * w * error - 2 * dampingRatio * w * spin));
}

void Wrist::OnDisable() {
  // Lifts the freeze so that a weapon put away while held does not come back from the pool unable
  // to turn.
  if (_frozen)
    if (Rigidbody2D* b = body.Get()) b->SetFreezeRotation(false);
  _frozen = false;
}

// ---- MeleeWeaponHandler

void MeleeWeaponHandler::Awake() {
  StuffHandler::Awake();
  Melee::SetUpLayers();
  Melee::AddReportSection();
}

bool MeleeWeaponHandler::IsFree(const Touch& t) const {
  if (!cam) return false;
  if (EventSystem::IsPointerOverControl(t.fingerId)) return false;
  if (touchManager && touchManager->IsPointerOverControl()) return false;
  return !(touchManager && touchManager->IsPointerIntersect(cam.Get(), {t.position.x, t.position.y, 0}));
}

// Uses cam unchecked; Update has already returned when there is none.
Vector3 MeleeWeaponHandler::WorldPoint(const Touch& t) const {
  Vector3 p = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
  p.z = 0;
  return p;
}

void MeleeWeaponHandler::Update() {
  // While a weapon of this kind is in the room the player takes that one up again (its
  // grip does that by itself); nothing new is made.
  if (GripWeapon* w = Weapon(); w && w->gameObject()->ActiveInHierarchy()) return;
  const Template& prefab = WeaponPrefab();
  if (!prefab || !cam) return;
  for (int i = 0; i < TouchManager::TouchCount(); ++i) {
    const Touch& t = TouchManager::GetTouch(i);
    if (t.phase != TouchPhase::Began || !IsFree(t)) continue;
    const Vector3 p = WorldPoint(t);
    GameObject* g = Stuff::Spawn(prefab, p);
    auto* weapon = g ? g->GetComponent<GripWeapon>() : nullptr;
    if (!weapon) {
      if (g) Stuff::Despawn(g);
      continue;
    }
    // The order matters: the weapon is put in place before the hold begins, so the grip starts
    // with its parts at the touch point.
    weapon->Handler = this;
    SetWeapon(weapon);
    weapon->SetPosition(p);
    weapon->OnBeginTouch(t);
    // Asked for directly because the listener that does this on a hold is added in Start, which a
    // newly made weapon may not have run yet.
    weapon->IgnoreWall(true);
    // One weapon of a kind: two fingers landing in the same frame make one, not two of
    // which the handler would only know the last.
    return;
  }
}

void MeleeWeaponHandler::Deactivate() {
  StuffHandler::Deactivate();
  if (GripWeapon* w = Weapon(); w && w->gameObject()->ActiveInHierarchy()) Stuff::Despawn(w->gameObject());
}

// ---- family-wide

void Melee::SetUpLayers() {
  const int noCollision = LayerMask::NameToLayer("NoCollision");
  if (noCollision < 0) return;
  for (const char* piece : {"Player", "NoSelfCollision"}) {
    const int layer = LayerMask::NameToLayer(piece);
    // Ignoring works on pairs of layers, so it is set once for each character layer; missing names
    // and pairs already ignored are skipped.
    if (layer >= 0 && !Physics2D::GetIgnoreLayerCollision(noCollision, layer))
      Physics2D::IgnoreLayerCollision(noCollision, layer);
  }
}

void Melee::AddReportSection() {
  GameReport::AddSection("melee", [] {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (auto& ref : Stuff::ActiveStuffs()) {
      auto* w = dynamic_cast<MeleeWeapon*>(ref.Get());
      if (!w) continue;
      const Vector3 grip = w->GripPosition();
      nlohmann::ordered_json e;
      e["item"] = w->ItemId();
      e["held"] = w->Holding();
      e["x"] = grip.x;
      e["y"] = grip.y;
      e["hits"] = w->Hits();
      // Comes last so that a weapon adds its own values after the shared ones, in the same ordered
      // object.
      w->Describe(e);
      out.push_back(std::move(e));
    }
    return out;
  });
}

}  // namespace Thumperoo
