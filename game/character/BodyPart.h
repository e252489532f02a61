#pragma once
// One physical piece of the character: a rigid body with a collider, its own hit
// points, interchangeable skin sprites and the overlays that show what happened to it
// (wound, electrocution X-ray, death skeleton, bee stings). Every item deals damage
// through GetDamage; the piece reports each hit to the character's controller.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Container.h"
#include "engine/tween/Tween.h"
#include "game/character/CenterOfMass.h"
#include "game/character/DamageType.h"
#include "game/frame/DataManager.h"
#include "game/frame/Event.h"

namespace Thumperoo {

class PlonkoController;

// One skin of one piece; the same id names the matching skin of every piece.
struct PlonkoSkin {
  static constexpr DataList kDataList = DataList::PlonkoSkins;
  std::string id;
  Engine::Ref<Engine::SpriteRenderer> renderer;  // a child of the piece
  int32_t adsRequired = 0;                        // rewarded ads to unlock; 0 is free
};

class BodyPart : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  // Set when the character is built.
  Thumperoo::BodyPartType bodyPartType = Thumperoo::BodyPartType::Unknown;
  Engine::Ref<Engine::Transform> anchor;
  Engine::Ref<Engine::GameObject> rope;             // may be absent
  Engine::Ref<Engine::FixedJoint2D> jointBody;      // may be absent
  bool linked = true;
  int32_t maxHP = 500;
  Engine::Ref<Engine::SpriteRenderer> currentSkin;  // first child: the wound overlay
  Engine::Ref<Engine::GameObject> skeleton;         // X-ray look while electrocuted
  Engine::Ref<Engine::GameObject> dieSkeleton;
  Engine::Ref<Engine::GameObject> stings;           // may be absent
  std::vector<PlonkoSkin> skins;
  Engine::Ref<Engine::Joint2D> _joint2D;            // may be absent
  Engine::Ref<Engine::Rigidbody2D> rgBody2D;
  Engine::Ref<Engine::Collider2D> col2D;
  Engine::Ref<PlonkoController> plonko;
  DataManager* dataManager = nullptr;

  // The rest pose, recorded when the piece is created.
  Engine::Vector3 rootPosition;       // local
  Engine::Quaternion rootRotation;    // world
  int rootLayer = 0;
  int separateLayer = 0;
  Engine::Vector3 startScale = Engine::Vector3::one();

  Event<const Engine::Collision2D&> OnBodyPartCollide;

  bool isInElectrocutionAnim = false;
  float lastElectrocuteTime = 0;  // game time of the last electrocution tick
  Engine::Vector3 startPos;       // local, at the first update
  Engine::Quaternion startRot;    // local, at the first update

  void Inject(Engine::Container& c) override;

  Thumperoo::BodyPartType BodyPartType() const { return bodyPartType; }
  Engine::Collider2D* Col2D() const { return col2D.Get(); }
  Engine::Rigidbody2D* RgBody2D() const { return rgBody2D.Get(); }
  int32_t CurHP() const { return _curHP; }
  void SetCurHP(int32_t hp);
  int32_t MaxHP() const { return maxHP; }
  Engine::SpriteRenderer* CurrentSkin() const { return currentSkin.Get(); }
  bool Linked() const { return linked; }
  int32_t Catched() const { return _catched; }
  void SetCatched(int32_t value) { _catched = value < 0 ? 0 : value; }
  Engine::Transform* Anchor() const { return anchor.Get(); }
  Engine::TargetJoint2D* JointToTouch() const { return _jointToTouch.Get(); }
  void SetJointToTouch(Engine::TargetJoint2D* j) { _jointToTouch = j; }
  Engine::FixedJoint2D* JointBody() const { return jointBody.Get(); }
  const std::string& CurrentSkinId() const { return _currentSkinId; }
  Engine::Vector3 BaseScale() const { return _baseScale; }
  Engine::Joint2D* Joint2D() const { return _joint2D.Get(); }
  // A limb back in its place on the torso, as the torso stands now (its socket).
  void BackToSocket();
  // The wound overlay of the current skin (its first child), if any.
  Engine::GameObject* Wound() const;

  virtual void GetDamage(int damage, DamageType damageType);
  void TakeElectrocuteDamage(int damagePerTick, DamageType damageType, float damageInterval);
  void ElectrocuteBodyPart(float duration, float strength, int vibrato);
  void StopElectrocution();
  void ShowSkeleton();
  void HideSkin();
  void EnableSting(bool flag);
  void Recover();
  void Separate();
  void LinkBody();
  void ChangeSkin(const std::string& id);
  void ResetStartPosition();
  void RunScaleRandomly(float duration, float scaleUpValue, float scaleDownValue);
  void RunScalePoppingEffect(float duration, float toValue);
  Engine::Tween RunScale(float duration, float toValue);
  void NearlyExplodeEffect();
  void ResetPart();
  void ResetScale(float duration);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

  void HideDieSkeleton();
  static void SetShown(const Engine::Ref<Engine::GameObject>& g, bool shown);

 private:
  int32_t _curHP = 500;
  int32_t _catched = 0;
  Engine::Ref<Engine::TargetJoint2D> _jointToTouch;
  std::string _currentSkinId;
  Engine::Vector3 _baseScale = Engine::Vector3::one();
  int _reincarnateListener = 0;
  Engine::Ref<PlonkoController> _listenedTo;
};

// The torso: a body part that also carries the balance point others shift.
class PlonkoBody : public BodyPart {
 public:
  Engine::Ref<CenterOfMass> center;
  CenterOfMass* Center() const { return center.Get(); }

 protected:
  void Awake() override { BodyPart::Awake(); }
  void Start() override { BodyPart::Start(); }
};

}  // namespace Thumperoo
