#pragma once
// The dragon: a duel. Selecting it brings a dragon into the room, clears every other
// item, arms the character with the knight's sword and shield and opens the dragon's
// panel (UIDragon): a health bar over each fighter and a timing bar across which an
// indicator sweeps. A tap on the dragon or on the timing bar stops the indicator, and
// the zone under it picks the dragon's attack:
//   Attack1: the dragon charges, the knight strikes back: the character is only pushed
//            and the dragon loses health;
//   Attack2: the dragon rams the character: every piece is hurt;
//   Attack3: the dragon breathes fire for 2 s: flames that reach the head burn it.
// The dragon keeps its distance (a head within 1.1 units sends it to its other post) and,
// its health spent, dies after 2.4 s into the golden character.
//
// Its moves are clips of two animators on the dragon: `animMove` (hovering, the three
// attacks and the fall, whose events drive the fight) and `animState` (wings, jaw and
// breath: bools "Attack", "BlowFire", float "Speed").
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/frame/Event.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class Collider2D;
class ClipPlayer;
}  // namespace Engine

namespace Thumperoo {

class BodyPart;
class DragonPower;

enum class AttackType : int32_t {
  Attack1 = 0,
  Attack2 = 1,
  Attack3 = 2,
};

const char* ToString(AttackType t);

class Dragon : public Stuff, public Engine::IPointerDownHandler {
 public:
  // The dragon now in play, set when a dragon is created.
  static inline Engine::Ref<Dragon> Instance;
  // Raised when a tap starts an attack; the panel listens and picks the attack.
  static Event<>& onAttack();

  // Clip names and animator parameters the dragon's clips and code share.
  static constexpr const char* kAttack1 = "Attack1";
  static constexpr const char* kAttack2 = "Attack2";
  static constexpr const char* kAttack3 = "Attack3";
  static constexpr const char* kDie = "Die";
  static constexpr const char* kAttack = "Attack";
  static constexpr const char* kBlowFire = "BlowFire";
  static constexpr const char* kSpeed = "Speed";

  // Element 0 plays at each attack start and from the clips' OnPlaySoundBeforeAttack.
  std::vector<std::shared_ptr<Engine::AudioClip>> appearSFX;
  std::shared_ptr<Engine::AudioClip> fireSFX, attackSFX, deathSFX;
  // Where the dragon flies when the character comes close: it turns with the dragon,
  // so it always lies at the other post.
  Engine::Ref<Engine::Transform> target;
  // The visual root; its local y rotation (0 or 180) turns the dragon about.
  Engine::Ref<Engine::Transform> effect;
  // `model`: the health bar's anchor (HpLocation); `Model`: where the death effect goes.
  Engine::Ref<Engine::Transform> model, Model;
  Engine::Ref<Engine::Animator> animMove, animState;
  Engine::Template attack1Effect, attack2Effect, deadEffect;
  // Shown during a charge.
  Engine::Ref<Engine::GameObject> chaseEffect;
  int32_t hp = 100;
  int32_t damageAttack1 = 25;
  int32_t damageAttack2 = 90;
  int32_t damageAttack3 = 120;
  float explosionPowerAttack1 = 120;
  float explosionPowerAttack2 = 260;
  bool isMoving = false, isAttacking = false, isDead = false;
  Engine::Ref<DragonPower> dragonPower;
  int32_t currentHp = 100;
  // (current, total), raised whenever HP is set.
  Event<int, int> onHPChange;
  Engine::Ref<Engine::AudioSource> audioSource;
  // The head is inside its fire immunity.
  bool hasPlonkoDamaging = false;

  // Tuning the clips and the rules leave to the scene.
  Engine::Vector3 post{-4.6f, 0.9f, 0};  // where it appears
  float keepDistance = 1.1f;             // a head closer than this (in x) sends it off
  float moveDuration = 2;                // the flight to the other post
  float turnPause = 0.5f;                // hovering after it turned about
  float fireDuration = 2;
  float fireImmunity = 2;
  float deathDelay = 2.4f;
  // The fire breath, its mouth and the pictures that flash when it is hurt.
  Engine::Ref<Engine::ParticleSystem> fire;
  Engine::Ref<Engine::ClipPlayer> fireClip;
  Engine::Ref<Engine::Transform> mouth;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> flashSprites;
  // Brightening copies over them (additive), lit for the blinks of a hit.
  std::vector<Engine::Ref<Engine::SpriteRenderer>> flashOverlays;

  // Starts an attack if the dragon in play is idle: the panel hears onAttack and
  // picks which one.
  static void AttackPlonko();
  void Attack(AttackType type);
  void TakeDamage(int damage);
  int32_t HP() const { return currentHp; }
  void SetHP(int32_t value);
  Engine::Vector3 HpLocation() const;
  // A flame reached the head: it burns unless inside its immunity.
  void PlonkoTakeDamageBySkill3(BodyPart* head);
  // The knight's sword cuts at the dragon as the charge meets it.
  void KnightStrikesBack();
  // Idle: not moving, attacking or dead.
  bool Idle() const { return !isMoving && !isAttacking && !isDead; }
  // +1 facing right, -1 facing left.
  float Facing() const;
  // The visual root's local y rotation: 180 at the first post, 0 at the other.
  float Yaw() const { return _yaw; }

  // Clip events.
  void OnStartChangeStateEvent();
  void OnEndChangeStateEvent();
  void PlayChaseEffectEvent();
  void OnTakeDamageBySkill1();
  void OnPlaySoundBeforeAttack();
  void OnEndAttack1Event();
  void OnEndAttack2Event();
  void OnEndAttack3Event();
  void OnChangeStateAttack3Event();
  void EndAttack3();
  // The end of the fire attack from either of its clips: ends it only if it is the
  // attack under way and its breath has begun.
  void EndBreath();

  // What the run report shows of the fight.
  std::array<int, 3> attacks{};  // started, by type
  int goldSpawned = 0;           // deaths that brought the golden character in

  bool IsSpecial() const override { return true; }
  void OnPointerDown(const Engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void SetYaw(float y);
  void HitBoxOff();
  void ShowChase(bool shown);
  void PlayAppear();
  void PlayOneShot(const std::shared_ptr<Engine::AudioClip>& clip);
  void ResetLooks();
  void AimFire();
  void Flash();
  Engine::Routine FlyToOtherPost();
  Engine::Routine BreatheFire();
  Engine::Routine Immunity();
  Engine::Routine DieAfter(float seconds);
  Engine::Routine FlashRoutine();

  Engine::Tween _move;
  Engine::Coroutine _flash;
  bool _dying = false;
  float _yaw = 180;
  Engine::Ref<Engine::Transform> _sword;
  float _swordRest = 0;
  bool _swordRestKnown = false;
  Engine::Tween _swordSwing;
  AttackType _attack = AttackType::Attack1;
  int _attackSerial = 0, _breathSerial = -1;
  std::vector<Engine::Color> _lookColors;  // each flash sprite's own colour
  int _fireListener = 0;
};

// The dragon's hit box: a trigger that, while live, pushes what is near it and hurts the
// character once per entry (then not again for 0.8 s).
class DragonPower : public Engine::MonoBehaviour {
 public:
  static constexpr float kCooldown = 0.8f;
  static constexpr float kRadius = 1;

  bool hasTarget = false;
  float power = 0;
  int32_t damage = 0;
  bool hasDamage = false;
  Engine::Ref<Dragon> dragon;
  int hits = 0;  // entries that hurt the character, for the report and tests

  void OnTriggerEnter2D(Engine::Collider2D& other) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Engine::Routine Cooldown();
};

// On the fire breath: its clip's last event ends the dragon's fire attack.
class DragonEventListener : public Engine::MonoBehaviour {
 public:
  Engine::Ref<Dragon> dragon;
  void EndAttackOfDragon();

 protected:
  void Awake() override;
};

class DragonHandler : public StuffHandler {
 public:
  Engine::Template dragonPrefab;
  Engine::Ref<Dragon> dragon;
  // The template's own place: the dragon's first post.
  Engine::Vector3 spawnPosition{-4.6f, 0.9f, 0};

  void Activate() override;
  void Deactivate() override;

 protected:
  void Awake() override;
};

}  // namespace Thumperoo
