/*
 * Runs the doll's life as a chain of coroutines and tweens. Talisman binds the character with
 * target joints, the fade in leads to NeedleSupply, and each stab comes back through
 * NeedleEndAttack, which clears hasActiveNeedle and so lets the next needle out. Update watches
 * for the character's death from whatever cause; CheckHealth then releases the pieces, fades the
 * doll out and leads through Rebirth to Talisman again. Reset and RemoveTargetJoint undo a binding
 * for both death and disabling, so whatever binding changes on the character has to be given back
 * there.
 */
#include "game/items/magic/VodooDoll.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/DragPlonko.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoEmotion.h"
#include "game/frame/Report.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/framework/ItemPanel.h"
#include "game/items/framework/StuffManager.h"
#include "game/items/magic/DarkSpell.h"
#include "game/items/magic/VodooDollRegions.h"
#include "game/items/magic/VodooNeedle.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// The binding joints' hold.
constexpr float kJointForce = 50000, kJointDamping = 10, kJointFrequency = 3;
// Takes the place of a piece's own angular drag while it is bound; CreateTargetJoint saves the old
// value first.
constexpr float kBoundAngularDrag = 70;
// How long a dead torso is let down before its joint goes.
constexpr float kDeadLetDown = 1;
constexpr float kHurtLength = 1;
constexpr float kReleaseHurtDelay = 0.5f;
}  // namespace

const char* ToString(VodooPart part) {
  switch (part) {
    case VodooPart::Head: return "Head";
    case VodooPart::LeftHand: return "LeftHand";
    case VodooPart::RightHand: return "RightHand";
    case VodooPart::Body: return "Body";
  }
  // Reached only by a value outside the enum, such as one cast from a bad number.
  return "Body";
}

void VodooDoll::Awake() {
  Stuff::Awake();
  dollMasks.clear();
  for (VodooDollMask* m : GetComponentsInChildren<VodooDollMask>(true)) dollMasks.emplace_back(m);
}

// Starts a fresh life: counters cleared, doll invisible, character no longer dragged and its
// pieces recovered, and only then the talisman sent. hasDeadByNeedle is not cleared here but in
// NeedleSupply, before the first needle.
void VodooDoll::OnEnable() {
  currentNeedle = 0;
  isDead = false;
  _killPending = false;
  _panelsOpened = 0;
  SetFade(0, false);
  PlonkoController* p = plonko.Get();
  if (p) {
    plonkoBody = p->Torso();
    if (DragPlonko* d = p->Dragger()) d->RemoveDragPart(plonkoBody.Get());
    p->StopDragging();
  }
  // The flag is static and outlives any single doll, so a value left by an earlier one would block
  // limb drags.
  isDragging = false;
  if (p)
    for (auto& part : p->Parts())
      if (BodyPart* b = part.Get()) b->Recover();
  StartTalisman();
  if (StuffManager* registry = StuffManager::Instance.Get()) registry->RemoveAllStuffs(this, true);
  Stuff::OnEnable();
}

// The routines and tweens stop before Reset, so that none of them can bind the character or hand
// out a needle after it has been let go. Dragging is given back to the character last.
void VodooDoll::OnDisable() {
  if (_rebirthRoutine.IsRunning()) StopCoroutine(_rebirthRoutine);
  if (_talismanRoutine.IsRunning()) StopCoroutine(_talismanRoutine);
  if (_supplyRoutine.IsRunning()) StopCoroutine(_supplyRoutine);
  isReady = false;
  moveTalismanTween.Kill();
  fadeVodooTween.Kill();
  Reset();
  if (PlonkoController* p = plonko.Get()) {
    if (DarkSpell* spell = p->GetComponent<DarkSpell>()) {
      spell->StopAnim();
      spell->ResetBodyType();
    }
    // The talisman hangs on the character and is not hidden along with the doll, so its material
    // is faded out by hand.
    if (talismanMaterial) talismanMaterial->SetFloat("_fade", 0);
    p->StartDragging();
  }
  Stuff::OnDisable();
}

void VodooDoll::OnDestroy() {
  // Loose needles are objects of their own, and the talisman rides the character: they
  // go with the doll that made them.
  for (auto& ref : needles)
    if (VodooNeedle* n = ref.Get()) Object::Destroy(n->gameObject());
  needles.clear();
  // A talisman still under the doll goes with the doll's own hierarchy and needs no separate
  // destruction.
  if (Transform* t = talisman.Get(); t && !t->IsChildOf(transform())) Object::Destroy(t->gameObject());
}

Vector2 VodooDoll::HoldPoint() const {
  Vector3 at = transform()->Position();
  return {at.x + plonkoPosition.x, at.y + plonkoPosition.y};
}
Vector2 VodooDoll::HeadPoint() const { return Vector2(transform()->Position()) + targetPointHead; }
Vector2 VodooDoll::DeadPoint() const { return Vector2(transform()->Position()) + targetAfterPlonkoDead; }

void VodooDoll::SetFade(float value, bool talismanToo) {
  if (material) material->SetFloat("_fade", value);
  if (talismanToo && talismanMaterial) talismanMaterial->SetFloat("_fade", value);
}

void VodooDoll::StartTalisman() {
  if (_talismanRoutine.IsRunning()) StopCoroutine(_talismanRoutine);
  _talismanRoutine = StartCoroutine(Talisman());
}

// Flies the talisman over, then binds the pieces. The character is looked up again after each
// wait, since it may have gone meanwhile.
Routine VodooDoll::Talisman() {
  co_await WaitUntil([this] {
    PlonkoController* p = plonko.Get();
    return p && p->Body();
  });
  PlonkoController* p = plonko.Get();
  BodyPart* body = p->Torso();
  plonkoBody = body;
  if (audioManager && plonkoFlyClip) audioManager->PlayerAudio(plonkoFlyClip);
  if (Transform* t = talisman.Get()) {
    if (Transform* from = talismanStartPos.Get()) t->SetPosition(from->Position());
    // The talisman keeps its place in the room while changing parent, then moves to local zero: it
    // lands on the torso even if the torso moves during the flight.
    t->SetParent(body->transform(), true);
    if (talismanMaterial) talismanMaterial->SetFloat("_fade", 1);
    moveTalismanTween.Kill();
    moveTalismanTween = Tweens::MoveLocal(t, {0, 0, 0}, talismanFlight).WithEase(Ease::Linear);
  }
  co_await Wait(talismanFlight);
  p = plonko.Get();
  if (!p) co_return;
  // Bound: the torso held before the doll, the head above it, the hands where they are.
  if (audioManager && dollFuluClip) audioManager->PlayerAudio(dollFuluClip);
  // Any earlier binding is undone first. Otherwise CreateTargetJoint would save the bound drag of
  // 70 as the piece's own, and a later release would leave the piece stiff.
  RemoveTargetJoint();
  body = p->Torso();
  plonkoBody = body;
  bodyJoint = CreateTargetJoint(body);
  if (TargetJoint2D* j = bodyJoint.Get()) j->SetTarget(HoldPoint());
  plonkoLeftHand = p->GetBodyPart(BodyPartType::RightHand);
  plonkoRightHand = p->GetBodyPart(BodyPartType::LeftHand);
  plonkoHead = p->Head();
  leftJoint = CreateTargetJoint(plonkoLeftHand.Get());
  rightJoint = CreateTargetJoint(plonkoRightHand.Get());
  headJoint = CreateTargetJoint(plonkoHead.Get());
  if (TargetJoint2D* j = headJoint.Get()) j->SetTarget(HeadPoint());
  if (PlonkoEmotionController* e = p->Emotion()) e->PlaySadEmotion();
  if (ParticleSystem* idle = idleParticle.Get()) {
    idle->gameObject()->SetActive(true);
    idle->Play();
  }
  isReady = true;
  FadeDoll(0, 1, fadeInDelay, fadeInDuration, false, dollAppearClip, &VodooDoll::FadeInDone);
}

void VodooDoll::FadeDoll(float from, float to, float delay, float duration, bool talismanToo,
                         const std::shared_ptr<AudioClip>& atStart, void (VodooDoll::*onComplete)()) {
  // Both fades write the same "_fade", so a running one is stopped before the next starts.
  fadeVodooTween.Kill();
  Ref<VodooDoll> self = this;
  // The tween's getter and setter run after this call has returned, so the current value lives on
  // the heap and is shared by both.
  auto value = std::make_shared<float>(from);
  // The starting value is applied at once and holds through the delay. At death the doll stays at
  // 1 for 1 s, then falls to 0 over 4 s.
  SetFade(from, talismanToo);
  fadeVodooTween = Tweens::Value<float>([value] { return *value; },
                                        [self, value, talismanToo](float v) {
                                          *value = v;
                                          if (VodooDoll* d = self.Get()) d->SetFade(v, talismanToo);
                                        },
                                        to, duration, this)
                       .WithDelay(delay)
                       .WithEase(Ease::Linear)
                       .OnStart([self, atStart] {
                         VodooDoll* d = self.Get();
                         if (d && d->audioManager && atStart) d->audioManager->PlayerAudio(atStart);
                       })
                       .OnComplete([self, onComplete] {
                         // The next stage begins only on a doll that still exists and is enabled.
                         if (VodooDoll* d = self.Get(); d && d->IsActiveAndEnabled()) (d->*onComplete)();
                       });
}

// With the default timings the first needle comes 6 s after binding: 1 s delay, 2 s fade, 2 s
// firstNeedleDelay and 1 s needleDelay.
void VodooDoll::FadeInDone() {
  if (_supplyRoutine.IsRunning()) StopCoroutine(_supplyRoutine);
  _supplyRoutine = StartCoroutine(NeedleSupply());
}

// Hands out one needle at a time, up to maxNeedle in a life. The wait ends when NeedleEndAttack or
// Reset clears hasActiveNeedle.
Routine VodooDoll::NeedleSupply() {
  co_await Wait(firstNeedleDelay);
  hasDeadByNeedle = false;
  while (currentNeedle < maxNeedle) {
    co_await WaitWhile([this] { return hasActiveNeedle; });
    co_await Wait(needleDelay);
    // If no needle can be made the supply ends, and is not tried again until the next fade in.
    if (!GenerateNeedle()) co_return;
    hasActiveNeedle = true;
    ++currentNeedle;
    // Set as the last needle is handed out, not when it lands. With maxNeedle 10, the count
    // reaches 10 here and the stab that follows is the fatal one.
    if (currentNeedle >= maxNeedle) hasDeadByNeedle = true;
  }
}

// Reuses the first switched-off needle, such as those Reset put away, and builds a new one only
// when all are in use. Returns null if the template is missing or yields no VodooNeedle.
VodooNeedle* VodooDoll::GenerateNeedle() {
  VodooNeedle* needle = nullptr;
  for (auto& ref : needles)
    if (VodooNeedle* n = ref.Get(); n && !n->gameObject()->ActiveSelf()) {
      needle = n;
      break;
    }
  if (!needle) {
    if (!needlePrefab) return nullptr;
    GameObject* g = nullptr;
    {
      ObjectBuildScope scope;
      g = needlePrefab.GetFactory()();
      // A new needle is switched off until the end of the method, so it has its doll and its place
      // before it goes live.
      if (g) g->SetActive(false);
    }
    needle = g ? g->GetComponent<VodooNeedle>() : nullptr;
    if (!needle) {
      if (g) Object::Destroy(g);
      return nullptr;
    }
    needles.emplace_back(needle);
  }
  needle->doll = this;
  Transform* t = needle->transform();
  // The needle is freed from any parent, so it does not move with what it last hung on.
  t->SetParent(nullptr, true);
  Vector3 at = spawnNeedlePosition ? spawnNeedlePosition->Position() : transform()->Position();
  t->SetPosition({at.x, at.y, at.z});
  needle->gameObject()->SetActive(true);
  return needle;
}

// The hands were already crossed when Talisman filled these fields, so no swap is made here:
// LeftHand yields the character's right hand. Before the first binding the head and hands are
// null.
BodyPart* VodooDoll::MappedPart(VodooPart part) const {
  switch (part) {
    case VodooPart::Head: return plonkoHead.Get();
    case VodooPart::LeftHand: return plonkoLeftHand.Get();
    case VodooPart::RightHand: return plonkoRightHand.Get();
    case VodooPart::Body: return plonkoBody.Get();
  }
  return nullptr;
}

TargetJoint2D* VodooDoll::MappedJoint(VodooPart part) const {
  switch (part) {
    case VodooPart::Head: return headJoint.Get();
    case VodooPart::LeftHand: return leftJoint.Get();
    case VodooPart::RightHand: return rightJoint.Get();
    case VodooPart::Body: return bodyJoint.Get();
  }
  return nullptr;
}

// Settles one stab: picks the piece and the damage, then either deals the blow or leaves it to the
// kill panel. hasActiveNeedle is cleared before the early return, so the supply goes on even while
// a kill is pending.
void VodooDoll::NeedleEndAttack(VodooPart part) {
  if (audioManager && !dollNeedleClips.empty())
    audioManager->PlayerAudio(dollNeedleClips[static_cast<size_t>(Random::Range(0, static_cast<int>(dollNeedleClips.size())))]);
  hasActiveNeedle = false;
  // With damagePercent 10, rolls of 0 to 9 out of 0 to 99 are critical.
  const bool critical = Random::Range(0, 100) < damagePercent;
  // The kill panel is already on its way for this life: the heart needs no second blow.
  if (_killPending) return;
  BodyPart* target = nullptr;
  bool heart = true;
  int hit = damage;
  // For the last needle the stabbed region no longer matters: even a stab into a hand strikes the
  // torso with critDamage and shows the heart.
  if (hasDeadByNeedle) {
    hit = critDamage;
    target = plonkoBody.Get();
  } else {
    hit = critical ? critDamage : damage;
    switch (part) {
      case VodooPart::Head:
        target = plonkoHead.Get();
        heart = false;
        break;
      case VodooPart::Body: target = plonkoBody.Get(); break;
      case VodooPart::LeftHand:
      case VodooPart::RightHand:
        // A hand takes the plain damage, critical or not, and never opens the panel.
        if (BodyPart* hand = MappedPart(part)) hand->GetDamage(damage, DamageType::ByVodooDoll);
        break;
    }
  }
  if (target) {
    // The blow is tested before it is dealt. With 60 damage, a piece at 60 HP gives 0 and goes to
    // the panel, while one at 61 keeps 1 and is hit directly.
    if (target->CurHP() - hit <= 0) {
      // The panel deals the blow as it ends; without a screen to show it, it lands now.
      IItemPanelHost* screen = IItemPanelHost::Host();
      if (screen && screen->ShowVodooUI(this, heart)) {
        // Holds back the damage of further stabs until the panel's end or Reset clears it.
        _killPending = true;
        ++_panelsOpened;
      } else {
        target->GetDamage(hit, DamageType::ByVodooDoll);
      }
    } else {
      target->GetDamage(hit, DamageType::ByVodooDoll);
    }
  }
  // The damage is already settled above, so no piece is passed and this only jolts the character.
  StartCoroutine(PlayPlonkoAnim(0, {}));
}

// Jolts the character after `delay`, first hitting `part` if one is given. isDragging stays set
// for the length of the jolt, which after a limb release means from 0.5 s to 1.5 s.
Routine VodooDoll::PlayPlonkoAnim(float delay, Ref<BodyPart> part) {
  if (delay > 0) co_await Wait(delay);
  // The character may have died during the delay, and a dead one takes no further hit.
  if (isDead) co_return;
  if (BodyPart* b = part.Get()) {
    b->GetDamage(damage, DamageType::ByVodooDoll);
    if (PlonkoController* p = plonko.Get())
      if (PlonkoEmotionController* e = p->Emotion()) e->PlaySadEmotion();
  }
  if (isDead) co_return;
  isDragging = true;
  if (PlonkoController* p = plonko.Get())
    if (DarkSpell* spell = DarkSpell::Of(p)) spell->PlayHurtAnim();
  co_await Wait(kHurtLength);
  isDragging = false;
}

// The target joint and the piece's own joint get opposite flags, so a drag hands the piece from
// one to the other and a release hands it back. The body has no such switch; its joint keeps its
// fixed target.
void VodooDoll::SetTargetPosition(VodooPart part, bool isActive) {
  currentPart = part;
  if (part != VodooPart::Body) {
    BodyPart* piece = MappedPart(part);
    TargetJoint2D* joint = MappedJoint(part);
    // The drag target is put on the piece before the joint is enabled, or the piece would be
    // yanked to where the last drag ended.
    if (Transform* t = dragTarget.Get(); t && piece) t->SetPosition(piece->transform()->Position());
    PlonkoController* p = plonko.Get();
    if (joint && p)
      if (class JointPart* jp = p->JointPart()) jp->SwitchBodyJoint(joint, !isActive);
    if (joint) joint->SetEnabled(isActive);
  }
  isDragPlonko = isActive;
  if (!isActive) {
    // Letting go of the body passes an empty piece: the character jolts but takes no damage.
    Ref<BodyPart> hurt = part == VodooPart::Body ? Ref<BodyPart>() : Ref<BodyPart>(MappedPart(part));
    StartCoroutine(PlayPlonkoAnim(kReleaseHurtDelay, hurt));
  }
}

void VodooDoll::PlayDragPlonkoSound() {
  if (audioManager && dragPlonkoClip) audioManager->PlayerAudio(dragPlonkoClip);
}

// The blow falls on the torso with critDamage whichever picture was shown, so a brain kill also
// ends here and not on the head.
void VodooDoll::EndPlayAnimAfterPlonkoDead() {
  _killPending = false;
  if (BodyPart* body = plonkoBody.Get()) body->GetDamage(critDamage, DamageType::ByVodooDoll);
}

// Ties a piece to a point in the room, at first its own position, so it is not pulled anywhere
// until a caller moves the target. A null part gives a null joint.
TargetJoint2D* VodooDoll::CreateTargetJoint(BodyPart* part) {
  if (!part) return nullptr;
  Rigidbody2D* rb = part->RgBody2D();
  if (rb) {
    _savedDrag.emplace_back(part, rb->AngularDrag());
    rb->SetAngularDrag(kBoundAngularDrag);
  }
  auto* j = part->gameObject()->AddComponent<TargetJoint2D>();
  j->SetMaxForce(kJointForce);
  j->SetDampingRatio(kJointDamping);
  j->SetFrequency(kJointFrequency);
  j->SetAnchor({0, 0});
  // With automatic targets off, the joint keeps the target it is given here and by later calls.
  j->SetAutoConfigureTarget(false);
  Vector3 at = part->transform()->Position();
  j->SetTarget({at.x, at.y});
  j->SetEnabled(true);
  return j;
}

// Puts back only the piece's own joint; the angular drag is given back in RemoveTargetJoint.
void VodooDoll::RestoreDrag(BodyPart* part) {
  if (!part) return;
  // The piece hangs on its own weld again, whatever a drag left it on.
  if (PlonkoController* p = plonko.Get())
    if (class JointPart* jp = p->JointPart()) jp->SwitchBodyJoint(part, true);
}

// Undoes Talisman's binding. It may run again without a new binding: the saved drags and joint
// references are emptied, so there is nothing left to give back or destroy.
void VodooDoll::RemoveTargetJoint() {
  if (!plonkoBody) return;
  // Each bound piece turns as freely as it did before it was bound.
  for (auto& [part, drag] : _savedDrag)
    if (BodyPart* b = part.Get())
      if (Rigidbody2D* rb = b->RgBody2D()) rb->SetAngularDrag(drag);
  _savedDrag.clear();
  for (auto* joint : {&headJoint, &leftJoint, &rightJoint}) {
    if (TargetJoint2D* j = joint->Get()) Object::Destroy(j);
    joint->Reset();
  }
  RestoreDrag(plonkoHead.Get());
  RestoreDrag(plonkoLeftHand.Get());
  RestoreDrag(plonkoRightHand.Get());
  isDragPlonko = false;
  if (TargetJoint2D* j = bodyJoint.Get()) {
    PlonkoController* p = plonko.Get();
    if (p && p->CheckPlonkoDie()) {
      // A dead torso is led to the low point for 1 s before its joint goes, while a living one is
      // let go at once.
      j->SetTarget(DeadPoint());
      Object::Destroy(j, kDeadLetDown);
    } else {
      Object::Destroy(j);
    }
  }
  // The reference is dropped even while the old joint still lowers the torso, so that joint is no
  // longer reached through bodyJoint.
  bodyJoint.Reset();
}

// Returns the doll to its unbound state, on disabling and on death. Needles are switched off and
// kept, which is what lets GenerateNeedle use them again in the next life.
void VodooDoll::Reset() {
  hasActiveNeedle = false;
  isDragging = false;
  currentNeedle = 0;
  _killPending = false;
  RemoveTargetJoint();
  for (auto& ref : needles)
    if (VodooNeedle* n = ref.Get()) n->gameObject()->SetActive(false);
  for (auto& ref : dollMasks)
    if (VodooDollMask* m = ref.Get()) m->InitMask();
  if (ParticleSystem* idle = idleParticle.Get()) idle->gameObject()->SetActive(false);
}

// Counts needles that are both finished and active; those put away for reuse do not count.
int VodooDoll::StuckNeedles() const {
  int n = 0;
  for (auto& ref : needles)
    if (VodooNeedle* needle = ref.Get(); needle && needle->gameObject()->ActiveInHierarchy() && needle->isFinish) ++n;
  return n;
}

void VodooDoll::Update() {
  if (isDead) return;
  CheckHealth();
  // CheckHealth may have just ended this life and removed the joints, so the flag is tested again
  // before a drag is followed.
  if (isDead) return;
  if (isDragPlonko && currentPart != VodooPart::Body)
    if (TargetJoint2D* j = MappedJoint(currentPart))
      if (Transform* t = dragTarget.Get()) j->SetTarget(Vector2(t->Position()));
}

void VodooDoll::CheckHealth() {
  PlonkoController* p = plonko.Get();
  if (!p || isDead || !p->CheckPlonkoDie()) return;
  // Set first and cleared only in Rebirth, or on enabling, so one death is handled once although
  // Update runs every frame.
  isDead = true;
  if (ParticleSystem* fx = deadEffect.Get()) {
    if (BodyPart* body = plonkoBody.Get()) fx->transform()->SetPosition(body->transform()->Position());
    fx->Play();
  }
  Reset();
  // Reset has just cleared hasActiveNeedle and the count, so a supply left running would start
  // handing out needles for a dead character.
  if (_supplyRoutine.IsRunning()) StopCoroutine(_supplyRoutine);
  // A binding still on its way would tie the dead body after this death let it go.
  if (_talismanRoutine.IsRunning()) StopCoroutine(_talismanRoutine);
  moveTalismanTween.Kill();
  FadeDoll(1, 0, fadeOutDelay, fadeOutDuration, true, dollDisappearClip, &VodooDoll::FadeOutDone);
}

void VodooDoll::FadeOutDone() {
  if (_rebirthRoutine.IsRunning()) StopCoroutine(_rebirthRoutine);
  _rebirthRoutine = StartCoroutine(Rebirth());
}

// With the default timings the talisman sets out again no sooner than 10 s after the death: 5 s of
// fading out, then 5 s here. isDead stays true throughout, which keeps Update idle.
Routine VodooDoll::Rebirth() {
  isReady = false;
  co_await Wait(rebirthDelay);
  // Back for a living character only: binding a dead one would have it die under the
  // doll again at once, and the doll blink in and out.
  co_await WaitUntil([this] {
    PlonkoController* p = plonko.Get();
    return p && !p->CheckPlonkoDie();
  });
  isDead = false;
  StartTalisman();
}

// ---- the handler

namespace {
// Reads a point from the item's tuning. A missing key gives the fallback silently, a malformed one
// also logs an error. [0, -1.95] becomes (0, -1.95, 0), and any third number is ignored.
Vector3 PointOf(const ItemRow& row, const char* key, Vector3 fallback) {
  const auto& t = row.tuning;
  if (!t.contains(key)) return fallback;
  const auto& v = t[key];
  if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) {
    Debug::LogError("item ", row.id, ": \"", key, "\" is not a point [x, y]; the default is used");
    return fallback;
  }
  return {v[0].get<float>(), v[1].get<float>(), 0};
}
}  // namespace

void VodooDollHandler::SetUp(VodooDollHandler& h, const ItemRow& row) {
  h.vodooDollPrefab = ItemRegistry::Instance().TemplateOf(row, "template");
  h.spawnPos = PointOf(row, "at", {0, -1.95f, 0});
}

// Adds a report section that is worked out when the report asks for it. It holds a reference to
// the handler, and with no active doll gives just "out": false.
void VodooDollHandler::Start() {
  Ref<VodooDollHandler> self = this;
  GameReport::AddSection("voodoo", [self]() -> nlohmann::ordered_json {
    VodooDollHandler* h = self.Get();
    VodooDoll* d = h ? h->vodooDoll.Get() : nullptr;
    if (!d || !d->IsActiveAndEnabled()) return {{"out", false}};
    nlohmann::ordered_json j;
    j["out"] = true;
    j["ready"] = d->isReady;
    j["dead"] = d->isDead;
    j["needlesGiven"] = d->currentNeedle;
    j["needleOut"] = d->hasActiveNeedle;
    j["stuck"] = d->StuckNeedles();
    j["dragging"] = d->isDragPlonko ? ToString(d->currentPart) : "";
    j["killPanels"] = d->PanelsOpened();
    j["killPending"] = d->KillPending();
    // Free needle marks of each region, from the right and from the left.
    nlohmann::ordered_json free = nlohmann::ordered_json::object();
    for (auto& ref : d->dollMasks)
      if (VodooDollMask* m = ref.Get()) free[ToString(m->part)] = {m->FreeMarks(false), m->FreeMarks(true)};
    j["freeMarks"] = std::move(free);
    return j;
  });
}

// Brings out a doll only if none is active, so choosing the item again leaves the present one
// alone. If spawning fails, vodooDoll stays empty and the next choice tries again.
void VodooDollHandler::Activate() {
  StuffHandler::Activate();
  if (VodooDoll* d = vodooDoll.Get(); d && d->IsActiveAndEnabled()) return;
  GameObject* g = vodooDollPrefab ? Stuff::Spawn(vodooDollPrefab, spawnPos, Quaternion::identity()) : nullptr;
  VodooDoll* doll = g ? g->GetComponent<VodooDoll>() : nullptr;
  vodooDoll = doll;
  if (doll) doll->Handler = this;
}

}  // namespace Thumperoo
