#include "game/items/saws/MovingSaw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/GameDefine.h"
#include "game/input/TouchManager.h"
#include "game/items/framework/RecycleBin.h"
#include "game/items/saws/SawReport.h"

namespace Thumperoo {

using namespace Engine;

namespace {
constexpr const char* kViseTag = "Vise";

Vector2 Turned(Vector2 v, float degrees) {
  const float r = degrees * Mathf::Deg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The rotation that turns the up axis toward `dir`.
Quaternion UpToward(Vector2 dir) {
  if (dir.sqrMagnitude() < 1e-8f) return Quaternion::identity();
  return Quaternion::Euler(0, 0, std::atan2(dir.y, dir.x) * Mathf::Rad2Deg - 90.0f);
}

template <class List>
const std::shared_ptr<AudioClip>& AnyOf(const List& clips) {
  return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}
}  // namespace

// ---- MovingSaw

void MovingSaw::Awake() {
  Stuff::Awake();
  if (!_rigidBody) _rigidBody = GetComponent<Rigidbody2D>();
  if (!_collider) _collider = GetComponent<Collider2D>();
}

void MovingSaw::OnEnable() {
  Stuff::OnEnable();
  _canPlayHitSound = _canPlayWallSound = true;
  viseSet.clear();
  _recycling = false;
  _lastVelocity = {0, 0};
  if (Rigidbody2D* b = _rigidBody.Get()) {
    b->SetSimulated(true);
    b->SetVelocity({0, 0});
  }
}

void MovingSaw::OnDisable() {
  for (Tween& t : _recycleTweens) t.Kill();
  _recycleTweens.clear();
  for (int i = 0; i < transform()->ChildCount(); ++i) transform()->GetChild(i)->SetLocalPosition({0, 0, 0});
  viseSet.clear();
  if (TrailRenderer* t = _trail.Get()) {
    t->Clear();
    t->emitting = false;
  }
  // A puff where it leaves the room (not when the game itself takes it down).
  if (_smokeFX && !gameObject()->IsDestroyPending()) {
    if (GameObject* puff = Pool::Spawn(_smokeFX, transform()->Position()))
      puff->transform()->SetLocalScale({kSmokeScale, kSmokeScale, kSmokeScale});
  }
  Stuff::OnDisable();
}

void MovingSaw::DisableTrail() {
  if (TrailRenderer* t = _trail.Get()) {
    t->emitting = false;
    t->Clear();
  }
}

void MovingSaw::EnableTrail() {
  if (TrailRenderer* t = _trail.Get()) {
    t->Clear();
    t->emitting = true;
  }
}

Routine MovingSaw::TrailNextFrame() {
  co_await NextFrame();
  EnableTrail();
}

void MovingSaw::HandleOnSpawn() {
  Vector2 dir = Random::insideUnitCircle();
  // A point at the very centre has no direction; any will do.
  if (dir.sqrMagnitude() < 1e-6f) dir = Random::onUnitCircle();
  const Vector2 v = dir.normalized() * _movingSpeed;
  if (Rigidbody2D* b = _rigidBody.Get()) b->SetVelocity(v);
  _lastVelocity = v;
  // The trail starts a frame late, so no streak runs from where the saw was last.
  DisableTrail();
  if (IsActiveAndEnabled()) StartCoroutine(TrailNextFrame());
}

float MovingSaw::Speed() const {
  const Rigidbody2D* b = _rigidBody.Get();
  return b ? b->Velocity().magnitude() : 0.0f;
}

void MovingSaw::KeepSpeed() {
  Rigidbody2D* b = _rigidBody.Get();
  if (!b || _recycling) return;
  const Vector2 v = b->Velocity();
  const float want = _lastVelocity.sqrMagnitude();
  if (v.sqrMagnitude() >= want || want <= 0) return;
  // The same way on, at the speed it had.
  const float speed = std::sqrt(want);
  b->SetVelocity(v.sqrMagnitude() > 1e-8f ? v.normalized() * speed : _lastVelocity);
}

void MovingSaw::Update() {
  KeepSpeed();
  if (Transform* t = spinner.Get())
    t->SetLocalRotation(Quaternion::Euler(0, 0, -_spinSpeed * Time::deltaTime) * t->LocalRotation());
}

void MovingSaw::FixedUpdate() {
  // Runs after each physics step: a step that slowed the saw (a push, a graze) is undone
  // here, before the next one, and the speed it goes on with is noted.
  KeepSpeed();
  if (Rigidbody2D* b = _rigidBody.Get())
    if (!_recycling) _lastVelocity = b->Velocity();
}

Routine MovingSaw::Cooldown(bool* flag) {
  co_await Waits::Seconds(kSoundCooldown);
  *flag = true;
}

void MovingSaw::OnCollisionEnter2D(const Collision2D& c) {
  if (_recycling) return;
  Rigidbody2D* b = _rigidBody.Get();
  if (b && c.ContactCount() > 0) {
    // Only a saw heading into the surface bounces off it. Two surfaces met in the same step
    // (a floor with a shelf on it, a corner) would otherwise turn it back into the first,
    // where it stays, grinding.
    const Vector2 n = c.contacts[0].normal;
    if (Vector2::Dot(_lastVelocity, n) < 0) {
      Vector2 v = Vector2::Reflect(_lastVelocity, n);
      v = Turned(v, Random::Range(-kMaxDeviation, kMaxDeviation));
      _lastVelocity = v;
    }
    b->SetVelocity(_lastVelocity);
  }
  GameObject* other = c.gameObject();
  if (!other) return;
  const float s2 = c.relativeVelocity.sqrMagnitude();
  if (other->CompareTag(GameTag::PLAYER)) {
    if (!_audioHitPlonko.empty() && _canPlayHitSound && audioManager) {
      audioManager->PlayerAudio(AnyOf(_audioHitPlonko), std::min(s2 / 600.0f, 1.0f));
      _canPlayHitSound = false;
      StartCoroutine(Cooldown(&_canPlayHitSound));
    }
    BodyPart* part = other->GetComponent<BodyPart>();
    if (!part)
      if (Rigidbody2D* body = c.rigidbody.Get()) part = body->gameObject()->GetComponent<BodyPart>();
    if (part) {
      part->GetDamage(_damage, DamageType::BySlice);
      SawReport::CountCut(SawKind::Bouncing);
    }
    if (c.ContactCount() > 0 && _bloodFX) {
      const Vector2 at = c.contacts[0].point;
      Pool::Spawn(_bloodFX, {at.x, at.y, 0}, UpToward(c.relativeVelocity));
    }
  } else if (other->CompareTag(GameTag::CUBE)) {
    if (s2 > 25 && !_hitWallSound.empty() && _canPlayWallSound && audioManager) {
      // Half volume at most: walls are met all the time.
      audioManager->PlayerAudio(AnyOf(_hitWallSound), std::min(s2 / 300.0f, 0.5f));
      _canPlayWallSound = false;
      StartCoroutine(Cooldown(&_canPlayWallSound));
    }
  } else if (other->CompareTag(kViseTag)) {
    Ref<GameObject> jaw = other;
    if (std::find(viseSet.begin(), viseSet.end(), jaw) == viseSet.end()) viseSet.push_back(jaw);
    // Caught between both jaws.
    if (viseSet.size() > 1) Despawn(gameObject());
  }
}

void MovingSaw::OnCollisionExit2D(const Collision2D& c) {
  GameObject* other = c.gameObject();
  if (!other || !other->CompareTag(kViseTag)) return;
  Ref<GameObject> jaw = other;
  std::erase_if(viseSet, [&jaw](const Ref<GameObject>& j) { return !j || j == jaw; });
}

void MovingSaw::Recycle(Vector3 pos) {
  if (_recycling) return;
  _recycling = true;
  // The blade stops where it is, or it would go on cutting unseen while its picture flies.
  if (Rigidbody2D* b = _rigidBody.Get()) {
    b->SetVelocity({0, 0});
    b->SetSimulated(false);
  }
  DisableTrail();
  Ref<MovingSaw> self = this;
  for (int i = 0; i < transform()->ChildCount(); ++i)
    _recycleTweens.push_back(Tweens::Move(transform()->GetChild(i), pos, kRecycleDuration).OnComplete([self, pos] {
      if (MovingSaw* s = self.Get()) s->ArrivedAtBin(pos);
    }));
  if (_recycleTweens.empty()) ArrivedAtBin(pos);
}

void MovingSaw::ArrivedAtBin(Vector3 pos) {
  // The first piece to arrive takes the whole saw; the others stop where they are.
  if (!_recycling || !gameObject()->ActiveInHierarchy()) return;
  for (Tween& t : _recycleTweens) t.Kill();
  _recycleTweens.clear();
  for (int i = 0; i < transform()->ChildCount(); ++i) transform()->GetChild(i)->SetLocalPosition({0, 0, 0});
  // Its puff shows in the bin, where the saw was last seen.
  transform()->SetPosition(pos);
  Despawn(gameObject());
}

// ---- MovingSawHandler

void MovingSawHandler::Inject(Container& c) {
  StuffHandler::Inject(c);
  recycleBin = c.TryResolve<RecycleBin>();
}

void MovingSawHandler::Awake() {
  StuffHandler::Awake();
  if (!flyingSource) {
    flyingSource = GetComponent<AudioSource>();
    if (!flyingSource) flyingSource = gameObject()->AddComponent<AudioSource>();
  }
  if (AudioSource* s = flyingSource.Get())
    if (audioManager && audioManager->mixer) s->outputAudioMixerGroup = audioManager->mixer;
  SawSpawnedList.reserve(static_cast<size_t>(std::max(_maximumSawSpawn, 0) + 1));
}

void MovingSawHandler::Start() {
  Ref<MovingSawHandler> self = this;
  auto stop = [self] {
    if (MovingSawHandler* h = self.Get()) h->StopFlyingSound();
  };
  if (RecycleBin* bin = recycleBin.Get()) _recycleListener = bin->OnRecycle.AddListener(stop);
  if (PlonkoController* p = plonko.Get()) {
    _listenedTo = p;
    _dieListener = p->OnPlonkoDie.AddListener(stop);
  }
  // The last listed saw has gone some other way (cleared, caught in the vise).
  Rx::EveryUpdate()
      .Where([self](int64_t) {
        MovingSawHandler* h = self.Get();
        return h && !h->SawSpawnedList.empty() && !h->AnyListedActive();
      })
      .Subscribe(stop)
      .AddTo(_disposables);
}

void MovingSawHandler::OnDestroy() {
  if (RecycleBin* bin = recycleBin.Get()) bin->OnRecycle.RemoveListener(_recycleListener);
  if (PlonkoController* p = _listenedTo.Get()) p->OnPlonkoDie.RemoveListener(_dieListener);
  _disposables.Clear();
}

void MovingSawHandler::OnEnable() {
  // Routines end with their owner here: one cut short when the item was put away must
  // not keep the flying sound from ever playing again.
  if (!_flying.IsRunning()) _canPlaySound = true;
}

bool MovingSawHandler::AnyListedActive() const {
  return std::any_of(SawSpawnedList.begin(), SawSpawnedList.end(),
                     [](const Ref<MovingSaw>& s) { return s && s->gameObject()->ActiveInHierarchy(); });
}

void MovingSawHandler::StopFlyingSound() {
  SawSpawnedList.clear();
  if (AudioSource* s = flyingSource.Get()) s->Stop();
  if (_flying.IsRunning()) StopCoroutine(_flying);
  _canPlaySound = true;
}

Routine MovingSawHandler::FlyingSound() {
  AudioSource* s = flyingSource.Get();
  if (!s || !_sawSpawnSound) {
    _canPlaySound = true;
    co_return;
  }
  s->PlayOneShot(_sawSpawnSound, kFlyingVolume);
  co_await Waits::Seconds(std::round(_sawSpawnSound->Length() * 100.0f) / 100.0f);
  _canPlaySound = true;
}

void MovingSawHandler::Update() {
  if (!touchManager || !cam || !autoMovingPrefab) return;
  if (Input::GetMouseButtonDown(0) && !touchManager->IsPointerIntersect(cam.Get(), Input::mousePosition) &&
      !touchManager->IsPointerOverControl()) {
    Vector3 p = cam->ScreenToWorldPoint(Input::mousePosition);
    p.z = 0;
    rootTouch = p;
    if (GameObject* g = Stuff::Spawn(autoMovingPrefab, p)) {
      if (auto* saw = g->GetComponent<MovingSaw>()) {
        saw->Handler = this;
        saw->HandleOnSpawn();
        // The oldest is no longer listed; it flies on.
        if (static_cast<int>(SawSpawnedList.size()) >= _maximumSawSpawn && !SawSpawnedList.empty())
          SawSpawnedList.erase(SawSpawnedList.begin());
        SawSpawnedList.push_back(saw);
      } else {
        Stuff::Despawn(g);
      }
    }
  }
  if (!SawSpawnedList.empty() && _canPlaySound) {
    _canPlaySound = false;
    _flying = StartCoroutine(FlyingSound());
  }
}

}  // namespace Thumperoo
