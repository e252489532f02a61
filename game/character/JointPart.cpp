#include "game/character/JointPart.h"

#include "engine/physics/Physics.h"

namespace Thumperoo {

using namespace Engine;

namespace {
void SetJointEnabled(Joint2D* j, bool on) {
  if (j && j->IsEnabled() != on) j->SetEnabled(on);
}
}  // namespace

Joint2D* JointPart::NormalJoint(const BodyPart* part) {
  if (!part) return nullptr;
  switch (part->bodyPartType) {
    case BodyPartType::Body:
    case BodyPartType::Unknown:
      return nullptr;
    default:
      return part->JointBody();
  }
}

Joint2D* JointPart::FollowJoint(const BodyPart* part) const {
  if (!part) return nullptr;
  switch (part->bodyPartType) {
    case BodyPartType::Head: return targetBodyToHead.Get();
    case BodyPartType::LeftHand: return targetBodyToLeftHand.Get();
    case BodyPartType::RightHand: return targetBodyToRightHand.Get();
    case BodyPartType::LeftFoot: return targetBodyToLeftFoot.Get();
    case BodyPartType::RightFoot: return targetBodyToRightFoot.Get();
    default: return nullptr;
  }
}

void JointPart::Awake() {
  SetJointEnabled(targetBodyToHead.Get(), false);
  SetJointEnabled(targetBodyToLeftHand.Get(), false);
  SetJointEnabled(targetBodyToRightHand.Get(), false);
  SetJointEnabled(targetBodyToLeftFoot.Get(), false);
  SetJointEnabled(targetBodyToRightFoot.Get(), false);
}

void JointPart::Update() {
  TargetJoint2D* toHead = targetBodyToHead.Get();
  if (!toHead || !toHead->IsEnabled()) return;
  BodyPart* h = head.Get();
  if (h && h->Anchor()) toHead->SetTarget(Vector2(h->Anchor()->Position()));
}

void JointPart::SwitchBodyJoint(BodyPart* part, bool isFixed) {
  if (!part || part->bodyPartType == BodyPartType::Body || part->bodyPartType == BodyPartType::Unknown) return;
  if (part->Linked()) {
    SetJointEnabled(NormalJoint(part), isFixed);
    SetJointEnabled(FollowJoint(part), !isFixed);
  } else {
    SetJointEnabled(NormalJoint(part), false);
    SetJointEnabled(FollowJoint(part), false);
  }
}

void JointPart::SwitchBodyJoint(TargetJoint2D* joint, bool isFixed) {
  if (!joint) return;
  if (auto* part = joint->GetComponent<BodyPart>()) SwitchBodyJoint(part, isFixed);
}

void JointPart::StopJoint(BodyPart* part) {
  if (!part || part->bodyPartType == BodyPartType::Body || part->bodyPartType == BodyPartType::Unknown) return;
  SetJointEnabled(NormalJoint(part), false);
  SetJointEnabled(FollowJoint(part), false);
}

void JointPart::StartJoint(BodyPart* part) {
  if (!part || part->bodyPartType == BodyPartType::Body || part->bodyPartType == BodyPartType::Unknown) return;
  SetJointEnabled(NormalJoint(part), true);
  SetJointEnabled(FollowJoint(part), false);
}

}  // namespace Thumperoo
