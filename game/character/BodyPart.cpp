/*
 * Drives one piece of the character through damage, death and recovery. Awake records the rest
 * pose and layer and later calls lean on it: Recover restores it at once, ResetPart eases back to
 * it, and BackToSocket recomputes it relative to the moving torso. Hits lower the clamped hit
 * points, switch overlays on, and then notify the controller, whose reincarnation event brings the
 * skin back. Separate and LinkBody are opposites guarded by one flag. Tween callbacks hold a Ref
 * to the piece and check it, because a tween can outlive its target.
 */
#include "game/character/BodyPart.h"

#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoEmotion.h"
#include "game/character/PlonkoRope.h"
#include "game/frame/Utilities.h"

namespace Thumperoo {

using namespace Engine;

void BodyPart::Inject(Container& c) {
  if (!dataManager) dataManager = c.TryResolve<DataManager>();
}

// An empty reference is ignored, so optional overlays need no check by the caller. Objects already
// in the wanted state are left alone, which lets Update call this every frame.
void BodyPart::SetShown(const Ref<GameObject>& g, bool shown) {
  if (GameObject* o = g.Get(); o && o->ActiveSelf() != shown) o->SetActive(shown);
}

void BodyPart::SetCurHP(int32_t hp) { _curHP = Mathf::Clamp(hp, 0, maxHP); }

// Relies on child order: the wound must be child 0 of the skin, or damage and Recover would toggle
// some other object.
GameObject* BodyPart::Wound() const {
  SpriteRenderer* skin = currentSkin.Get();
  if (!skin || skin->transform()->ChildCount() == 0) return nullptr;
  return skin->transform()->GetChild(0)->gameObject();
}

// The pose has to be recorded before Recover runs, because Recover writes these same fields back
// to the transform.
void BodyPart::Awake() {
  rootLayer = gameObject()->Layer();
  separateLayer = LayerMask::NameToLayer("NoSelfCollision");
  rootPosition = transform()->LocalPosition();
  rootRotation = transform()->Rotation();
  startScale = transform()->LocalScale();
  if (!plonko) plonko = GetComponentInParent<PlonkoController>(true);
  Recover();
  if (dataManager) {
    std::vector<PlonkoSkin*> inBuild;
    for (auto& s : skins) inBuild.push_back(&s);
    dataManager->UpdateInBuild(inBuild);
    _currentSkinId = dataManager->GetCurrentBodySkin().value_or("");
  } else if (!skins.empty()) {
    // With no data manager the first listed skin is worn.
    _currentSkinId = skins.front().id;
  }
  ChangeSkin(_currentSkinId);
  rgBody2D = GetComponent<Rigidbody2D>();
  col2D = GetComponent<Collider2D>();
}

void BodyPart::Start() {
  _baseScale = transform()->LocalScale();
  if (PlonkoController* p = plonko.Get()) {
    // The controller subscribed to is kept apart from the public plonko field, so OnDestroy
    // removes the listener from the right one even if plonko is reassigned.
    _listenedTo = p;
    _reincarnateListener = p->OnPlonkoReincarnate.AddListener([this] { HideDieSkeleton(); });
  }
  startPos = transform()->LocalPosition();
  startRot = transform()->LocalRotation();
  ChangeSkin(_currentSkinId);
}

void BodyPart::OnDestroy() {
  if (PlonkoController* p = _listenedTo.Get()) p->OnPlonkoReincarnate.RemoveListener(_reincarnateListener);
  _listenedTo.Reset();
}

void BodyPart::Update() {
  PlonkoController* p = plonko.Get();
  // The X-ray shows for a shock to the whole character or for this piece's own shake, whichever
  // lasts longer.
  SetShown(skeleton, (p && p->IsBeingElectrocuted) || isInElectrocutionAnim);
}

void BodyPart::OnCollisionEnter2D(const Collision2D& collision) { OnBodyPartCollide.Invoke(collision); }

void BodyPart::GetDamage(int damage, DamageType damageType) {
  // Hit points stay within 0..maxHP whatever a caller passes.
  _curHP = Mathf::Clamp(_curHP - damage, 0, maxHP);
  // Integer thresholds: with maxHP 500, a gun hit of 20 at 260 leaves 240, below 250, so the wound
  // shows. Stings need a bite that leaves less than 166.
  if (Wounds(damageType) && _curHP < maxHP / 2) {
    if (GameObject* w = Wound()) SetShown(w, true);
  } else if (damageType == DamageType::InstantDie) {
    if (SpriteRenderer* skin = currentSkin.Get()) SetShown(skin->gameObject(), false);
    SetShown(dieSkeleton, true);
  } else if (damageType == DamageType::Bite && _curHP < maxHP / 3 && stings) {
    SetShown(stings, true);
  }
  // Sent last, so listeners read the reduced hit points and see the overlays already switched.
  if (PlonkoController* p = plonko.Get()) p->OnGetDamage.Invoke(this, damageType);
}

void BodyPart::TakeElectrocuteDamage(int damagePerTick, DamageType damageType, float damageInterval) {
  // Ticks closer together than the interval are dropped: with 0.5 s and a last tick at 10.0, a
  // call at 10.3 does nothing and one at 10.5 hurts. A stored time of 0 means no tick yet, so the
  // first one lands at once.
  if (Time::time - lastElectrocuteTime < damageInterval && lastElectrocuteTime > 0) return;
  lastElectrocuteTime = Time::time;
  _curHP = Mathf::Clamp(_curHP - damagePerTick, 0, maxHP);
  // Poison wounds through GetDamage but is excluded here, so poison ticks cost hit points without
  // opening the wound.
  if (damageType != DamageType::ByPoison && Wounds(damageType) && _curHP < maxHP / 2)
    if (GameObject* w = Wound()) SetShown(w, true);
  if (PlonkoController* p = plonko.Get()) p->OnGetDamage.Invoke(this, damageType);
}

void BodyPart::ElectrocuteBodyPart(float duration, float strength, int vibrato) {
  // A shake already running is left to finish; a repeated call neither restarts nor extends it.
  if (isInElectrocutionAnim) return;
  isInElectrocutionAnim = true;
  Transform* t = transform();
  Tweens::KillTarget(t, true);
  Ref<BodyPart> self(this);
  Tweens::PositionShake(t, duration, strength, vibrato, 45, false, false)
      .OnUpdate([self] {
        if (BodyPart* b = self.Get()) {
          Vector3 p = b->transform()->Position();
          // Pins the piece to the z = 0 plane if the shake moves it in depth.
          if (p.z != 0) b->transform()->SetPosition({p.x, p.y, 0});
        }
      })
      .OnComplete([self] {
        if (BodyPart* b = self.Get()) {
          // The shake moves limbs off the torso, so they are put back; head and torso stay where
          // it ended.
          if (IsLimb(b->bodyPartType)) b->BackToSocket();
          b->isInElectrocutionAnim = false;
        }
      });
}

void BodyPart::BackToSocket() {
  PlonkoController* p = plonko.Get();
  BodyPart* torso = p ? p->Body() : nullptr;
  if (!torso || torso == this) return;
  // Where the limb sits on the torso at rest, carried to where the torso is now.
  Vector3 offset = rootPosition - torso->rootPosition;
  Transform* t = torso->transform();
  // The torso's turn since rest is applied to the rest offset. With an unrotated rest pose, an
  // offset of (0, -1) and a torso now turned 90 degrees counterclockwise, the limb goes 1 unit to
  // the torso's right, at (+1, 0).
  Vector3 at = t->Position() + t->Rotation() * Quaternion::Inverse(torso->rootRotation) * offset;
  transform()->SetPosition({at.x, at.y, 0});
}

void BodyPart::StopElectrocution() {
  Tweens::KillTarget(transform(), true);
  SetShown(skeleton, false);
}

void BodyPart::ShowSkeleton() {
  if (SpriteRenderer* skin = currentSkin.Get()) SetShown(skin->gameObject(), false);
  SetShown(dieSkeleton, true);
}

// Unlike ShowSkeleton, this leaves neither skin nor death skeleton visible.
void BodyPart::HideSkin() {
  if (SpriteRenderer* skin = currentSkin.Get()) SetShown(skin->gameObject(), false);
  SetShown(dieSkeleton, false);
  SetShown(stings, false);
}

void BodyPart::HideDieSkeleton() {
  if (SpriteRenderer* skin = currentSkin.Get()) SetShown(skin->gameObject(), true);
  SetShown(dieSkeleton, false);
}

void BodyPart::EnableSting(bool flag) { SetShown(stings, flag); }

void BodyPart::Recover() {
  // Running tweens go first, otherwise they would keep writing over the pose restored below.
  Tweens::KillTarget(transform());
  if (SpriteRenderer* skin = currentSkin.Get()) {
    // The warning tint from NearlyExplodeEffect loops forever and is registered under the skin, so
    // this is what ends it before the colour is reset.
    Tweens::KillTarget(skin);
    skin->color = Color::white();
  }
  if (FixedJoint2D* j = jointBody.Get()) j->SetEnabled(true);
  transform()->SetLocalPosition(rootPosition);
  transform()->SetRotation(rootRotation);
  transform()->SetLocalScale(startScale);
  if (Rigidbody2D* rb = GetComponent<Rigidbody2D>()) {
    // Leftover motion would carry the piece away from its restored pose.
    rb->SetVelocity({0, 0});
    rb->SetAngularVelocity(0);
  }
  _curHP = maxHP;
  if (GameObject* w = Wound()) SetShown(w, false);
  SetShown(skeleton, false);
  SetShown(dieSkeleton, false);
  SetShown(stings, false);
  if (SpriteRenderer* skin = currentSkin.Get()) SetShown(skin->gameObject(), true);
  // Comes after the pose is restored, so a separated piece is rejoined in its rest position. A
  // piece still linked is unaffected.
  LinkBody();
}

void BodyPart::Separate() {
  // Makes a second call harmless: the joint is stopped once per separation.
  if (!linked) return;
  linked = false;
  if (PlonkoController* p = plonko.Get())
    if (class JointPart* jp = p->JointPart()) jp->StopJoint(this);
  // A negative layer means the name was not found, and the piece then keeps its present layer.
  if (separateLayer >= 0) gameObject()->SetLayer(separateLayer);
  if (GameObject* r = rope.Get(); r && r->ActiveSelf()) r->SetActive(false);
}

void BodyPart::LinkBody() {
  if (linked) return;
  linked = true;
  if (PlonkoController* p = plonko.Get())
    if (class JointPart* jp = p->JointPart()) jp->StartJoint(this);
  gameObject()->SetLayer(rootLayer);
  if (GameObject* r = rope.Get(); r && !r->ActiveSelf()) r->SetActive(true);
}

// All skins are hidden before one is shown, so two never overlap. The id is also passed to the
// data manager on each call, including those from Awake and Start.
void BodyPart::ChangeSkin(const std::string& id) {
  for (auto& s : skins)
    if (SpriteRenderer* r = s.renderer.Get()) SetShown(r->gameObject(), false);
  _currentSkinId = id;
  PlonkoSkin* skin = ArrayUtilities::FirstOrDefault(skins, id);
  if (skin) {
    currentSkin = skin->renderer;
    if (SpriteRenderer* r = currentSkin.Get()) SetShown(r->gameObject(), true);
  }
  if (dataManager) dataManager->SetCurrentBodySkin(id);
  // Faces and rope skins belong to the character as a whole, so the head alone updates them, not
  // every piece in turn.
  if (bodyPartType != Thumperoo::BodyPartType::Head) return;
  PlonkoController* p = plonko.Get();
  if (!p) return;
  // Each head skin carries its own faces. A skin without them keeps the faces the
  // controller had, so a refresh of the face never finds none. The new head shows its
  // face at once: switched in play, nothing else may refresh it for a long while.
  if (SpriteRenderer* r = currentSkin.Get())
    if (auto* faces = r->gameObject()->GetComponentInChildren<PlonkoEmotionController>(true)) {
      p->SetEmotion(faces);
      faces->UpdateEmotion();
    }
  if (PlonkoRope* ropes = p->Ropes()) ropes->ChangeRopeSkin(id);
}

void BodyPart::ResetStartPosition() {
  transform()->SetLocalPosition(startPos);
  transform()->SetLocalRotation(startRot);
}

void BodyPart::RunScaleRandomly(float duration, float scaleUpValue, float scaleDownValue) {
  // The upper bound is exclusive, so this draws 0 or 1: an even chance of growing or shrinking.
  float to = Random::Range(0, 2) == 0 ? scaleUpValue : scaleDownValue;
  Ref<BodyPart> self(this);
  Tweens::Scale(transform(), to, duration).WithEase(Ease::Linear).OnComplete([self] {
    if (BodyPart* b = self.Get(); b && IsLimb(b->bodyPartType)) b->ResetPart();
  });
}

void BodyPart::RunScalePoppingEffect(float duration, float toValue) {
  Ref<BodyPart> self(this);
  Tweens::ScalePunch(transform(), {toValue, toValue, 0}, duration, 4, 0).WithEase(Ease::Linear).OnComplete([self] {
    BodyPart* b = self.Get();
    if (!b) return;
    // Settles on the scale recorded in Awake, whatever scale the piece had when the punch began.
    Tweens::Scale(b->transform(), b->startScale, 0.5f);
    if (IsLimb(b->bodyPartType)) b->ResetPart();
  });
}

Tween BodyPart::RunScale(float duration, float toValue) {
  return Tweens::Scale(transform(), toValue, duration).WithEase(Ease::Linear);
}

// Pulses the skin between its present colour and a light red, half a second each way, until its
// tweens are killed.
void BodyPart::NearlyExplodeEffect() {
  SpriteRenderer* skin = currentSkin.Get();
  if (!skin) return;
  Ref<SpriteRenderer> r(skin);
  Tweens::Tint([r] { return r ? r->color : Color::white(); },
               [r](Color c) {
                 if (SpriteRenderer* s = r.Get()) s->color = c;
               },
               Color(1, 0.65f, 0.65f, 1), 0.5f, skin)
      .WithLoops(-1, LoopMode::PingPong);
}

// Eases position and angle over 0.2 s but leaves scale alone, so a limb keeps the size
// RunScaleRandomly gave it.
void BodyPart::ResetPart() {
  Tweens::MoveLocal(transform(), rootPosition, 0.2f);
  Tweens::RotateZ(transform(), rootRotation.ZAngle(), 0.2f);
}

void BodyPart::ResetScale(float duration) {
  // Unscaled time lets this finish even when the game is slowed or paused. The target is the scale
  // seen in Start, not the one from Awake.
  Tweens::Scale(transform(), _baseScale, duration).WithUnscaledTime();
}

}  // namespace Thumperoo
