#pragma once
// The tab strip stands above the item bar's top edge, where the room's floor lies; a
// piece falling there would rest behind the tabs, out of sight and out of reach. The
// shelf is a solid top on the strip, in the room's world: what falls on it rests on
// the tabs, where the player sees it. It follows the strip as the screen changes size.
#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"

namespace Engine {
class BoxCollider2D;
class Camera;
class RectTransform;
}  // namespace Engine

namespace Thumperoo {

class TabShelf : public Engine::MonoBehaviour {
 public:
  // Depth of the shelf below the strip's top, in world units.
  static constexpr float kDepth = 1.0f;

  // The strip whose top the shelf follows.
  Engine::Ref<Engine::RectTransform> strip;
  // The solid box in the room (tagged as the room's walls are).
  Engine::Ref<Engine::BoxCollider2D> box;

  // The strip's top edge, in world units, as the shelf stands now.
  float Top() const;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Place();
  Engine::Rect _placedFor;  // the strip's screen rect the shelf was last fitted to
};

}  // namespace Thumperoo
