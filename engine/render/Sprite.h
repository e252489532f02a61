#pragma once
// A sprite: a picture from assets/ (SVG, or PNG) with a pivot and a pixels-per-unit.
// SVGs are rasterised on demand at the size they take on screen and cached (a few sizes
// per picture; a size that keeps changing borrows the nearest cached one for a while
// rather than rasterising every frame). A missing or broken file is logged by name once and drawn as a magenta
// placeholder one world unit across.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Texture;
struct SDL_Surface;

namespace Engine {

// One rasterisation of a picture.
struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  SDL_Surface* pixels = nullptr;  // RGBA32 copy for effects computed on the CPU
  int width = 0, height = 0;
  float scale = 1;  // texture pixels per source pixel
  int lastUsed = 0;  // frame number, for evicting sizes no longer drawn
};

class SpriteSource;

class Sprite {
 public:
  // Cached by path, pivot and pixels-per-unit: loading twice returns the same sprite.
  // pivot is normalised: (0,0) bottom-left, (0.5,0.5) centre, (1,1) top-right.
  static std::shared_ptr<Sprite> Load(const std::string& path, Vector2 pivot = {0.5f, 0.5f},
                                      float pixelsPerUnit = 100);
  // A sprite from pixels made in code; takes ownership of the surface.
  static std::shared_ptr<Sprite> FromSurface(const std::string& name, SDL_Surface* surface,
                                             Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

  const std::string& Path() const;
  Vector2 Pivot() const { return _pivot; }
  float PixelsPerUnit() const { return _pixelsPerUnit; }
  // Size of the picture in its own pixels (SVG user units).
  Vector2 SourceSize() const;
  // Size in world units at scale 1.
  Vector2 Size() const { return SourceSize() / _pixelsPerUnit; }
  // Local rect in world units, pivot at the origin: min corner and size.
  Vector2 LocalMin() const { return Vector2(-_pivot.x * Size().x, -_pivot.y * Size().y); }
  bool IsMissing() const;
  bool IsVector() const;

  // The rasterisation for `scale` texture pixels per source pixel; nullptr while no
  // renderer exists.
  const SpriteTexture* TextureFor(float scale) const;

  // Has the picture for `scale` rasterised off the main thread, for a showing to come (a
  // closed panel's picture). It joins the cache when it is first needed, at the moment it
  // would have been rasterised then, so nothing drawn changes, only the wait.
  void Prepare(float scale) const;
  // Stops the rasterising worker (before the renderer goes).
  static void StopPreparing();
  // Pictures asked for ahead that no showing has taken yet.
  static size_t PreparedCount();

  // Forgets every texture (the renderer is going away); pictures reload on demand.
  static void ReleaseAllTextures();
  static size_t CachedTextureCount();
  // How many times a picture of another size stood in for the one asked for (a size that
  // keeps changing borrows a cached picture for a while); whoever keeps what was drawn
  // with pictures can tell it was drawn with a stand-in.
  static uint64_t BorrowCount();
  // Every sprite loaded so far (for tools and benchmarks).
  static void ForgetAll();

  Sprite(std::shared_ptr<SpriteSource> src, Vector2 pivot, float ppu)
      : _source(std::move(src)), _pivot(pivot), _pixelsPerUnit(ppu > 0 ? ppu : 100) {}

 private:
  std::shared_ptr<SpriteSource> _source;
  Vector2 _pivot;
  float _pixelsPerUnit;
};

}  // namespace Engine
