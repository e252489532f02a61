#pragma once
// Where the art lives. Asset paths in code are relative to the assets folder
// ("engine/gallery/crate.svg"); the folder is THUMPEROO_ASSETS when set, else an
// "assets" folder next to the executable or one level up, else the source tree's.
#include <string>

namespace Engine {

struct Assets {
  static std::string Root();
  // Full path of an asset; absolute paths pass through unchanged.
  static std::string Resolve(const std::string& relativePath);
  // Overrides the root (tests, tools); empty goes back to the search above.
  static void SetRoot(const std::string& root);
};

}  // namespace Engine
