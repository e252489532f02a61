#pragma once
// The voodoo doll: a cloth doll put in the room with the character. A paper talisman
// flies onto the character and binds it, healed, in front of the doll: its torso, head
// and hands are held by target joints. Then the doll torments it:
//   - a finger dragging the doll's head or a hand pulls the character's matching piece
//     after it; let go, the piece takes a hit and the character jolts;
//   - needles handed out one at a time beside the doll are stabbed into its head, hands
//     or body, and each stab hurts the matching piece (a head or body stab may be
//     critical); the last needle of a life goes to the heart and kills.
// A stab that would kill opens the screen's kill panel (an X-ray of the heart or the
// brain) instead, and the character dies as the panel ends. After any death the doll
// fades away and comes back by itself. The doll's hands are crossed over the character's:
// the doll's left hand (on the right of the screen) drives the character's right hand.
//
// The doll takes the room over: choosing another item leaves it where it is; the items
// that clear special objects (StuffManager::RemoveSpecialStuffs), the bin and the revival
// take it away, and taking it away lets the character go.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class GameObject;
class Material;
class ParticleSystem;
class TargetJoint2D;
}  // namespace Engine

namespace Thumperoo {

class BodyPart;
class VodooDollMask;
class VodooNeedle;

// The doll's regions.
enum class VodooPart : int32_t { Head = 0, LeftHand = 1, RightHand = 2, Body = 3 };
const char* ToString(VodooPart part);

class VodooDoll : public Stuff {
 public:
  // Shared by every region and the doll: a limb drag or a hurt is under way, and no
  // other limb drag can start.
  static inline bool isDragging = false;

  int32_t maxNeedle = 10;
  int32_t damagePercent = 10;
  int32_t damage = 60;
  int32_t critDamage = 3000;
  // "_fade" of the doll's pictures and of the talisman (0 gone, 1 shown).
  std::shared_ptr<Engine::Material> material, talismanMaterial;
  Engine::Ref<Engine::ParticleSystem> idleParticle;
  // From the doll: where the character's torso and head are held, and where a dead
  // torso is let down to.
  Engine::Vector3 plonkoPosition;
  Engine::Vector2 targetPointHead;
  Engine::Vector2 targetAfterPlonkoDead;
  // The same in the room, from where the doll stands now.
  Engine::Vector2 HoldPoint() const;
  Engine::Vector2 HeadPoint() const;
  Engine::Vector2 DeadPoint() const;
  // Moved by limb drags; the dragged piece's joint aims at it.
  Engine::Ref<Engine::Transform> dragTarget;
  Engine::Template needlePrefab;
  Engine::Ref<Engine::Transform> spawnNeedlePosition;
  Engine::Ref<Engine::ParticleSystem> deadEffect;
  Engine::Ref<Engine::Transform> talisman, talismanStartPos;
  std::shared_ptr<Engine::AudioClip> dragPlonkoClip, dollAppearClip, plonkoFlyClip, dollDisappearClip, dollFuluClip;
  std::vector<std::shared_ptr<Engine::AudioClip>> dollNeedleClips;
  // The bound pieces: the doll's hands drive the character's other hands.
  Engine::Ref<BodyPart> plonkoLeftHand, plonkoRightHand, plonkoHead, plonkoBody;
  Engine::Ref<Engine::TargetJoint2D> rightJoint, leftJoint, headJoint, bodyJoint;
  VodooPart currentPart = VodooPart::Head;
  bool isDragPlonko = false;
  bool hasActiveNeedle = false;
  int32_t currentNeedle = 0;
  bool hasDeadByNeedle = false;
  bool isDead = false;
  bool isReady = false;
  std::vector<Engine::Ref<VodooNeedle>> needles;
  std::vector<Engine::Ref<VodooDollMask>> dollMasks;
  Engine::Tween moveTalismanTween, fadeVodooTween;
  // Timings: the talisman's flight, the doll's fade in (after its delay), the wait
  // before the first needle and between needles, the death's fade (after its delay) and
  // the wait before the doll comes back.
  float talismanFlight = 1, fadeInDelay = 1, fadeInDuration = 2, firstNeedleDelay = 2, needleDelay = 1,
        fadeOutDelay = 1, fadeOutDuration = 4, rebirthDelay = 5;

  bool IsSpecial() const override { return true; }

  // A needle's stab has landed on `part`.
  void NeedleEndAttack(VodooPart part);
  // A limb drag starts (true) or ends (false).
  void SetTargetPosition(VodooPart part, bool isActive);
  void PlayDragPlonkoSound();
  // Called by the kill panel as it ends: the blow that kills.
  void EndPlayAnimAfterPlonkoDead();
  // A needle ready to be taken: an idle one of `needles`, or a new one.
  VodooNeedle* GenerateNeedle();
  Engine::TargetJoint2D* CreateTargetJoint(BodyPart* part);
  void RemoveTargetJoint();
  void Reset();
  void CheckHealth();

  // The character's piece a region drives, and the joint that holds it.
  BodyPart* MappedPart(VodooPart part) const;
  Engine::TargetJoint2D* MappedJoint(VodooPart part) const;
  // Needles stuck into the doll now.
  int StuckNeedles() const;
  // The kill panel runs for this doll.
  bool KillPending() const { return _killPending; }
  int PanelsOpened() const { return _panelsOpened; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  Engine::Routine Talisman();
  Engine::Routine NeedleSupply();
  Engine::Routine Rebirth();
  Engine::Routine PlayPlonkoAnim(float delay, Engine::Ref<BodyPart> part);
  void StartTalisman();
  void FadeDoll(float from, float to, float delay, float duration, bool talismanToo,
                const std::shared_ptr<Engine::AudioClip>& atStart, void (VodooDoll::*onComplete)());
  void FadeInDone();
  void FadeOutDone();
  void SetFade(float value, bool talismanToo);
  void RestoreDrag(BodyPart* part);
  Engine::Coroutine _talismanRoutine, _supplyRoutine, _rebirthRoutine;
  // The angular drag each bound piece had before it was bound, to give it back.
  std::vector<std::pair<Engine::Ref<BodyPart>, float>> _savedDrag;
  bool _killPending = false;
  int _panelsOpened = 0;
};

class VodooDollHandler : public StuffHandler {
 public:
  Engine::Template vodooDollPrefab;
  Engine::Ref<VodooDoll> vodooDoll;
  // Where the doll stands.
  Engine::Vector3 spawnPos;

  static void SetUp(VodooDollHandler& h, const ItemRow& row);

  void Activate() override;

 protected:
  void Start() override;
};

}  // namespace Thumperoo
