/*
 * Runs a duel in which a tap becomes an attack and animation clips carry it out. AttackPlonko
 * claims the dragon and raises onAttack; a listener answers with Attack, which arms the hit box
 * and starts a clip. Events in that clip then open and close the hit box, take health and finally
 * release the dragon. Three flags (moving, attacking, dead), read together through Idle, keep
 * flights, attacks and the death from overlapping. The dragon returns to a pool when it dies, so
 * OnEnable and OnDisable have to restore whatever a fight may leave half done.
 */
#include "game/items/magic/Dragon.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/audio/CameraShaker.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Report.h"
#include "game/items/framework/ItemPanel.h"
#include "game/items/framework/StuffManager.h"

namespace Thumperoo {

using namespace Engine;

const char* ToString(AttackType t) {
  switch (t) {
    case AttackType::Attack1: return "Attack1";
    case AttackType::Attack2: return "Attack2";
    case AttackType::Attack3: return "Attack3";
  }
  // Reached only by a number cast to the enum that matches none of its values; the caller still
  // gets a printable name, never null.
  return "Attack1";
}

Event<>& Dragon::onAttack() {
  // Built on first use and never deleted, so it outlives every listener. The reset callback sits
  // inside the initializer and is therefore registered once.
  static auto* event = [] {
    auto* e = new Event<>();
    // Panels of an earlier run are gone; their listeners go with them.
    Application::AddResetCallback([e] { e->Clear(); });
    return e;
  }();
  return *event;
}

void Dragon::Awake() {
  Stuff::Awake();
  Instance = this;
  if (!dragonPower) dragonPower = GetComponentInChildren<DragonPower>(true);
  if (!plonko) plonko = FindObjectOfType<PlonkoController>(true);
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  // An empty reference still adds an entry, because ResetLooks pairs colours with flashSprites by
  // index and a gap would shift the later ones.
  for (auto& ref : flashSprites) _lookColors.push_back(ref ? ref->color : Color::white());
  if (AudioSource* s = audioSource.Get(); s && audioManager && audioManager->mixer)
    s->outputAudioMixerGroup = audioManager->mixer;
  if (ParticleSystem* f = fire.Get()) {
    Ref<Dragon> self = this;
    // The collision callback looks the dragon up again through its reference at each hit and gives
    // up if it is gone. Only the head burns; flames on other pieces are ignored.
    _fireListener = f->OnParticleCollision.AddListener([self](const ParticleCollisionEvent& e) {
      Dragon* d = self.Get();
      Component* c = e.collider;
      if (!d || !c || !c->gameObject()->CompareTag("Player")) return;
      BodyPart* part = c->GetComponentInParent<BodyPart>(true);
      if (part && part->BodyPartType() == BodyPartType::Head) d->PlonkoTakeDamageBySkill3(part);
    });
  }
}

void Dragon::OnEnable() {
  // Runs at each return from the pool, not just the first, so each flag a cut-off routine might
  // have left raised is lowered before anything asks Idle().
  isMoving = isAttacking = isDead = false;
  hasPlonkoDamaging = false;
  _dying = false;
  currentHp = hp;  // no event: the panel fills its bar itself when it shows
  ShowChase(false);
  transform()->SetPosition(post);
  SetYaw(180);
  ResetLooks();
  if (auto* host = IItemPanelHost::Host()) host->ShowDragonUI(this);
  if (PlonkoController* p = plonko.Get()) {
    p->EquipKnightWeapons(true);
    for (auto& w : p->rig.weapons)
      if (GameObject* g = w.Get(); g && g->name == "Sword") {
        _sword = g->transform();
        // The guard angle is read only once. KnightStrikesBack and OnDisable both return the blade
        // to it, so it must not be taken again from a sword already in motion.
        if (!_swordRestKnown) _swordRest = g->transform()->LocalEulerAngles().z;
        _swordRestKnown = true;
      }
  }
  if (StuffManager* m = StuffManager::Instance.Get()) m->RemoveAllStuffs(this, true);
  Stuff::OnEnable();
}

void Dragon::KnightStrikesBack() {
  Transform* sword = _sword.Get();
  if (!sword) return;
  // A cut toward the dragon and back to the guard.
  _swordSwing.Kill();
  Ref<Transform> blade = sword;
  const float rest = _swordRest;
  sword->SetLocalEulerAngles({0, 0, rest});
  // The cut goes 70 degrees to the side the dragon faces: from a rest of 10 it reaches 80 with the
  // dragon facing right and -60 facing left, then returns in 0.2 s.
  _swordSwing = Tweens::RotateLocalZ(sword, rest + 70 * Facing(), 0.08f).WithEase(Ease::OutQuad).OnComplete([blade, rest] {
    if (Transform* t = blade.Get()) Tweens::RotateLocalZ(t, rest, 0.2f).WithEase(Ease::InOutSine);
  });
}

void Dragon::OnDisable() {
  if (auto* host = IItemPanelHost::Host()) host->HideDragonUI();
  // The routines and clip events that normally lower these flags may not get to finish once the
  // dragon is disabled.
  isMoving = isAttacking = isDead = false;
  ShowChase(false);
  HitBoxOff();
  // The flight is a tween separate from the routine that started it, so it has to be killed on its
  // own or it could go on moving a pooled object.
  _move.Kill();
  if (ParticleSystem* f = fire.Get()) f->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  _swordSwing.Kill();
  if (Transform* sword = _sword.Get(); sword && _swordRestKnown) {
    // The swing's return leg starts inside OnComplete and is not held in _swordSwing. Killing by
    // target stops that leg too, before the angle is set.
    Tweens::KillTarget(sword);
    sword->SetLocalEulerAngles({0, 0, _swordRest});
  }
  if (PlonkoController* p = plonko.Get()) p->EquipKnightWeapons(false);
  Stuff::OnDisable();
}

// The art is drawn mirrored under the visual root, so a half turn faces right.
float Dragon::Facing() const { return _yaw > 90 ? 1.0f : -1.0f; }

void Dragon::SetYaw(float y) {
  _yaw = y;
  if (Transform* e = effect.Get()) e->SetLocalRotation(Quaternion::Euler(0, y, 0));
}

Vector3 Dragon::HpLocation() const {
  Transform* m = model.Get();
  return m ? m->Position() : transform()->Position();
}

// The value is not clamped: 10 health less a blow of 25 is stored and announced as -15. Listeners
// must accept numbers below zero.
void Dragon::SetHP(int32_t value) {
  currentHp = value;
  onHPChange.Invoke(value, hp);
}

// Only the horizontal distance counts, and only while idle. FlyToOtherPost raises isMoving first,
// so one approach does not start a second flight.
void Dragon::Update() {
  if (!Idle()) return;
  PlonkoController* p = plonko.Get();
  BodyPart* head = p ? p->Head() : nullptr;
  if (!head) return;
  if (std::fabs(head->transform()->Position().x - transform()->Position().x) < keepDistance)
    StartCoroutine(FlyToOtherPost());
}

void Dragon::LateUpdate() { AimFire(); }

// The dragon counts as moving for the flight and the pause together, 2.5 s with the default times,
// and no attack can start in that span. The destination is copied before the turn, because the
// turn moves `target`.
Routine Dragon::FlyToOtherPost() {
  isMoving = true;
  Transform* t = target.Get();
  Vector3 to = t ? t->Position() : post;
  to.z = 0;
  _move.Kill();
  _move = Tweens::Move(transform(), to, moveDuration).WithEase(Ease::InOutSine);
  co_await Wait(moveDuration);
  // Flips between 180 and 0. This also swings `target` to the opposite post, which makes the next
  // flight lead back.
  SetYaw(_yaw <= 0 ? 180.0f : 0.0f);
  co_await Wait(turnPause);
  isMoving = false;
}

void Dragon::AttackPlonko() {
  Dragon* d = Instance.Get();
  // No dragon in the room, or one busy: the tap does nothing (the indicator sweeps on).
  if (!d || !d->IsActiveAndEnabled() || !d->Idle()) return;
  // Claimed before the event is raised, so a second tap is refused while the listener is still
  // choosing. The claim lasts until one of the attack's end events, or until the dragon is
  // disabled.
  d->isAttacking = true;
  onAttack().Invoke();
}

void Dragon::OnPointerDown(const PointerEventData&) { AttackPlonko(); }

// Does not check Idle itself; AttackPlonko has already done so. The type indexes a three-element
// array, so it must be one of the enum's values.
void Dragon::Attack(AttackType type) {
  DragonPower* power = dragonPower.Get();
  attacks[static_cast<size_t>(type)]++;
  // Numbers this attack, so that EndBreath can tell a late clip event of an earlier breath from
  // one that belongs here.
  ++_attackSerial;
  _attack = type;
  PlayAppear();
  Animator* move = animMove.Get();
  Animator* state = animState.Get();
  switch (type) {
    case AttackType::Attack1:
      if (power) {
        power->power = explosionPowerAttack1;
        // Zero damage marks the charge for DragonPower, which then pushes and lets the knight
        // strike. The dragon's own loss comes from the clip, through OnTakeDamageBySkill1.
        power->damage = 0;
      }
      if (move) move->SetTrigger(kAttack1);
      if (state) state->SetFloat(kSpeed, 2);
      break;
    case AttackType::Attack2:
      if (power) {
        power->power = explosionPowerAttack2;
        power->damage = damageAttack2;
      }
      if (move) move->SetTrigger(kAttack2);
      break;
    case AttackType::Attack3:
      // A bool, unlike the other attacks' triggers, so it stays set until EndAttack3 clears it.
      if (move) move->SetBool(kAttack3, true);
      break;
  }
}

// With the default 100 health and 25 a charge, the bar goes 75, 50, 25, 0 and the fourth charge
// kills, since exactly zero counts as spent. The new health is announced before the death check,
// so blows during the fall reach the panel too.
void Dragon::TakeDamage(int damage) {
  SetHP(currentHp - damage);
  PlayOneShot(attackSFX);
  Flash();
  if (currentHp > 0 || _dying) return;
  // The first blow that spends its health starts the one death; later ones only hurt.
  isDead = true;
  _dying = true;
  PlayOneShot(deathSFX);
  if (Animator* move = animMove.Get()) move->SetTrigger(kDie);
  if (IsActiveAndEnabled()) StartCoroutine(DieAfter(deathDelay));
}

Routine Dragon::DieAfter(float seconds) {
  co_await Wait(seconds);
  // The dragon's own routine: had it left the room meanwhile, this would not run.
  Transform* at = Model.Get();
  Vector3 where = at ? at->Position() : transform()->Position();
  where.z = 0;
  // What the later steps need is copied before Despawn, which disables the dragon. No wait may be
  // added after it, because the routine might not resume.
  Ref<PlonkoController> character = plonko;
  Template fx = deadEffect;
  Despawn(gameObject());
  if (fx) Pool::Spawn(fx, where);
  if (CameraShaker* shaker = CameraShaker::Instance()) shaker->DoCameraShake(0.6f);
  if (PlonkoController* p = character.Get()) {
    p->SpawnGoldPlonko();
    ++goldSpawned;
  }
}

void Dragon::HitBoxOff() {
  if (DragonPower* p = dragonPower.Get()) p->hasTarget = false;
}

void Dragon::ShowChase(bool shown) {
  if (GameObject* c = chaseEffect.Get()) c->SetActive(shown);
}

// The dragon's own source is preferred; if it is missing or disabled, the audio manager plays the
// clip so the sound is not lost.
void Dragon::PlayOneShot(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return;
  if (AudioSource* s = audioSource.Get(); s && s->IsActiveAndEnabled()) {
    s->PlayOneShot(clip, audioManager ? audioManager->baseVolume : 1.0f);
    return;
  }
  if (audioManager) audioManager->PlayerAudio(clip);
}

void Dragon::PlayAppear() {
  if (!appearSFX.empty()) PlayOneShot(appearSFX[0]);
}

void Dragon::OnStartChangeStateEvent() {
  if (DragonPower* p = dragonPower.Get()) p->hasTarget = true;
  if (Animator* s = animState.Get()) s->SetBool(kAttack, true);
}

void Dragon::OnEndChangeStateEvent() {
  if (Animator* s = animState.Get()) s->SetBool(kAttack, false);
  HitBoxOff();
  ShowChase(false);
}

void Dragon::PlayChaseEffectEvent() { ShowChase(true); }

// The clip alone decides when the dragon is hurt: the loss comes whether or not the hit box
// touched the character.
void Dragon::OnTakeDamageBySkill1() { TakeDamage(damageAttack1); }

void Dragon::OnPlaySoundBeforeAttack() { PlayAppear(); }

void Dragon::OnEndAttack1Event() {
  isAttacking = false;
  if (Animator* s = animState.Get()) s->SetFloat(kSpeed, 1.5f);
  HitBoxOff();
  ShowChase(false);
}

void Dragon::OnEndAttack2Event() {
  isAttacking = false;
  if (Animator* s = animState.Get()) s->SetBool(kAttack, false);
  HitBoxOff();
  ShowChase(false);
}

void Dragon::EndAttack3() {
  isAttacking = false;
  if (Animator* m = animMove.Get()) m->SetBool(kAttack3, false);
  HitBoxOff();
}

void Dragon::OnEndAttack3Event() { EndBreath(); }

void Dragon::OnChangeStateAttack3Event() {
  // If the breath belongs to attack 5, this stores 5. Once attack 6 has been counted, a leftover
  // end event finds 5 against 6 and is ignored, even if attack 6 is also a fire attack.
  _breathSerial = _attackSerial;
  StartCoroutine(BreatheFire());
}

void Dragon::EndBreath() {
  // The breath's clip and the move's clip both end the fire attack; whichever comes
  // second may come after the dragon has begun its next attack, which it must not end.
  // An attack whose breath has not begun yet is never the one that ends.
  if (isAttacking && _attack == AttackType::Attack3 && _breathSerial == _attackSerial) EndAttack3();
}

Routine Dragon::BreatheFire() {
  PlayOneShot(fireSFX);
  if (Animator* s = animState.Get()) s->SetBool(kBlowFire, true);
  // Aimed before the particles start, so the first flames already leave from the mouth.
  AimFire();
  if (ParticleSystem* f = fire.Get()) f->Play();
  if (ClipPlayer* c = fireClip.Get()) c->Play("Breath");
  co_await Wait(fireDuration);
  if (Animator* s = animState.Get()) s->SetBool(kBlowFire, false);
  if (ParticleSystem* f = fire.Get()) f->Stop();
  // The breath's roar ends with it; the wings go on.
  if (AudioSource* s = audioSource.Get()) {
    s->Stop();
    s->Play();
  }
}

void Dragon::AimFire() {
  ParticleSystem* f = fire.Get();
  Transform* m = mouth.Get();
  if (!f || !m) return;
  Vector3 from = m->Position();
  from.z = 0;
  f->transform()->SetPosition(from);
  // Forward and a little down, bent toward the head within reach of the jaw.
  float facing = Facing();
  // Both values tilt the flame 18 degrees below the horizontal, 198 being 180 + 18. This is the
  // aim when the head is missing, behind, or not more than half a unit ahead.
  float angle = facing > 0 ? -18.0f : 198.0f;
  PlonkoController* p = plonko.Get();
  if (BodyPart* head = p ? p->Head() : nullptr) {
    Vector3 d = head->transform()->Position() - from;
    if (d.x * facing > 0.5f) {
      float toHead = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
      float forward = facing > 0 ? 0.0f : 180.0f;
      // The signed shortest turn is needed because atan2 jumps at 180. Facing left with the head
      // at (-2, -0.5), it gives about -166, and the difference from 180 comes out as 14, not -346.
      float off = Mathf::DeltaAngle(forward, toHead);
      // Facing right, a head at (1, 1) lies 45 degrees up, so the flame stops at 25 and the object
      // is turned to -65.
      angle = forward + std::clamp(off, -35.0f, 25.0f);
    }
  }
  // The cone leaves along the object's up.
  f->transform()->SetRotation(Quaternion::Euler(0, 0, angle - 90));
}

// One breath can touch the head many times. The first touch burns it and starts the immunity, and
// later ones return early until that has run out.
void Dragon::PlonkoTakeDamageBySkill3(BodyPart* head) {
  if (!head || hasPlonkoDamaging) return;
  head->GetDamage(damageAttack3, DamageType::ByExplosion);
  if (IsActiveAndEnabled()) StartCoroutine(Immunity());
}

Routine Dragon::Immunity() {
  hasPlonkoDamaging = true;
  co_await Wait(fireImmunity);
  hasPlonkoDamaging = false;
}

void Dragon::Flash() {
  if (!IsActiveAndEnabled()) return;
  // Two blink routines would fight over the same overlays, so a new blow restarts the blinking.
  if (_flash.IsRunning()) StopCoroutine(_flash);
  _flash = StartCoroutine(FlashRoutine());
}

Routine Dragon::FlashRoutine() {
  // Three quick blinks of light: the blow landed. Each copy takes its picture's current
  // look (the jaw may be open).
  for (int i = 0; i < 3; ++i) {
    for (size_t k = 0; k < flashOverlays.size(); ++k)
      if (SpriteRenderer* o = flashOverlays[k].Get()) {
        SpriteRenderer* base = k < flashSprites.size() ? flashSprites[k].Get() : nullptr;
        if (base) o->sprite = base->sprite;
        // The copy's strength follows its picture's: one faded to half blinks at 0.45, so a nearly
        // vanished dragon does not flare up at full brightness. An overlay with no picture at its
        // index uses 0.9.
        o->color = Color(1, 1, 1, base ? 0.9f * base->color.a : 0.9f);
      }
    co_await Wait(0.06f);
    for (auto& ref : flashOverlays)
      if (SpriteRenderer* o = ref.Get()) o->color = Color(1, 1, 1, 0);
    co_await Wait(0.07f);
  }
}

void Dragon::ResetLooks() {
  // A dragon back from the pool has faded out in its fall and may have stopped mid-blink.
  for (size_t k = 0; k < flashSprites.size(); ++k)
    if (SpriteRenderer* r = flashSprites[k].Get()) r->color = k < _lookColors.size() ? _lookColors[k] : Color::white();
  for (auto& ref : flashOverlays)
    if (SpriteRenderer* o = ref.Get()) o->color = Color(1, 1, 1, 0);
  if (Transform* e = effect.Get())
    if (Transform* body = e->Find("Facing/Body")) {
      body->SetLocalPosition({});
      body->SetLocalRotation(Quaternion::identity());
    }
}

// The hit box.

void DragonPower::Awake() {
  if (!dragon) dragon = GetComponentInParent<Dragon>(true);
}

void DragonPower::OnEnable() {
  hasTarget = false;
  // The cooldown routine may have been cut off when the object was disabled, which would otherwise
  // leave the box unable to hurt.
  hasDamage = false;
}

// The collider that entered only sets this off. What gets pushed is whatever lies within the
// circle around the box, so one piece touching can move several.
void DragonPower::OnTriggerEnter2D(Collider2D&) {
  if (!hasTarget) return;
  Vector3 at = transform()->Position();
  std::vector<Collider2D*> found = Physics2D::OverlapCircleAll({at.x, at.y}, kRadius, Physics2D::AllLayers);
  // Kept as references because spawning effects and dealing damage happen inside the loop and
  // might remove a collider still waiting its turn.
  std::vector<Ref<Collider2D>> inRange(found.begin(), found.end());
  std::vector<Ref<Rigidbody2D>> pushed;
  Dragon* d = dragon.Get();
  for (auto& ref : inRange) {
    Collider2D* c = ref.Get();
    Rigidbody2D* body = c ? c->AttachedRigidbody() : nullptr;
    if (!body || body->BodyType() != RigidbodyType2D::Dynamic) continue;
    // A piece with several colliders is pushed once, not once a collider.
    if (std::any_of(pushed.begin(), pushed.end(), [body](const Ref<Rigidbody2D>& b) { return b.Get() == body; }))
      continue;
    pushed.emplace_back(body);
    Vector3 p = c->transform()->Position();
    Vector2 away{p.x - at.x, p.y - at.y};
    // Normalizing makes the push equally strong at any distance inside the circle. It comes before
    // the damage checks, so the character's other pieces are still thrown after the first has used
    // up the hit.
    body->AddForce(away.normalized() * power);
    if (hasDamage || !body->gameObject()->CompareTag("Player")) continue;
    BodyPart* part = body->GetComponent<BodyPart>();
    PlonkoController* character = part ? part->GetComponentInParent<PlonkoController>(true) : nullptr;
    if (!part || part->CurHP() == 0 || !character) continue;
    // The cooldown starts before anything else, so one entry hurts at most once.
    hasDamage = true;
    StartCoroutine(Cooldown());
    // Counts the charge's contacts as well, although their damage is 0.
    ++hits;
    if (d) {
      const Template& fx = damage != 0 ? d->attack2Effect : d->attack1Effect;
      if (fx) Pool::Spawn(fx, {p.x, p.y, 0});
      if (damage == 0) d->KnightStrikesBack();
    }
    // Called once per entry for the whole character. With four pieces in the circle, a default ram
    // pushes all four but deals its 90 to each part only once.
    character->TakeDamageForAllPart(damage);
    if (d && d->attackSFX && d->audioManager) d->audioManager->PlayerAudio(d->attackSFX);
    if (CameraShaker* shaker = CameraShaker::Instance()) shaker->DoCameraShake(damage != 0 ? 0.3f : 0.15f);
  }
}

Routine DragonPower::Cooldown() {
  co_await Wait(kCooldown);
  hasDamage = false;
}

// The fire's listener.

void DragonEventListener::Awake() {
  if (!dragon) dragon = GetComponentInParent<Dragon>(true);
}

void DragonEventListener::EndAttackOfDragon() {
  if (Dragon* d = dragon.Get()) d->EndBreath();
}

// The handler.

void DragonHandler::Awake() {
  StuffHandler::Awake();
  // What the fight came to, for --report: the dragon's health and state, the attacks
  // it made, the blows that reached the character and whether the golden figure came.
  GameReport::AddSection("dragon", []() -> nlohmann::ordered_json {
    Dragon* d = Dragon::Instance.Get();
    if (!d) return nullptr;
    // The order matters: a charge that spends the last health leaves isAttacking raised until its
    // clip ends, and the report should already say dead.
    const char* state = !d->IsActiveAndEnabled() ? "gone"
                        : d->isDead              ? "dead"
                        : d->isAttacking         ? "attacking"
                        : d->isMoving            ? "moving"
                                                 : "idle";
    nlohmann::ordered_json attacks = nlohmann::ordered_json::object();
    for (AttackType t : {AttackType::Attack1, AttackType::Attack2, AttackType::Attack3})
      attacks[ToString(t)] = d->attacks[static_cast<size_t>(t)];
    DragonPower* power = d->dragonPower.Get();
    Vector3 at = d->transform()->Position();
    return {{"state", state},       {"hp", d->HP()},
            {"maxHp", d->hp},       {"facing", d->Facing() > 0 ? "right" : "left"},
            {"x", at.x},            {"attacks", attacks},
            {"blowsLanded", power ? power->hits : 0}, {"goldSpawned", d->goldSpawned}};
  });
}

void DragonHandler::Activate() {
  StuffHandler::Activate();
  Dragon* d = dragon.Get();
  // A dead dragon goes back to the pool and may still be referenced here, so being active, not
  // merely existing, is what prevents a second spawn.
  if (d && d->gameObject()->ActiveInHierarchy()) return;
  if (!dragonPrefab) return;
  GameObject* g = Stuff::Spawn(dragonPrefab, spawnPosition);
  dragon = g ? g->GetComponent<Dragon>() : nullptr;
}

void DragonHandler::Deactivate() { StuffHandler::Deactivate(); }

}  // namespace Thumperoo
