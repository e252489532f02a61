#pragma once
// The toolkit's walk over live canvases, shared by drawing and pointer raycasts.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Engine {
class Canvas;
class HorizontalLayoutGroup;
class RectMask;
}  // namespace Engine

namespace Engine::UiDetail {

// What the toolkit drives on one object, kept with it until its components change, so the
// walks over the tree (twice a frame) look nothing up.
struct UiNode final : ComponentIndex {
  explicit UiNode(const GameObject& g);
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  std::vector<RectMask*> masks;
  std::vector<HorizontalLayoutGroup*> layouts;
  std::vector<Graphic*> graphics;  // in component order

  // The first of `list` that is enabled on an active object, as a lookup by type finds it.
  template <class T>
  static T* Live(const std::vector<T*>& list) {
    for (T* t : list)
      if (t->IsActiveAndEnabled()) return t;
    return nullptr;
  }
};
inline const UiNode& NodeOf(const GameObject* g) { return g->Index<UiNode>(); }

struct Entry {
  Graphic* graphic;
  UiFrame frame;
  UiClip clip;
};

// Runs layout groups, then lists every live graphic in drawing order (bottom first),
// with its frame and the clip of the masks above it. Graphics wholly clipped away are
// left out. With out == nullptr only the layout runs.
void Collect(std::vector<Entry>* out);

}  // namespace Engine::UiDetail
