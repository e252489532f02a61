#pragma once
// The ropes the character hangs from: the lines from the ceiling anchors to the torso,
// the ends that follow their attachment points, and the anchor plates. A skin id
// re-skins all of them at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace Engine {
class LineRenderer;
class PositionConstraint;
class Sprite;
class SpriteRenderer;
}  // namespace Engine

namespace Thumperoo {

struct RopeSkin {
  std::string IDSkin;
  std::shared_ptr<Engine::Sprite> SpriteCoupling;
  std::shared_ptr<Engine::Sprite> SpriteAnchor;
  std::string ropeTexture;  // asset path of the rope strand drawn along each line
};

class PlonkoRope : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Engine::PositionConstraint>> positionConstraints;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> couplings;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> anchors;
  std::vector<RopeSkin> ropeSkins;
  // Every rope line drawn with the skin's strand: the hanging ropes and the limbs'.
  std::vector<Engine::Ref<Engine::LineRenderer>> lines;

  // The last entry with that id wins; an unknown id keeps the first entry's look.
  void ChangeRopeSkin(const std::string& id);
  void SetPositionConstrains(bool enable);
};

// Draws a line renderer between two points that move, refreshed after every physics
// step and before drawing, so the rope never lags its ends.
class RopeLine : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> from;
  Engine::Ref<Engine::Transform> to;
  Engine::Ref<Engine::LineRenderer> line;  // on this object

  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override { Refresh(); }
  void FixedUpdate() override { Refresh(); }
  void LateUpdate() override { Refresh(); }
};

}  // namespace Thumperoo
