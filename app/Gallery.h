#pragma once
// `thumperoo --gallery`: a test scene that shows every renderer feature at once, for
// eyes and screenshots.
#include <functional>

#include "engine/core/Math.h"

namespace Thumperoo {

class Gallery {
 public:
  // The bottom-right panel, kept for UI widgets. `world` is its rect in world units;
  // ScreenPixels() is where it is on screen this frame (origin top-left, y down).
  struct Area {
    Engine::Rect world;
    Engine::Rect ScreenPixels() const;
  };
  // Called once from Build() with the widget area; a builder makes its widgets there.
  // While any builder is registered the panel is theirs and the draw-list demo steps aside.
  using WidgetBuilder = std::function<void(const Area&)>;
  static void AddWidgets(WidgetBuilder builder);

  static void Build();
};

// The toolkit's own widgets for the gallery's UI panel (GalleryWidgets.cpp).
void RegisterToolkitWidgets();

}  // namespace Thumperoo
