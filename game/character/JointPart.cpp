/*
 * Chooses which joints tie the head and limbs to the torso, and keeps leashed pieces in reach. The
 * switching methods set the weld, the follow joint and the leash together, so that weld and follow
 * joint are not both left on. SetLeashed comes after a switch to following, since it relies on the
 * follow joint's state. From then on Update keeps the head's target current and FixedUpdate pulls
 * back pieces that have strayed.
 */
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

DistanceJoint2D* JointPart::Leash(const BodyPart* part) const {
  // Body and Unknown are turned away before the type is used as an index into _leashes; AddLeash
  // has no such check, so it must be given a head or limb.
  if (!part || part->bodyPartType == BodyPartType::Body || part->bodyPartType == BodyPartType::Unknown) return nullptr;
  return _leashes[static_cast<size_t>(part->bodyPartType)].Get();
}

void JointPart::AddLeash(BodyPart* part, Rigidbody2D* torso, Vector2 socket) {
  auto* j = part->gameObject()->AddComponent<DistanceJoint2D>();
  j->SetConnectedBody(torso);
  j->SetConnectedAnchor(socket);
  // The socket is taken to world space and then into the piece's frame, so both anchors start at
  // one point and the rope starts slack, with a length of zero between them.
  Vector3 at = torso->transform()->TransformPoint({socket.x, socket.y, 0});
  Vector3 local = part->transform()->InverseTransformPoint(at);
  j->SetAnchor({local.x, local.y});
  j->SetAutoConfigureDistance(false);
  j->SetMaxDistanceOnly(true);
  j->SetDistance(part->bodyPartType == BodyPartType::Head ? kHeadLeash : kLimbLeash);
  j->SetEnabled(false);
  _leashes[static_cast<size_t>(part->bodyPartType)] = j;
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
  // A target joint aims at a fixed world point, so the target has to be renewed as the head's
  // anchor moves.
  if (h && h->Anchor()) toHead->SetTarget(Vector2(h->Anchor()->Position()));
}

void JointPart::FixedUpdate() {
  // A missing piece is harmless here, because Leash returns null for it.
  for (BodyPart* part : {head.Get(), leftHand.Get(), rightHand.Get(), leftFoot.Get(), rightFoot.Get()})
    if (DistanceJoint2D* leash = Leash(part); leash && leash->IsEnabled()) KeepOnLeash(part, leash);
}

void JointPart::KeepOnLeash(BodyPart* part, DistanceJoint2D* leash) {
  Rigidbody2D* own = part->RgBody2D();
  Rigidbody2D* torso = leash->ConnectedBody();
  if (!own || !torso) return;
  // Anchors are in the transforms' frames, which carry the pieces' scale.
  auto world = [](Transform* t, Vector2 p) { return Vector2(t->TransformPoint({p.x, p.y, 0})); };
  Vector2 a = world(part->transform(), leash->Anchor());
  Vector2 b = world(torso->transform(), leash->ConnectedAnchor());
  Vector2 off = a - b;
  float d = off.magnitude();
  // A little past the rope is the solver's own slack.
  if (d <= leash->Distance() * 1.1f || d <= 1e-5f) return;
  Vector2 n = off / d;
  own->SetPosition(own->Position() - n * (d - leash->Distance()));
  // Only the speed at which the piece leaves the torso is removed; motion sideways or inwards is
  // kept, so it can still swing and fall back.
  float away = Vector2::Dot(own->GetPointVelocity(a) - torso->GetPointVelocity(b), n);
  if (away > 0) own->SetVelocity(own->Velocity() - n * away);
}

void JointPart::SwitchBodyJoint(BodyPart* part, bool isFixed) {
  if (!part || part->bodyPartType == BodyPartType::Body || part->bodyPartType == BodyPartType::Unknown) return;
  bool follow = part->Linked() && !isFixed;
  // An unlinked piece gets neither joint, so switching cannot reattach one that has come off.
  SetJointEnabled(NormalJoint(part), part->Linked() && isFixed);
  SetJointEnabled(FollowJoint(part), follow);
  SetJointEnabled(Leash(part), false);
}

void JointPart::SetLeashed(BodyPart* part, bool on) {
  Joint2D* follow = FollowJoint(part);
  // Turning on needs a linked piece with its follow joint enabled; otherwise the leash is switched
  // off, even when `on` is true.
  SetJointEnabled(Leash(part), on && part->Linked() && follow && follow->IsEnabled());
}

void JointPart::SwitchBodyJoint(TargetJoint2D* joint, bool isFixed) {
  if (!joint) return;
  if (auto* part = joint->GetComponent<BodyPart>()) SwitchBodyJoint(part, isFixed);
}

void JointPart::StopJoint(BodyPart* part) {
  if (!part || part->bodyPartType == BodyPartType::Body || part->bodyPartType == BodyPartType::Unknown) return;
  SetJointEnabled(NormalJoint(part), false);
  SetJointEnabled(FollowJoint(part), false);
  SetJointEnabled(Leash(part), false);
}

void JointPart::StartJoint(BodyPart* part) {
  if (!part || part->bodyPartType == BodyPartType::Body || part->bodyPartType == BodyPartType::Unknown) return;
  // Linked() is not asked here, unlike in SwitchBodyJoint: the weld goes on whatever the link
  // state, so the caller must know that the piece belongs on the torso.
  SetJointEnabled(NormalJoint(part), true);
  SetJointEnabled(FollowJoint(part), false);
  SetJointEnabled(Leash(part), false);
}

}  // namespace Thumperoo
