#pragma once
// The room's walls, floor and ceiling follow the screen: each sits on the middle of
// one screen edge, so the play area always matches the screen.
#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"

namespace Engine {
class BoxCollider2D;
class Camera;
}  // namespace Engine

namespace Thumperoo {

class Bound : public Engine::MonoBehaviour {
 public:
  enum class Anchor { Top = 0, Left = 1, Bottom = 2, Right = 3 };
  Anchor anchor = Anchor::Bottom;
  Engine::Ref<Engine::BoxCollider2D> box;
  Engine::Ref<Engine::Camera> cam;

  // The viewport point the anchor stands for.
  static Engine::Vector2 ViewportPoint(Anchor a);

  // Four walls tagged "Cube" around the screen, `thickness` world units deep; the floor
  // is `floorDepth` deep so its top edge is the room's floor line.
  static Engine::GameObject* BuildRoomBounds(float thickness, float floorDepth);

 protected:
  void Awake() override;
  void Start() override;
};

// A placement aid for laying out the room by hand; it does nothing while the game runs.
class Boundary : public Engine::MonoBehaviour {
 public:
  enum class Anchor { Top = 0, Bottom = 1, Left = 2, Right = 3 };
  Anchor anchor = Anchor::Top;
  float yPos = 0;
};

}  // namespace Thumperoo
