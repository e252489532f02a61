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
#include "game/items/explosives/Candy.h"
#include "game/items/framework/Stuff.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoEmotion.h"
#include "game/character/PlonkoRope.h"
#include "game/character/PlonkoState.h"
#include "game/frame/DataManager.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Utilities.h"

namespace Thumperoo {

using namespace Engine;

PlonkoController::PlonkoController() = default;
PlonkoController::~PlonkoController() = default;

void PlonkoController::Inject(Container& c) {
  dataManager = c.TryResolve<DataManager>();
  AudioManager = c.TryResolve<SimpleAudioManager>();
  _particleEffectManager = c.TryResolve<ParticleEffectManager>();
}

PlonkoEmotionController* PlonkoController::Emotion() const { return emotion.Get(); }
void PlonkoController::SetEmotion(PlonkoEmotionController* e) { emotion = e; }
DragPlonko* PlonkoController::Dragger() const { return dragger.Get(); }
bool PlonkoController::Drag() const {
  DragPlonko* d = dragger.Get();
  return d && d->Dragging();
}
PlonkoRope* PlonkoController::Ropes() const { return ropes.Get(); }

BodyPart* PlonkoController::Head() const {
  if (BodyPart* h = _head.Get()) return h;
  return GetBodyPart(BodyPartType::Head);
}

PlonkoBody* PlonkoController::Body() const {
  if (PlonkoBody* b = _body.Get()) return b;
  return dynamic_cast<PlonkoBody*>(GetBodyPart(BodyPartType::Body));
}

BodyPart* PlonkoController::Torso() const { return Body(); }

class JointPart* PlonkoController::JointPart() const {
  if (!_jointPart) const_cast<PlonkoController*>(this)->_jointPart = GetComponent<class JointPart>();
  return _jointPart.Get();
}

std::deque<std::shared_ptr<AudioClip>> PlonkoController::Shuffled(const std::vector<std::shared_ptr<AudioClip>>& pool) {
  std::vector<std::shared_ptr<AudioClip>> v(pool.begin(), pool.end());
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[Random::Range(0, i + 1)]);
  return {v.begin(), v.end()};
}

std::shared_ptr<AudioClip> PlonkoController::NextClip(std::deque<std::shared_ptr<AudioClip>>& queue,
                                                      const std::vector<std::shared_ptr<AudioClip>>& pool) {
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
  speakCountDownTime = Random::Range(speakInterval - 1, speakInterval + 1);
}

void PlonkoController::StartSpeaking(Routine routine) { SpeakCoroutine = StartCoroutine(std::move(routine)); }

void PlonkoController::Awake() {
  StopAntParticles();
  _jointPart = GetComponent<class JointPart>();
  for (auto& ref : parts) {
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
  AudioIdleQueue = Shuffled(audioIdle);
  AudioWailQueue = Shuffled(audioWail);
  AudioYellingQueue = Shuffled(audioYelling);
}

void PlonkoController::Start() {
  SimpleAudioManager* audio = AudioManager.Get();
  stateDic[typeid(IdleState)] = std::make_unique<IdleState>(this, audio);
  stateDic[typeid(YellingState)] = std::make_unique<YellingState>(this, audio);
  stateDic[typeid(HurtState)] = std::make_unique<HurtState>(this, audio);
  stateDic[typeid(DieState)] = std::make_unique<DieState>(this, audio);
  SetState<IdleState>();
  if (PlonkoEmotionController* e = Emotion()) e->UpdateEmotion();
  Ref<PlonkoController> self(this);
  OnGetDamage.AddListener([self](BodyPart* part, DamageType type) {
    if (PlonkoController* p = self.Get()) p->GetDamage(part, type);
  });
}

void PlonkoController::Update() {
  speakCountDownTime -= Time::deltaTime;
  if (speakCountDownTime < 0 && !SpeakCoroutine.IsRunning() && _currentState) {
    StartSpeaking(_currentState->Speaking());
    DrawSpeakCountDown();
  }
  if (IsInState<YellingState>()) {
    IdleCountDownTime -= Time::deltaTime;
    if (IdleCountDownTime < 0) {
      IdleCountDownTime = idleCountDown;
      _currentState->Recover();
    }
  }
  if (IsBeingElectrocuted && Time::time - lastSmokeEmitTime > smokeInterval) {
    lastSmokeEmitTime = Time::time;
    if (ParticleSystem* smoke = smokeVFX.Get()) smoke->Play();
  }
}

void PlonkoController::FixedUpdate() {
  if (jointing) {
    for (auto& t : jointedTuple) {
      GameObject* target = t.jointTarget.Get();
      TargetJoint2D* joint = t.jointObj.Get();
      if (target && joint) joint->SetTarget(Vector2(target->transform()->Position()));
    }
  }
  if (Light2D* light = globalLight.Get()) {
    if (IsBeingElectrocuted) {
      float s = (std::sin(Time::time * flashFrequency) + 1) * 0.5f * 1.15f;
      light->intensity = Mathf::Clamp(s, 0.7f, 1.0f);
    } else {
      light->intensity = 1;
    }
  }
}

void PlonkoController::OnDisable() {
  Tweens::KillTarget(transform());
  if (SpeakCoroutine.IsRunning()) StopCoroutine(SpeakCoroutine);
  SpeakCoroutine = {};
}

bool PlonkoController::CheckPlonkoDie() const {
  BodyPart* head = _head.Get();
  BodyPart* body = _body.Get();
  if (!head || !body) return false;
  if (head->CurHP() <= 0 || body->CurHP() <= 0) return true;
  for (auto& ref : parts) {
    BodyPart* p = ref.Get();
    if (!p) continue;
    bool holds = IsLimb(p->bodyPartType) ? p->CurHP() > 0 : p->CurHP() > p->MaxHP() / 3;
    if (holds) return false;
  }
  return true;
}

void PlonkoController::GetDamage(BodyPart* part, DamageType type) {
  (void)part;
  if (!_currentState) return;
  _currentState->GetDamage();
  if (IsInState<YellingState>()) {
    if (!SpeakCoroutine.IsRunning()) {
      StartSpeaking(GetState<YellingState>()->Speaking(type));
      DrawSpeakCountDown();
    }
  } else if (IsInState<DieState>()) {
    if (type == DamageType::ByPoison)
      for (auto& ref : parts)
        if (BodyPart* p = ref.Get()) p->ShowSkeleton();
    Die(type);
  }
}

void PlonkoController::Die(DamageType damageType) {
  DisableBeeStings();
  StopElectrocution(true);
  // A corpse that is hit again is not killed again: how it died stays as it was.
  instantDie = (_dead && instantDie) || damageType == DamageType::InstantDie;
  _dead = true;
  OnPlonkoDie.Invoke();
  if (SeparatesOnDeath(damageType)) SeperateAll();
  SetBuoyancyEffect(false);
  if (PlonkoBody* b = Body())
    if (CenterOfMass* c = b->Center()) c->UpdateCenterOfMass(CenterOfMass::kDead);
}

void PlonkoController::Reincarnate() {
  Debug::Log("Reincarnate");
  StopAntTweens();
  DeadlyChristmasGiftHitCount = 0;
  if (DragPlonko* d = dragger.Get()) d->SetEnabled(true);
  StopAntParticles();
  instantDie = false;
  _dead = false;
  // The item registry clears the room's loose items on this event as well.
  OnPlonkoReincarnate.Invoke();
  LinkAll();
  SetBuoyancyEffect(true);
  if (PlonkoBody* b = Body())
    if (CenterOfMass* c = b->Center()) c->UpdateCenterOfMass(CenterOfMass::kStanding);
  StopElectrocution(true);
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) {
      p->Recover();
      if (Engine::Joint2D* j = p->Joint2D()) j->SetEnabled(true);
    }
  SetState<IdleState>();
  if (PlonkoEmotionController* e = Emotion()) e->UpdateEmotion();
}

void PlonkoController::Recycle(Vector2 des, float after) {
  Debug::Log("Recycle");
  IsConvertingTeddy = false;
  jointing = false;
  instantDie = false;
  if (PlonkoRope* r = Ropes()) r->gameObject()->SetActive(false);
  Sequence s = Tweens::NewSequence();
  for (auto& ref : parts) {
    BodyPart* p = ref.Get();
    if (!p) continue;
    if (FixedJoint2D* j = p->JointBody()) j->SetEnabled(false);
    s.Alongside(Tweens::Move(p->transform(), {des.x, des.y, 0}, 0.3f));
  }
  Ref<PlonkoController> self(this);
  s.OnComplete([self, after] {
    PlonkoController* p = self.Get();
    if (!p) return;
    p->gameObject()->SetActive(false);
    Tweens::CallAfter(after, [self] {
      PlonkoController* c = self.Get();
      if (!c) return;
      if (auto* clip = CustomExtensions::GetRandomElement(c->audioPlonkoFall)) c->Play(*clip);
      c->gameObject()->SetActive(true);
      c->jointing = true;
      if (PlonkoRope* r = c->Ropes()) r->gameObject()->SetActive(true);
      // Back alive: the body hangs and floats as a living one again, even when it went
      // into the bin dead.
      c->_dead = false;
      c->SetBuoyancyEffect(true);
      if (PlonkoBody* b = c->Body())
        if (CenterOfMass* com = b->Center()) com->UpdateCenterOfMass(CenterOfMass::kStanding);
      for (auto& part : c->parts)
        if (BodyPart* b = part.Get()) b->Recover();
      c->SetState<IdleState>();
      if (PlonkoEmotionController* e = c->Emotion()) e->UpdateEmotion();
    });
  });
}

Routine PlonkoController::SpawnGoldAfter(float seconds) {
  co_await Wait(seconds);
  if (goldPlonkoPrefab) goldPlonko = Pool::Spawn(goldPlonkoPrefab, spawnGoldPlonkoPoint);
  if (GameObject* g = goldPlonko.Get())
    if (auto* gold = g->GetComponent<GoldPlonko>()) gold->plonko = this;
}

void PlonkoController::Teleport(Vector2 teleportPos) {
  jointing = false;
  if (PlonkoRope* r = Ropes()) r->gameObject()->SetActive(false);
  for (auto& ref : parts)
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
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->ChangeSkin(id);
}

void PlonkoController::SeperateAll() {
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->Separate();
}

void PlonkoController::LinkAll() {
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->LinkBody();
}

void PlonkoController::ResetPlonkoToNormalState() {
  Debug::Log("PlonkoController.ResetPlonkoToNormalState()");
  SetBuoyancyEffect(true);
  for (auto& ref : parts) {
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
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->ResetScale(0.2f);
}

void PlonkoController::ResetPositionConstrain() {
  if (PlonkoRope* r = Ropes()) r->SetPositionConstrains(true);
}

BodyPart* PlonkoController::GetBodyPart(Thumperoo::BodyPartType partType) const {
  for (auto& ref : parts)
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
  float volume = std::min(collision.relativeVelocity.magnitude() / 10.0f, 1.0f);
  if (volume <= 0.1f) return;
  if (auto* clip = CustomExtensions::GetRandomElement(audioPlonkoFall)) Play(*clip, volume);
}

void PlonkoController::StopElectrocution(bool stopSFX) {
  IsBeingElectrocuted = false;
  if (stopSFX)
    if (AudioSource* s = electrocuteSource.Get()) s->Stop();
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->StopElectrocution();
}

void PlonkoController::ElectrocutePlonko(int damagePerTick, DamageType damageType, float damageInterval,
                                         float duration, float strength, int vibrato) {
  if (_dead) {
    StopElectrocution(true);
    return;
  }
  IsBeingElectrocuted = true;
  if (AudioSource* s = electrocuteSource.Get())
    if (!s->IsPlaying())
      if (auto* clip = CustomExtensions::GetRandomElement(electrocuteSFX)) {
        s->loop = false;
        s->clip = *clip;
        s->Play();
      }
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) {
      p->TakeElectrocuteDamage(damagePerTick, damageType, damageInterval);
      p->ElectrocuteBodyPart(duration, strength, vibrato);
    }
}

void PlonkoController::ElectrocutePlonkoForSeconds(float shockDuration, bool linger, int damagePerTick,
                                                   DamageType damageType, float damageInterval, float duration,
                                                   float strength, int vibrato) {
  StopElectrocution(true);
  ElectrocutePlonko(damagePerTick, damageType, damageInterval, duration, strength, vibrato);
  if (_shockTimer.IsRunning()) StopCoroutine(_shockTimer);
  if (_linger.IsRunning()) StopCoroutine(_linger);
  if (IsActiveAndEnabled()) _shockTimer = StartCoroutine(ShockTimer(shockDuration, linger));
}

Routine PlonkoController::ShockTimer(float shockDuration, bool linger) {
  co_await Waits::Seconds(shockDuration);
  if (_dead)
    StopElectrocution(true);
  else if (linger)
    PlayLingerRoutine(0.8f);
  else
    StopElectrocution(true);
}

void PlonkoController::LingerElectrocution(float duration, float strength, int vibrato) {
  if (_dead) {
    StopElectrocution(true);
    return;
  }
  Debug::Log("Linger");
  IsBeingElectrocuted = true;
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->ElectrocuteBodyPart(duration, strength, vibrato);
  if (_lingerEnd.IsRunning()) StopCoroutine(_lingerEnd);
  if (IsActiveAndEnabled()) _lingerEnd = StartCoroutine(LingerEnd(duration));
}

Routine PlonkoController::LingerEnd(float duration) {
  co_await Waits::Seconds(duration);
  IsBeingElectrocuted = false;
}

void PlonkoController::PlayLingerRoutine(float lingerDuration) {
  if (_linger.IsRunning()) StopCoroutine(_linger);
  if (IsActiveAndEnabled()) _linger = StartCoroutine(LingerRoutine(lingerDuration));
}

Routine PlonkoController::LingerRoutine(float lingerDuration) {
  StopElectrocution(false);
  if (AudioSource* s = electrocuteSource.Get())
    if (auto* clip = CustomExtensions::GetRandomElement(electrocuteSFX)) s->PlayOneShot(*clip);
  co_await Waits::Seconds(0.12f);
  LingerElectrocution(0.12f, 0.1f, 5);
  co_await Waits::Seconds(0.12f);
  StopElectrocution(false);
  co_await Waits::Seconds(0.12f);
  LingerElectrocution(lingerDuration, 0.1f, 5);
  co_await Waits::Seconds(lingerDuration);
  if (AudioSource* s = electrocuteSource.Get()) s->Stop();
}

void PlonkoController::DisableBeeStings() {
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->EnableSting(false);
}

void PlonkoController::StopAntParticles() {
  for (auto& ref : _antParticles)
    if (ParticleSystem* ps = ref.Get()) {
      ps->Stop();
      ps->gameObject()->SetActive(false);
    }
}

void PlonkoController::StopAntTweens() {
  // Only the ant sequence's own tweens: killing every tween of the game would strand
  // objects whose recycle tween ends by returning them to their pool.
  Tweens::KillTarget(transform());
  if (DragPlonko* d = dragger.Get()) d->SetEnabled(true);
  plonkoAntScareTween.Kill();
  plonkoAntRotateTween.Kill();
  plonkoAntMoveTween.Kill();
  _antParticleEffect_1.Kill();
  _antParticleEffect_2.Kill();
  _antParticleEffect_3.Kill();
  seq.Kill();
  StopAntParticles();
}

void PlonkoController::TakeAcid(float duration, float scaleUpValue, float scaleDownValue) {
  if (parts.empty()) return;
  if (BodyPart* first = parts[0].Get()) first->GetDamage(1, DamageType::ByMelee);
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get(); p && p->Linked()) p->RunScaleRandomly(duration, scaleUpValue, scaleDownValue);
}

namespace {
void ShowAnts(std::vector<Ref<ParticleSystem>>& ants, std::initializer_list<int> which, bool play) {
  for (int i : which) {
    if (i >= static_cast<int>(ants.size())) continue;
    if (ParticleSystem* ps = ants[i].Get()) {
      ps->gameObject()->SetActive(true);
      if (play) ps->Play();
    }
  }
}
}  // namespace

void PlonkoController::PlayAntParticles() {
  auto bite = [](PlonkoController* c) {
    if (!c->parts.empty())
      if (BodyPart* first = c->parts[0].Get()) first->GetDamage(1, DamageType::ByMelee);
  };
  ShowAnts(_antParticles, {4, 5}, true);
  bite(this);
  Ref<PlonkoController> self(this);
  _antParticleEffect_1 = Tweens::CallAfter(
      2,
      [self, bite] {
        if (PlonkoController* c = self.Get()) {
          ShowAnts(c->_antParticles, {1}, false);
          bite(c);
        }
      },
      true);
  _antParticleEffect_2 = Tweens::CallAfter(
      3,
      [self, bite] {
        if (PlonkoController* c = self.Get()) {
          ShowAnts(c->_antParticles, {2, 3}, true);
          bite(c);
        }
      },
      true);
  _antParticleEffect_3 = Tweens::CallAfter(
      4,
      [self] {
        if (PlonkoController* c = self.Get()) ShowAnts(c->_antParticles, {0}, false);
      },
      true);
}

void PlonkoController::AntScarePlonko(Vector3 antScarePos) {
  BodyPart* torso = parts.size() > 1 ? parts[1].Get() : nullptr;
  if (!torso) return;
  plonkoAntScareTween = Tweens::Move(torso->transform(), antScarePos, 2).WithEase(Ease::Linear);
}

void PlonkoController::AntBringPlonkoToHive(Vector3 antHive, std::function<void()> onHive) {
  BodyPart* torso = parts.size() > 1 ? parts[1].Get() : nullptr;
  if (!torso) return;
  ShowAnts(_antParticles, {0}, false);
  for (int i : {1, 0})
    if (i < static_cast<int>(_antParticles.size()))
      if (ParticleSystem* ps = _antParticles[i].Get()) ps->Play();
  Ref<PlonkoController> self(this);
  plonkoAntMoveTween = Tweens::Move(torso->transform(), antHive, 4).OnComplete([self, onHive] {
    PlonkoController* c = self.Get();
    if (!c) return;
    if (onHive) onHive();
    c->seq = Tweens::NewSequence();
    c->seq.Wait(2)
        .ThenCall([self] {
          if (PlonkoController* k = self.Get()) {
            k->SetBuoyancyEffect(true);
            if (PlonkoBody* b = k->Body())
              if (CenterOfMass* m = b->Center()) m->UpdateCenterOfMass(CenterOfMass::kStanding);
          }
        })
        .Wait(8)
        .ThenCall([self] {
          PlonkoController* k = self.Get();
          if (!k) return;
          k->Die(DamageType::InstantDie);
          for (auto& ref : k->parts)
            if (BodyPart* p = ref.Get()) {
              if (GameObject* s = p->dieSkeleton.Get()) s->SetActive(true);
              if (Rigidbody2D* r = p->RgBody2D()) r->AddForce({50, 50});
            }
        });
  });
}

void PlonkoController::OpenMouthForEating() {
  if (PlonkoEmotionController* e = Emotion()) e->PlayAnimEating(0.5f);
}

void PlonkoController::EatCandy(Candy* candy) {
  if (!candy) return;
  candy->StopPhysic();
  Transform* sweet = candy->transform();
  Vector3 mouth = _mouth ? _mouth->Position() : sweet->Position();
  // The sweet's life while it is swallowed: if it leaves the room on the way (cleared,
  // or taken back by its full pool for a new sweet) it is no longer this sweet.
  const uint32_t life = candy->ActivationEpoch();
  Ref<PlonkoController> self(this);
  Ref<Candy> eaten(candy);
  Tweens::NewSequence()
      .Then(Tweens::Move(sweet, mouth, 0.2f))
      .At(0.1f, candy->Fading())
      .At(0.1f, candy->ScaleDown())
      .OnComplete([self, eaten, life] {
        PlonkoController* c = self.Get();
        Candy* k = eaten.Get();
        if (!c || !k || k->ActivationEpoch() != life || !k->gameObject()->ActiveInHierarchy()) return;
        const Template prefab = k->Prefab();
        Stuff::Despawn(k->gameObject());
        BodyPart* torso = c->parts.size() > 1 ? c->parts[1].Get() : nullptr;
        // A belly that already burst (the torso is torn off) takes no more.
        if (!torso || !torso->Linked()) return;
        float from = c->_bellyTween.IsActive() ? c->_bellyTo : torso->transform()->LocalScale().x;
        float toValue = from + 0.1f;
        if (c->bellyThreshold > toValue) {
          c->_bellyTo = toValue;
          c->_bellyTween = torso->RunScale(0.2f, toValue);
          k->PlayBiggerBellyAudio();
          return;
        }
        c->_bellyTween.Kill();
        Vector3 at = torso->transform()->Position();
        if (ParticleEffectManager* fx = c->_particleEffectManager.Get()) fx->PlayMiniExplosionEffect(at);
        k->PlayExplodeBellyAudio();
        c->SeperateAll();
        for (auto& ref : c->parts)
          if (BodyPart* p = ref.Get())
            if (Rigidbody2D* r = p->RgBody2D()) r->AddForce({0, 50});
        torso->HideSkin();
        if (BodyPart* head = c->Head()) head->GetDamage(head->CurHP(), DamageType::BySlice);
        c->Die(DamageType::InstantDie);
        for (int i = 0; i < 10; ++i)
          if (GameObject* g = prefab ? Stuff::Spawn(prefab, at) : nullptr)
            if (auto* sweetie = g->GetComponent<Candy>()) sweetie->PushUp(30);
      });
}

void PlonkoController::ConvertToTeddy(float time) {
  BodyPart* torso = parts.size() > 1 ? parts[1].Get() : nullptr;
  if (!torso) return;
  IsConvertingTeddy = true;
  Vector3 at = torso->transform()->Position();
  if (ParticleEffectManager* fx = _particleEffectManager.Get()) fx->PlaySmokePuffEffect(at);
  gameObject()->SetActive(false);
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get())
      if (FixedJoint2D* j = p->JointBody()) j->SetEnabled(false);
  _teddy = _toyCtrl ? Stuff::Spawn(_toyCtrl, at) : nullptr;
  _teddyReturn.Kill();
  Ref<PlonkoController> self(this);
  _teddyReturn = Tweens::CallAfter(time, [self] {
    PlonkoController* c = self.Get();
    if (!c) return;
    BodyPart* t = c->parts.size() > 1 ? c->parts[1].Get() : nullptr;
    GameObject* teddy = c->_teddy.Get();
    if (t && teddy) {
      // The whole character moves, so its pieces settle back around the torso there.
      Vector3 shift = teddy->transform()->Position() - t->transform()->Position();
      shift.z = 0;
      c->transform()->SetPosition(c->transform()->Position() + shift);
      if (ParticleEffectManager* fx = c->_particleEffectManager.Get())
        fx->PlaySmokePuffEffect(teddy->transform()->Position());
    }
    for (auto& ref : c->parts)
      if (BodyPart* p = ref.Get()) {
        p->ResetPart();
        if (FixedJoint2D* j = p->JointBody()) j->SetEnabled(true);
      }
    if (teddy) Stuff::Despawn(teddy);
    c->_teddy.Reset();
    c->gameObject()->SetActive(true);
    c->IsConvertingTeddy = false;
  });
}

void PlonkoController::SaveGoal(Vector2 predictPosition, std::function<void()> OnSaveCompleted) {
  BodyPart* torso = parts.size() > 1 ? parts[1].Get() : nullptr;
  if (!torso) return;
  SetBuoyancyEffect(false);
  Ref<PlonkoController> self(this);
  Ref<BodyPart> t(torso);
  Tweens::MoveX(torso->transform(), predictPosition.x, 0.8f).OnComplete([self, t, OnSaveCompleted] {
    if (BodyPart* b = t.Get())
      if (Rigidbody2D* r = b->RgBody2D()) r->SetVelocity({0, 0});
    if (PlonkoController* c = self.Get()) c->SetBuoyancyEffect(true);
    if (OnSaveCompleted) OnSaveCompleted();
  });
}

void PlonkoController::StopSaveGoal() {
  if (parts.size() > 1)
    if (BodyPart* t = parts[1].Get()) Tweens::KillTarget(t->transform());
  if (!parts.empty())
    if (BodyPart* f = parts[0].Get()) Tweens::KillTarget(f->transform());
}

void PlonkoController::EquipKnightWeapons(bool isActive) {
  for (auto& w : weapons)
    if (GameObject* g = w.Get()) g->SetActive(isActive);
}

void PlonkoController::TakeDamageForAllPart(int damage) {
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) p->GetDamage(damage, DamageType::ByExplosion);
}

void PlonkoController::StopMoving() {
  SetBuoyancyEffect(false);
  class JointPart* jp = JointPart();
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) {
      if (jp) jp->SwitchBodyJoint(p, false);
      p->transform()->SetRotation(Quaternion::identity());
      if (Rigidbody2D* r = p->RgBody2D()) {
        r->SetVelocity({0, 0});
        r->SetBodyType(RigidbodyType2D::Static);
      }
      p->SetCatched(1);
    }
}

void PlonkoController::StartMoving() {
  StartDragging();
  class JointPart* jp = JointPart();
  for (auto& ref : parts)
    if (BodyPart* p = ref.Get()) {
      if (jp) jp->SwitchBodyJoint(p, true);
      if (Rigidbody2D* r = p->RgBody2D()) r->SetBodyType(RigidbodyType2D::Dynamic);
      p->SetCatched(0);
    }
}

void PlonkoController::StopDragging() {
  if (DragPlonko* d = dragger.Get()) d->SetEnabled(false);
}

void PlonkoController::StartDragging() {
  if (DragPlonko* d = dragger.Get()) d->SetEnabled(true);
}

void PlonkoController::SetBuoyancyEffect(bool isActive) {
  if (GameObject* g = buoyancyEffect.Get(); g && g->ActiveSelf() != isActive) g->SetActive(isActive);
}

}  // namespace Thumperoo
