#pragma once
// Sprites in the world, and the masks that cut them.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

struct SDL_Texture;

namespace Engine {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Draws a sprite at its transform: position, rotation and scale, pivot at the origin.
// Flips mirror the picture about the pivot. A "_fade" below 1 on the material dissolves
// it through a noise pattern with a glowing edge; "_MainTex" offset and scale scroll and
// tile it; "_Color" tints it.
class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<Sprite> s) : sprite(std::move(s)) {}
  ~SpriteRenderer() override;

  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  // Shorthand for sprite = Sprite::Load(path).
  void SetSprite(const std::string& path) { sprite = Sprite::Load(path); }
  // World-space box around the drawn sprite.
  Bounds GetBounds() const;

  void Draw(RenderContext& ctx) override;

 private:
  // The picture with mask and dissolve applied, made on the CPU when either is in use
  // and remade only when what it depends on changes.
  SDL_Texture* _derived = nullptr;
  int _derivedGeneration = -1;
  int _derivedW = 0, _derivedH = 0;
  uint64_t _derivedKey = 0;
  SDL_Texture* DerivedTexture(const struct SpriteTexture& base, float fade, const Material* mat,
                              const std::vector<const class SpriteMask*>& masks, Vector3 origin, Vector3 ax,
                              Vector3 ay);
};

// Cuts sprites whose maskInteraction asks for it: they show only inside (or only
// outside) the opaque part of the mask's sprite (alpha above alphaCutoff). The mask is
// not drawn. Without a custom range it applies to every masked sprite; with one, to
// sprites sorted above the back (layer, order) and at or below the front.
class SpriteMask : public Behaviour {
 public:
  SpriteMask();
  ~SpriteMask() override;

  std::shared_ptr<Sprite> sprite;
  float alphaCutoff = 0.2f;
  bool isCustomRangeActive = false;
  std::string frontSortingLayerName = "Default";
  int frontSortingOrder = 0;
  std::string backSortingLayerName = "Default";
  int backSortingOrder = 0;

  bool Affects(const Renderer& r) const;
  // Whether the mask covers a world point.
  bool Covers(Vector3 world) const;
  static const std::vector<SpriteMask*>& All();

 private:
  size_t _registryIndex = 0;
};

}  // namespace Engine
