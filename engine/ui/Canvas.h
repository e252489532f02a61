#pragma once
// A screen-space canvas: the root of a tree of UI objects, drawn over the world.
// Its rect is the whole screen in canvas units, scaled from a reference resolution:
// the scale is a log-space blend of width and height ratios (match 0 follows width,
// 1 follows height). Canvases draw in ascending sortingOrder, equal orders in creation
// order; inside a canvas, in hierarchy order (later siblings on top). A canvas nested
// under another canvas is an ordinary node of the outer one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas final : public Behaviour {
 public:
  int sortingOrder = 0;
  Vector2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas rect in canvas units (the screen divided by the scale).
  Vector2 Size() const;
  UiFrame RootFrame() const;

  // Live root canvases in drawing order (bottom first).
  static std::vector<Canvas*> RootCanvases();
  // Runs every layout group now, so rects read right after building a tree are final.
  static void ForceUpdateCanvases();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t _order = 0;
};

// Clips everything drawn under its object to its rect (scroll views put one on their
// viewport); clipped-out parts are not hit by pointer raycasts either.
class RectMask final : public Behaviour {
 public:
  RectMask() { _receivesUpdates = false; }
};

namespace Ui {
// Installs the toolkit's frame hooks once: pointer processing in the Input phase
// (order 50) and drawing into UiDrawList::Frame() in the Render phase (order -100).
// Canvases and the event system call it; calling it again does nothing.
void Install();
// Appends this frame's commands for every live canvas to `list` (the Render hook does
// this into UiDrawList::Frame() after clearing it).
void BuildDrawList(UiDrawList& list);
// Fills `list` with what the hidden parts of every live canvas would draw once shown (the
// Render hook does this into UiDrawList::Ahead() when a canvas comes on or the screen
// changes size).
void ListHidden(UiDrawList& list);
}  // namespace Ui

}  // namespace Engine
