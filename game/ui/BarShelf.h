#pragma once
// The item bar stands over the bottom of the room and its tab strip above the bar: a
// piece falling there would rest behind them, out of sight and out of reach. The shelf
// gives each a solid top in the room's world, so what falls on the bar or the tabs rests
// on them where the player sees it. It follows both as the screen changes size and as a
// banner raises the bar.
#include <array>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"

namespace Engine {
class BoxCollider2D;
class RectTransform;
}  // namespace Engine

namespace Thumperoo {

class BarShelf : public Engine::MonoBehaviour {
 public:
  // Depth of each top below the rect's top edge, in world units.
  static constexpr float kDepth = 1.0f;

  // The rects whose top edges are solid: the bar and the tab strip above it.
  std::array<Engine::Ref<Engine::RectTransform>, 2> rects;
  // The solid boxes in the room (tagged as the room's walls are), one per rect.
  std::array<Engine::Ref<Engine::BoxCollider2D>, 2> boxes;

  // The top edge of the box for rect `i`, in world units, as the shelf stands now.
  float Top(int i) const;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Place(int i);
  std::array<Engine::Rect, 2> _placedFor;  // the screen rects the boxes were last fitted to
};

}  // namespace Thumperoo
