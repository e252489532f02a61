#pragma once
// Switches each piece between its two ways of hanging on the torso: the normal weld
// (the piece's own fixed joint to the torso) and a soft follow joint that lets a held
// piece be pulled while the torso trails it. The head's follow joint is a target joint
// on the torso aimed at the head's anchor; each limb's is a spring between torso and limb.
// Neither holds a hard pull, so a piece a finger drags also has a leash: a rope from its
// socket on the torso to its weld point, so however hard the finger pulls, the piece stays
// within reach of the body it is still linked to. A hard yank can still beat the solver
// for a step, so after each step a piece past its leash is put back on it. (Items that
// pull a piece, such as the shackles, stretch it on the soft follow joint alone.)
#include <array>

#include "engine/core/Engine.h"
#include "game/character/BodyPart.h"

namespace Engine {
class DistanceJoint2D;
class Joint2D;
class Rigidbody2D;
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
  // How far a following piece may come off its socket.
  static constexpr float kHeadLeash = 0.35f, kLimbLeash = 0.55f;

  // Switching either way takes the leash off.
  void SwitchBodyJoint(BodyPart* part, bool isFixed);
  // Finds the piece on the joint's object; nothing when there is none.
  void SwitchBodyJoint(Engine::TargetJoint2D* joint, bool isFixed);
  void StopJoint(BodyPart* part);
  void StartJoint(BodyPart* part);

  // The piece's weld to the torso, and its follow joint; null for the torso.
  static Engine::Joint2D* NormalJoint(const BodyPart* part);
  Engine::Joint2D* FollowJoint(const BodyPart* part) const;
  // Puts a following linked piece on its leash (a finger holds it), or takes it off.
  void SetLeashed(BodyPart* part, bool on);
  // The piece's leash (on the piece, to the torso); null for the torso.
  Engine::DistanceJoint2D* Leash(const BodyPart* part) const;
  // Gives a piece its leash, from `socket` on the torso to the same point on the piece
  // as they stand now; it is off until the piece follows.
  void AddLeash(BodyPart* part, Engine::Rigidbody2D* torso, Engine::Vector2 socket);

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void KeepOnLeash(BodyPart* part, Engine::DistanceJoint2D* leash);
  // By piece type.
  std::array<Engine::Ref<Engine::DistanceJoint2D>, 7> _leashes;
};

}  // namespace Thumperoo
