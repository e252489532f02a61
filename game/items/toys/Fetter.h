#pragma once
// A manacle on a chain anchored to a corner of the room. A finger drags the manacle by
// an invisible handle; when the finger (or the swinging manacle) meets a free hand or
// foot, the manacle locks onto it and the chain holds the limb. The chain is pulled
// toward the room by a steady force on every link, so it hangs or reaches inward.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/items/framework/Stuff.h"

namespace Thumperoo {

class BodyPart;

class Fetter : public Stuff {
 public:
  // Force on each link along the pull direction, newtons.
  static constexpr float kLinkPull = 1.5f;

  // On the handle: drags it after a finger.
  Engine::Ref<Engine::TargetJoint2D> tJoint;
  // The ring's hinge: connected to the tied limb, or to the handle's body when free.
  Engine::Ref<Engine::HingeJoint2D> manacle;
  // The chain links, from the anchored end to the manacle.
  std::vector<Engine::Ref<Engine::Rigidbody2D>> rgBodies;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioDrag;
  std::vector<std::shared_ptr<Engine::AudioClip>> audioLock;
  // Its own source, taken when created.
  Engine::Ref<Engine::AudioSource> audioSource;
  bool controlled = false;
  int fingerId = -1;
  Engine::Ref<BodyPart> tiedPart;
  // The direction the chain is pulled in; set by the fetter's owner. Zero: no pull.
  Engine::Vector2 GravityVector{0, 0};

  // Set by the template: the fixed point the chain hangs from, and the way the chain
  // is laid out when spawned (before its owner gives it a pull).
  Engine::Ref<Engine::Rigidbody2D> mount;
  Engine::Vector2 restDirection{0, -1};
  float linkLength = 0.5f;
  // From the ring's centre to where the chain holds it, along the ring's up axis.
  float ringOffset = 0.35f;

  BodyPart* TiedPart() const;
  // Sets the pull and, while the chain still lies as spawned, lays it out the way the
  // pull and its weight will hang it, so it does not swing into place.
  void SetGravityVector(Engine::Vector2 v);

  // The finger drags the manacle from now until it lifts.
  void FollowTouch(const Engine::Touch& touch);
  // Locks onto the collider's limb when it is a free hand or foot of the character and
  // nothing is tied yet. True when it locked.
  bool TiePlonko(Engine::Collider2D* collider);
  void UnTiePlonko();
  // Unties and goes back to the pool at once (the point is not used: a chain fixed to
  // its corner does not fly).
  void Recycle(Engine::Vector3 pos) override;
  // A cleared room sends it away as the bin does.
  void RemoveFromRoom(Stuff* root) override;

  Engine::GameObject* Handle() const;
  Engine::Rigidbody2D* ManacleBody() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // Links, ring and handle back in their rest layout along `dir`, at rest.
  void LayOut(Engine::Vector2 dir);
  Engine::Vector2 SettleDirection() const;
  void OfferUnderFinger(const Engine::Touch& t);
  void EndDrag();
  void StopDragSound();
  // The manacle held by the handle again, the handle where the ring is, switched on.
  void FreeManacle();
  Engine::Vector2 WorldPoint(Engine::Vector2 screen) const;

  bool _freshLayout = false;
  bool _handleOffForTie = false;
  int _triggerListener = 0;
};

}  // namespace Thumperoo
