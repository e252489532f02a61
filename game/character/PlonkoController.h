#pragma once
// The character as a whole: its six pieces, its mood (the behaviour states), its faces
// and voice. Every hit a piece reports comes here and becomes a state change, a voice
// line and, when the character is spent, its death. Also revives, recycles, teleports
// and re-skins it. Bound in the game scene's container as the one character. This file
// and PlonkoController.cpp are the core; the operations items call live by family in
// PlonkoEffects*.cpp. The character knows no item: what it needs of one is an interface
// here (IEdible) or a template it is given (the teddy).
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/services/Container.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/character/BodyPart.h"
#include "game/character/DamageType.h"
#include "game/character/Edible.h"
#include "game/character/PlonkoRig.h"
#include "game/frame/Event.h"

namespace Engine {
class TargetJoint2D;
class Light2D;
class ParticleSystem;
class AudioSource;
}  // namespace Engine

namespace Thumperoo {

class SimpleAudioManager;
class ParticleEffectManager;
class PlonkoEmotionController;
class PlonkoRope;
class DragPlonko;
class JointPart;
class PlonkoState;
class DataManager;

class PlonkoController : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  // The scene content it is made of, filled by PlonkoBuilder.
  PlonkoRig rig;
  float idleCountDown = 2;
  float speakInterval = 4.5f;
  // The belly bursts on the sweet that would grow the torso to this x-scale: five
  // sweets grow it, the sixth bursts it.
  float bellyThreshold = 1.55f;
  DataManager* dataManager = nullptr;
  Engine::Ref<ParticleEffectManager> _particleEffectManager;
  float speakCountDownTime = 0;
  bool jointing = true;
  bool instantDie = false;
  std::map<std::type_index, std::unique_ptr<PlonkoState>> stateDic;
  Engine::Ref<SimpleAudioManager> AudioManager;

  Event<> OnPlonkoDie;
  Event<> OnPlonkoReincarnate;
  Event<BodyPart*, DamageType> OnGetDamage;

  float IdleCountDownTime = 0;
  Engine::Coroutine SpeakCoroutine;
  std::deque<std::shared_ptr<Engine::AudioClip>> AudioIdleQueue, AudioWailQueue, AudioYellingQueue;

  bool IsBeingElectrocuted = false;
  bool HangUp = false;
  int32_t DeadlyChristmasGiftHitCount = 0;
  int32_t DeadlyChrsitmasGiftTeddyCount = 0;
  float smokeInterval = 0.1f;
  float lastSmokeEmitTime = 0;
  float flashFrequency = 40;
  Engine::Ref<Engine::GameObject> goldPlonko;
  Engine::Tween _antParticleEffect_1, _antParticleEffect_2, _antParticleEffect_3;
  Engine::Tween plonkoAntRotateTween, plonkoAntMoveTween, plonkoAntScareTween;
  Engine::Sequence seq;
  bool IsConvertingTeddy = false;

  void Inject(Engine::Container& c) override;

  PlonkoEmotionController* Emotion() const;
  void SetEmotion(PlonkoEmotionController* e);
  DragPlonko* Dragger() const;
  // A finger is dragging the character.
  bool Drag() const;
  PlonkoRope* Ropes() const;
  // Head, torso, right foot, left foot, left hand, right hand.
  const std::vector<Engine::Ref<BodyPart>>& Parts() const { return rig.parts; }
  bool InstantDie() const { return instantDie; }
  // Dead since the last death, until revival or recycling.
  bool IsDead() const { return _dead; }
  // The pieces of type Head and Body (also before the controller wakes); null without.
  BodyPart* Head() const;
  BodyPart* Torso() const;
  PlonkoBody* Body() const;
  PlonkoState* CurrentState() const { return _currentState; }
  class JointPart* JointPart() const;

  // The state of that kind, or null before the first update.
  template <class T>
  T* GetState() const {
    auto it = stateDic.find(typeid(T));
    return it == stateDic.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  bool SetState() {
    auto it = stateDic.find(typeid(T));
    if (it == stateDic.end()) {
      Engine::Debug::LogWarning("Unavailable State");
      return false;
    }
    _currentState = it->second.get();
    return true;
  }
  template <class T>
  bool IsInState() const {
    return _currentState && GetState<T>() == _currentState;
  }

  bool CheckPlonkoDie() const;
  void GetDamage(BodyPart* part, DamageType type);
  void Die(DamageType damageType);
  void Reincarnate();
  void Recycle(Engine::Vector2 des, float after);
  void Teleport(Engine::Vector2 teleportPos);
  void ChangeBodySkin(const std::string& id);
  void SeperateAll();
  void LinkAll();
  void ResetPlonkoToNormalState();
  void ResetScale(float duration);
  void ResetPositionConstrain();
  BodyPart* GetBodyPart(Thumperoo::BodyPartType partType) const;
  void SpawnGoldPlonko();
  void DisableGoldPlonko();
  void OnPlonkoCollideWall(const Engine::Collision2D& collision);

  void SetBuoyancyEffect(bool isActive);

  // The effect operations items call, each family's in its own file beside this one
  // (PlonkoEffects<Family>.cpp); the items decide when, these decide what happens to
  // the body. An item family that needs a new one adds it there.
  // Electric (PlonkoEffectsElectric.cpp):
  void StopElectrocution(bool stopSFX);
  // Damage ticks are limited per piece, so items may call this every physics step.
  void ElectrocutePlonko(int damagePerTick, DamageType damageType, float damageInterval, float duration,
                         float strength, int vibrato);
  // A later shock replaces the timer of an earlier one, so the earlier cannot end it.
  void ElectrocutePlonkoForSeconds(float shockDuration, bool linger, int damagePerTick, DamageType damageType,
                                   float damageInterval, float duration, float strength, int vibrato);
  // The twitching after-effect, without damage.
  void LingerElectrocution(float duration, float strength, int vibrato);
  void PlayLingerRoutine(float lingerDuration);
  // Creatures (PlonkoEffectsAnts.cpp):
  void DisableBeeStings();
  void StopAntParticles();
  void StopAntTweens();
  void PlayAntParticles();
  void AntScarePlonko(Engine::Vector3 antScarePos);
  void AntBringPlonkoToHive(Engine::Vector3 antHive, std::function<void()> onHive = nullptr);
  // Acid (PlonkoEffectsAcid.cpp):
  void TakeAcid(float duration, float scaleUpValue, float scaleDownValue);
  // Sweets (PlonkoEffectsEating.cpp):
  void OpenMouthForEating();
  // The sweet flies into the mouth and is swallowed: the belly grows by 0.1 of the
  // torso's scale, or bursts when that would reach bellyThreshold. A sweet taken away
  // before it is swallowed feeds nothing; a torn-open belly takes no more.
  void EatCandy(IEdible* candy);
  // The deadly gift (PlonkoEffectsTeddy.cpp): the wait before the character comes back
  // runs on the tween clock, which the character's own deactivation cannot stop.
  void ConvertToTeddy(float time);
  // Soccer (PlonkoEffectsSoccer.cpp):
  void SaveGoal(Engine::Vector2 predictPosition, std::function<void()> OnSaveCompleted = nullptr);
  void StopSaveGoal();
  // The dragon (PlonkoEffectsDragon.cpp):
  void EquipKnightWeapons(bool isActive);
  void TakeDamageForAllPart(int damage);
  // Machines and spells that hold the character (PlonkoEffectsPinning.cpp):
  void StopMoving();
  void StartMoving();
  void StopDragging();
  void StartDragging();

  // The voice queues: the next clip of a shuffled round of the pool (refilled with a
  // new shuffle when a round is used up); null for an empty pool.
  std::shared_ptr<Engine::AudioClip> NextIdleClip() { return NextClip(AudioIdleQueue, rig.audioIdle); }
  std::shared_ptr<Engine::AudioClip> NextWailClip() { return NextClip(AudioWailQueue, rig.audioWail); }
  std::shared_ptr<Engine::AudioClip> NextYellingClip() { return NextClip(AudioYellingQueue, rig.audioYelling); }
  static std::shared_ptr<Engine::AudioClip> NextClip(std::deque<std::shared_ptr<Engine::AudioClip>>& queue,
                                                     const std::vector<std::shared_ptr<Engine::AudioClip>>& pool);
  static std::deque<std::shared_ptr<Engine::AudioClip>> Shuffled(
      const std::vector<std::shared_ptr<Engine::AudioClip>>& pool);
  // A clip through the audio service, at full or the given volume.
  void Play(const std::shared_ptr<Engine::AudioClip>& clip, float volume = 1);
  // Starts a voice line as the one being spoken.
  void StartSpeaking(Engine::Routine routine);
  void DrawSpeakCountDown();

  PlonkoController();
  ~PlonkoController() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  Engine::Routine SpawnGoldAfter(float seconds);
  Engine::Routine ShockTimer(float shockDuration, bool linger);
  Engine::Routine LingerRoutine(float lingerDuration);
  Engine::Routine LingerEnd(float duration);
  Engine::Coroutine _shockTimer, _linger, _lingerEnd;
  Engine::Tween _teddyReturn;
  // The belly's growth under way and the scale it grows to, so sweets swallowed in
  // quick succession each add their share.
  Engine::Tween _bellyTween;
  float _bellyTo = 0;
  Engine::Ref<Engine::GameObject> _teddy;
  Engine::Ref<BodyPart> _head;
  Engine::Ref<PlonkoBody> _body;
  Engine::Ref<class JointPart> _jointPart;
  PlonkoState* _currentState = nullptr;
  // Set by a death, cleared by revival and recycling: a hit on a body that is already
  // dead is not a new death, so it cannot rewrite how the character died.
  bool _dead = false;
};

}  // namespace Thumperoo
