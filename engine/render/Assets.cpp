/*
 * Finds the assets folder and builds full asset paths from it. The override and then the
 * environment variable are checked before the cached search result, so either one still takes
 * effect after a search.
 */
#include "engine/render/Assets.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace Engine {

namespace {
std::string& Override() {
  static std::string root;
  return root;
}
std::string& Found() {
  static std::string root;
  return root;
}
}  // namespace

std::string Assets::Root() {
  if (!Override().empty()) return Override();
  if (const char* env = std::getenv("THUMPEROO_ASSETS"); env && *env) return env;
  if (!Found().empty()) return Found();
  namespace fs = std::filesystem;
  std::error_code ec;
  if (char* base = SDL_GetBasePath()) {
    fs::path exe(base);
    // The path above holds its own copy, so SDL's string can be freed before the loop.
    SDL_free(base);
    for (fs::path p : {exe / "assets", exe / ".." / "assets", exe / ".." / ".." / "assets"}) {
      if (fs::is_directory(p, ec)) {
        Found() = fs::weakly_canonical(p, ec).string();
        return Found();
      }
    }
  }
  // The fallback is cached too, so the search isn't repeated.
  Found() = THUMPEROO_SOURCE_ASSETS;
  return Found();
}

std::string Assets::Resolve(const std::string& relativePath) {
  if (!relativePath.empty() && relativePath[0] == '/') return relativePath;
  return Root() + "/" + relativePath;
}

void Assets::SetRoot(const std::string& root) { Override() = root; }

}  // namespace Engine
