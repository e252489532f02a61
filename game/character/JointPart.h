#pragma once
// Switches each piece between its two ways of hanging on the torso: the normal weld
// (the piece's own fixed joint to the torso) and a soft follow joint that lets a held
// piece be pulled while the torso trails it. The head's follow joint is a target joint
// on the torso aimed at the head's anchor; each limb's is a spring between torso and limb.
#include "engine/core/Engine.h"
#include "game/character/BodyPart.h"

namespace Engine {
class Joint2D;
class SpringJoint2D;
class TargetJoint2D;
}  // namespace Engine

namespace Thumperoo {

class JointPart : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::TargetJoint2D> targetBodyToHead;
  Engine::Ref<BodyPart> head;
  Engine::Ref<Engine::SpringJoint2D> targetBodyToLeftHand;
  Engine::Ref<BodyPart> leftHand;
  Engine::Ref<Engine::SpringJoint2D> targetBodyToRightHand;
  Engine::Ref<BodyPart> rightHand;
  Engine::Ref<Engine::SpringJoint2D> targetBodyToLeftFoot;
  Engine::Ref<BodyPart> leftFoot;
  Engine::Ref<Engine::SpringJoint2D> targetBodyToRightFoot;
  Engine::Ref<BodyPart> rightFoot;

  void SwitchBodyJoint(BodyPart* part, bool isFixed);
  // Finds the piece on the joint's object; nothing when there is none.
  void SwitchBodyJoint(Engine::TargetJoint2D* joint, bool isFixed);
  void StopJoint(BodyPart* part);
  void StartJoint(BodyPart* part);

  // The piece's weld to the torso, and its follow joint; null for the torso.
  static Engine::Joint2D* NormalJoint(const BodyPart* part);
  Engine::Joint2D* FollowJoint(const BodyPart* part) const;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Thumperoo
