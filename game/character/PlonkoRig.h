#pragma once
// What the character is made of in the scene: the six pieces in their order, the ropes
// and their rope-end joints, the face and the dragging, the objects the effect
// operations show (buoyancy, mouth, ant swarms, the knight's weapons, light, smoke, the
// electric buzz), the voice pools and the templates it spawns. PlonkoBuilder fills it
// once; the controller owns it and nothing else writes it. Items reach the pieces through
// the controller (Head(), Torso(), Parts()), never by position in the list.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/services/Pool.h"

namespace Engine {
class TargetJoint2D;
class Light2D;
class ParticleSystem;
class AudioSource;
}  // namespace Engine

namespace Thumperoo {

class BodyPart;
class DragPlonko;
class PlonkoEmotionController;
class PlonkoRope;

// A rope end: the target joint is aimed at the object every physics step.
struct JointedTuple {
  Engine::Ref<Engine::GameObject> jointTarget;
  Engine::Ref<Engine::TargetJoint2D> jointObj;
};

struct PlonkoRig {
  using Clips = std::vector<std::shared_ptr<Engine::AudioClip>>;

  Engine::Ref<PlonkoEmotionController> emotion;
  Engine::Ref<DragPlonko> dragger;
  Engine::Ref<PlonkoRope> ropes;
  std::vector<JointedTuple> jointedTuple;
  // Head, torso, right foot, left foot, left hand, right hand.
  std::vector<Engine::Ref<BodyPart>> parts;
  Engine::Ref<Engine::GameObject> buoyancyEffect;
  Engine::Ref<Engine::Transform> _mouth;
  Engine::Template goldPlonkoPrefab;
  Engine::Vector3 spawnGoldPlonkoPoint;
  // The teddy that stands in during a teddy conversion: an item's template, given by
  // whoever builds the scene (the character knows no item).
  Engine::Template _toyCtrl;
  // At least six: 0 carriers, 1 torso, 2 and 3 arms, 4 and 5 feet.
  std::vector<Engine::Ref<Engine::ParticleSystem>> _antParticles;
  std::vector<Engine::Ref<Engine::GameObject>> weapons;
  Clips audioIdle, audioWail, audioYelling;
  Clips audioHurtByGun, audioHurtByToy, audioHurtByExplosion, audioHurtByMelee;
  Clips audioPlonkoFall;
  Engine::Ref<Engine::Light2D> globalLight;
  Engine::Ref<Engine::ParticleSystem> smokeVFX;
  Clips electrocuteSFX;
  Engine::Ref<Engine::AudioSource> electrocuteSource;
};

}  // namespace Thumperoo
