/*
 * Runs the character's life cycle: a hit arrives through OnGetDamage, the current state reacts,
 * and the state it leaves behind decides between a voice line and Die. Awake gathers the head,
 * body and shuffled clip queues; Start then builds the states, and until it has run there is no
 * current state for Update or GetDamage to act on. Death, revival and recycling share the _dead
 * and instantDie flags, the buoyancy object and the centre of mass. Recycle and Teleport switch
 * off the jointing flag and the ropes before they move the pieces, and switch both back on after a
 * delay.
 */
#include "game/character/PlonkoController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/CenterOfMass.h"
#include "game/character/DragPlonko.h"
#include "game/character/GoldPlonko.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoEmotion.h"
#include "game/character/PlonkoRope.h"
#include "game/character/PlonkoState.h"
#include "game/frame/DataManager.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Utilities.h"

namespace Thumperoo {

using namespace Engine;

// Defined here because stateDic holds unique_ptrs to PlonkoState, which the header only
// forward-declares; destroying them needs the full type.
PlonkoController::PlonkoController() = default;
PlonkoController::~PlonkoController() = default;

void PlonkoController::Inject(Container& c) {
  dataManager = c.TryResolve<DataManager>();
  AudioManager = c.TryResolve<SimpleAudioManager>();
  _particleEffectManager = c.TryResolve<ParticleEffectManager>();
}

PlonkoEmotionController* PlonkoController::Emotion() const { return rig.emotion.Get(); }
void PlonkoController::SetEmotion(PlonkoEmotionController* e) { rig.emotion = e; }
DragPlonko* PlonkoController::Dragger() const { return rig.dragger.Get(); }
bool PlonkoController::Drag() const {
  DragPlonko* d = rig.dragger.Get();
  return d && d->Dragging();
}
PlonkoRope* PlonkoController::Ropes() const { return rig.ropes.Get(); }

// Awake fills the cached reference; before that, or once the cached piece is gone, the rig's list
// is searched instead.
BodyPart* PlonkoController::Head() const {
  if (BodyPart* h = _head.Get()) return h;
  return GetBodyPart(BodyPartType::Head);
}

PlonkoBody* PlonkoController::Body() const {
  if (PlonkoBody* b = _body.Get()) return b;
  return dynamic_cast<PlonkoBody*>(GetBodyPart(BodyPartType::Body));
}

BodyPart* PlonkoController::Torso() const { return Body(); }

// The word "class" is needed wherever the type is meant, since this method's name hides it inside
// the controller. The const_cast lets a const getter fill the cache on first use.
class JointPart* PlonkoController::JointPart() const {
  if (!_jointPart) const_cast<PlonkoController*>(this)->_jointPart = GetComponent<class JointPart>();
  return _jointPart.Get();
}

std::deque<std::shared_ptr<AudioClip>> PlonkoController::Shuffled(const std::vector<std::shared_ptr<AudioClip>>& pool) {
  std::vector<std::shared_ptr<AudioClip>> v(pool.begin(), pool.end());
  // Fisher-Yates: each slot from the last down swaps with itself or an earlier one. With three
  // clips, slot 2 draws from 0 to 2 and slot 1 from 0 to 1. It relies on Range excluding its upper
  // bound, or the first swap could index past the end.
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[Random::Range(0, i + 1)]);
  return {v.begin(), v.end()};
}

std::shared_ptr<AudioClip> PlonkoController::NextClip(std::deque<std::shared_ptr<AudioClip>>& queue,
                                                      const std::vector<std::shared_ptr<AudioClip>>& pool) {
  // A used-up round is reshuffled from the pool, so every clip is heard once before a new round
  // starts. If the queue is still empty after that, the pool itself is empty and the caller gets
  // null, which Play accepts.
  if (queue.empty()) queue = Shuffled(pool);
  if (queue.empty()) return nullptr;
  auto clip = queue.front();
  queue.pop_front();
  return clip;
}

void PlonkoController::Play(const std::shared_ptr<AudioClip>& clip, float volume) {
  if (!clip) return;
  if (SimpleAudioManager* a = AudioManager.Get()) a->PlayerAudio(clip, volume);
}

void PlonkoController::DrawSpeakCountDown() {
  // With speakInterval at 4.5 the next line is due after 3.5 to 5.5 seconds.
  speakCountDownTime = Random::Range(speakInterval - 1, speakInterval + 1);
}

// Only replaces the handle and does not stop a line already running, so Update and GetDamage check
// IsRunning before calling it.
void PlonkoController::StartSpeaking(Routine routine) { SpeakCoroutine = StartCoroutine(std::move(routine)); }

void PlonkoController::Awake() {
  StopAntParticles();
  _jointPart = GetComponent<class JointPart>();
  // The first piece of each type wins the cache. The wall listener holds a Ref instead of a raw
  // pointer, so a collision reported after the controller is gone does nothing.
  for (auto& ref : rig.parts) {
    BodyPart* part = ref.Get();
    if (!part) continue;
    if (part->bodyPartType == BodyPartType::Head && !_head) _head = part;
    if (part->bodyPartType == BodyPartType::Body && !_body) _body = dynamic_cast<PlonkoBody*>(part);
    Ref<PlonkoController> self(this);
    part->OnBodyPartCollide.AddListener([self](const Collision2D& c) {
      if (PlonkoController* p = self.Get()) p->OnPlonkoCollideWall(c);
    });
  }
  IdleCountDownTime = idleCountDown;
  DrawSpeakCountDown();
  AudioIdleQueue = Shuffled(rig.audioIdle);
  AudioWailQueue = Shuffled(rig.audioWail);
  AudioYellingQueue = Shuffled(rig.audioYelling);
}

void PlonkoController::Start() {
  SimpleAudioManager* audio = AudioManager.Get();
  stateDic[typeid(IdleState)] = std::make_unique<IdleState>(this, audio);
  stateDic[typeid(YellingState)] = std::make_unique<YellingState>(this, audio);
  stateDic[typeid(HurtState)] = std::make_unique<HurtState>(this, audio);
  stateDic[typeid(DieState)] = std::make_unique<DieState>(this, audio);
  // The idle state is set before the damage listener is added, so the first hit that arrives
  // through the event already finds a state to handle it.
  SetState<IdleState>();
  if (PlonkoEmotionController* e = Emotion()) e->UpdateEmotion();
  Ref<PlonkoController> self(this);
  OnGetDamage.AddListener([self](BodyPart* part, DamageType type) {
    if (PlonkoController* p = self.Get()) p->GetDamage(part, type);
  });
}

void PlonkoController::Update() {
  speakCountDownTime -= Time::deltaTime;
  // The countdown keeps falling below zero while a line is being spoken, so an overdue line starts
  // on the first update after the current one ends.
  if (speakCountDownTime < 0 && !SpeakCoroutine.IsRunning() && _currentState) {
    StartSpeaking(_currentState->Speaking());
    DrawSpeakCountDown();
  }
  // This timer runs down only while yelling. After idleCountDown seconds (2 by default) it is
  // rearmed and the state is told to recover.
  if (IsInState<YellingState>()) {
    IdleCountDownTime -= Time::deltaTime;
    if (IdleCountDownTime < 0) {
      IdleCountDownTime = idleCountDown;
      _currentState->Recover();
    }
  }
  if (IsBeingElectrocuted && Time::time - lastSmokeEmitTime > smokeInterval) {
    lastSmokeEmitTime = Time::time;
    if (ParticleSystem* smoke = rig.smokeVFX.Get()) smoke->Play();
  }
}

void PlonkoController::FixedUpdate() {
  // Moves each target joint's anchor to its target object every physics step. Recycle and Teleport
  // clear the flag so that the joints are not retargeted while the pieces are being moved.
  if (jointing) {
    for (auto& t : rig.jointedTuple) {
      GameObject* target = t.jointTarget.Get();
      TargetJoint2D* joint = t.jointObj.Get();
      if (target && joint) joint->SetTarget(Vector2(target->transform()->Position()));
    }
  }
  if (Light2D* light = rig.globalLight.Get()) {
    if (IsBeingElectrocuted) {
      // The sine is mapped to 0 to 1.15 and then clamped, so the light rests at both ends instead
      // of sweeping smoothly: a sine of 0 gives 0.575, raised to 0.7, and a sine of 1 gives 1.15,
      // cut to 1.
      float s = (std::sin(Time::time * flashFrequency) + 1) * 0.5f * 1.15f;
      light->intensity = Mathf::Clamp(s, 0.7f, 1.0f);
    } else {
      light->intensity = 1;
    }
  }
}

// Recycle deactivates the object, which brings control here. Clearing the handle as well leaves no
// old line to hold back the next one.
void PlonkoController::OnDisable() {
  Tweens::KillTarget(transform());
  if (SpeakCoroutine.IsRunning()) StopCoroutine(SpeakCoroutine);
  SpeakCoroutine = {};
}

bool PlonkoController::CheckPlonkoDie() const {
  BodyPart* head = _head.Get();
  BodyPart* body = _body.Get();
  // Without both cached pieces nothing can be judged, so the answer is "not dead"; this includes
  // any call before Awake.
  if (!head || !body) return false;
  if (head->CurHP() <= 0 || body->CurHP() <= 0) return true;
  for (auto& ref : rig.parts) {
    BodyPart* p = ref.Get();
    if (!p) continue;
    // With head and body above zero, death needs every piece to be spent: limbs at zero, head and
    // body at a third of their maximum or less. With a maximum of 30, a head at 10 no longer holds
    // but one at 11 keeps the character alive.
    bool holds = IsLimb(p->bodyPartType) ? p->CurHP() > 0 : p->CurHP() > p->MaxHP() / 3;
    if (holds) return false;
  }
  return true;
}

void PlonkoController::GetDamage(BodyPart* part, DamageType type) {
  (void)part;
  if (!_currentState) return;
  // The state's own reaction may switch the current state, so the checks below must come after it;
  // they look at the state the hit led to, not the one it found.
  _currentState->GetDamage();
  if (IsInState<YellingState>()) {
    // A hit during a running line adds no second voice. When a line does start, the idle countdown
    // is redrawn so that the next one does not follow at once.
    if (!SpeakCoroutine.IsRunning()) {
      StartSpeaking(GetState<YellingState>()->Speaking(type));
      DrawSpeakCountDown();
    }
  } else if (IsInState<DieState>()) {
    if (type == DamageType::ByPoison)
      for (auto& ref : rig.parts)
        if (BodyPart* p = ref.Get()) p->ShowSkeleton();
    Die(type);
  }
}

void PlonkoController::Die(DamageType damageType) {
  DisableBeeStings();
  StopElectrocution(true);
  // A corpse that is hit again is not killed again: how it died stays as it was.
  instantDie = (_dead && instantDie) || damageType == DamageType::InstantDie;
  // Both flags are set before the event, so listeners already see a dead character and how it
  // died. The event is raised on each call, also for a body that was already dead, so listeners
  // must bear repeats.
  _dead = true;
  OnPlonkoDie.Invoke();
  if (SeparatesOnDeath(damageType)) SeperateAll();
  SetBuoyancyEffect(false);
  if (PlonkoBody* b = Body())
    if (CenterOfMass* c = b->Center()) c->UpdateCenterOfMass(CenterOfMass::kDead);
}

void PlonkoController::Reincarnate() {
  Debug::Log("Reincarnate");
  // Goes first so that no pending ant bite, carry or delayed hive death can strike the revived
  // character.
  StopAntTweens();
  DeadlyChristmasGiftHitCount = 0;
  if (DragPlonko* d = rig.dragger.Get()) d->SetEnabled(true);
  StopAntParticles();
  instantDie = false;
  _dead = false;
  // The item registry clears the room's loose items on this event as well.
  OnPlonkoReincarnate.Invoke();
  // The flags are cleared and the event raised before the pieces are linked again, so listeners
  // run while the body may still be in parts. Idle state and face come last, once the pieces have
  // recovered.
  LinkAll();
  SetBuoyancyEffect(true);
  if (PlonkoBody* b = Body())
    if (CenterOfMass* c = b->Center()) c->UpdateCenterOfMass(CenterOfMass::kStanding);
  StopElectrocution(true);
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) {
      p->Recover();
      if (Engine::Joint2D* j = p->Joint2D()) j->SetEnabled(true);
    }
  SetState<IdleState>();
  if (PlonkoEmotionController* e = Emotion()) e->UpdateEmotion();
}

// Pulls all pieces to one point, hides the character and brings it back alive, without raising
// OnPlonkoReincarnate. With `after` at 2 it returns about 2.3 seconds after the call: 0.3 for the
// pull and 2 hidden.
void PlonkoController::Recycle(Vector2 des, float after) {
  Debug::Log("Recycle");
  IsConvertingTeddy = false;
  jointing = false;
  instantDie = false;
  if (PlonkoRope* r = Ropes()) r->gameObject()->SetActive(false);
  Sequence s = Tweens::NewSequence();
  for (auto& ref : rig.parts) {
    BodyPart* p = ref.Get();
    if (!p) continue;
    // The fixed joints are released so that each piece can travel to the point on its own.
    if (FixedJoint2D* j = p->JointBody()) j->SetEnabled(false);
    s.Alongside(Tweens::Move(p->transform(), {des.x, des.y, 0}, 0.3f));
  }
  Ref<PlonkoController> self(this);
  s.OnComplete([self, after] {
    PlonkoController* p = self.Get();
    if (!p) return;
    p->gameObject()->SetActive(false);
    // The wait runs on the tween clock because the character has just been deactivated and its own
    // coroutines could not carry it.
    Tweens::CallAfter(after, [self] {
      PlonkoController* c = self.Get();
      if (!c) return;
      if (auto* clip = CustomExtensions::GetRandomElement(c->rig.audioPlonkoFall)) c->Play(*clip);
      c->gameObject()->SetActive(true);
      c->jointing = true;
      if (PlonkoRope* r = c->Ropes()) r->gameObject()->SetActive(true);
      // Back alive: the body hangs and floats as a living one again, even when it went
      // into the bin dead.
      c->_dead = false;
      c->SetBuoyancyEffect(true);
      if (PlonkoBody* b = c->Body())
        if (CenterOfMass* com = b->Center()) com->UpdateCenterOfMass(CenterOfMass::kStanding);
      for (auto& part : c->rig.parts)
        if (BodyPart* b = part.Get()) b->Recover();
      c->SetState<IdleState>();
      if (PlonkoEmotionController* e = c->Emotion()) e->UpdateEmotion();
    });
  });
}

Routine PlonkoController::SpawnGoldAfter(float seconds) {
  co_await Wait(seconds);
  if (rig.goldPlonkoPrefab) goldPlonko = Pool::Spawn(rig.goldPlonkoPrefab, rig.spawnGoldPlonkoPoint);
  if (GameObject* g = goldPlonko.Get())
    if (auto* gold = g->GetComponent<GoldPlonko>()) gold->plonko = this;
}

// Joints and ropes rest for 0.1 seconds so that they do not pull on the pieces while these are
// reset and the root is moved.
void PlonkoController::Teleport(Vector2 teleportPos) {
  jointing = false;
  if (PlonkoRope* r = Ropes()) r->gameObject()->SetActive(false);
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->ResetStartPosition();
  transform()->SetPosition({teleportPos.x, teleportPos.y, 0});
  Ref<PlonkoController> self(this);
  Tweens::CallAfter(0.1f, [self] {
    PlonkoController* c = self.Get();
    if (!c) return;
    c->jointing = true;
    if (PlonkoRope* r = c->Ropes()) r->gameObject()->SetActive(true);
  });
}

void PlonkoController::ChangeBodySkin(const std::string& id) {
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->ChangeSkin(id);
}

void PlonkoController::SeperateAll() {
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->Separate();
}

void PlonkoController::LinkAll() {
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->LinkBody();
}

// Restores posture only: joints, rotation, dynamic bodies, grip count, scale and rope constraints.
// Health and behaviour state stay as they are.
void PlonkoController::ResetPlonkoToNormalState() {
  Debug::Log("PlonkoController.ResetPlonkoToNormalState()");
  SetBuoyancyEffect(true);
  for (auto& ref : rig.parts) {
    BodyPart* p = ref.Get();
    if (!p) continue;
    if (class JointPart* jp = JointPart()) jp->SwitchBodyJoint(p, true);
    p->transform()->SetRotation(Quaternion::identity());
    if (Rigidbody2D* rb = p->RgBody2D()) rb->SetBodyType(RigidbodyType2D::Dynamic);
    p->SetCatched(0);
    p->ResetScale(0.2f);
  }
  ResetPositionConstrain();
}

void PlonkoController::ResetScale(float) {
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get()) p->ResetScale(0.2f);
}

void PlonkoController::ResetPositionConstrain() {
  if (PlonkoRope* r = Ropes()) r->SetPositionConstrains(true);
}

BodyPart* PlonkoController::GetBodyPart(Thumperoo::BodyPartType partType) const {
  for (auto& ref : rig.parts)
    if (BodyPart* p = ref.Get(); p && p->bodyPartType == partType) return p;
  return nullptr;
}

void PlonkoController::SpawnGoldPlonko() { StartCoroutine(SpawnGoldAfter(1)); }

void PlonkoController::DisableGoldPlonko() {
  if (GameObject* g = goldPlonko.Get()) Pool::Despawn(g);
  goldPlonko.Reset();
}

void PlonkoController::OnPlonkoCollideWall(const Collision2D& collision) {
  GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag(GameTag::CUBE)) return;
  // Impact speed sets the volume: 5 gives 0.5, and 10 or more gives full volume. At a speed of 1
  // or less the result is at most 0.1 and the touch stays silent, so a resting or sliding body
  // makes no noise.
  float volume = std::min(collision.relativeVelocity.magnitude() / 10.0f, 1.0f);
  if (volume <= 0.1f) return;
  if (auto* clip = CustomExtensions::GetRandomElement(rig.audioPlonkoFall)) Play(*clip, volume);
}

void PlonkoController::SetBuoyancyEffect(bool isActive) {
  if (GameObject* g = rig.buoyancyEffect.Get(); g && g->ActiveSelf() != isActive) g->SetActive(isActive);
}

}  // namespace Thumperoo
