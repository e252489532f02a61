#pragma once
// The toolkit's walk over live canvases, shared by drawing and pointer raycasts.
#include <vector>

#include "engine/ui/Graphic.h"

namespace Engine::UiDetail {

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
