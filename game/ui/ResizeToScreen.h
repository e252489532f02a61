#pragma once
// Stretches a background sprite so that it fills the main camera's view on any screen
// shape, with a small overlap at the edges. Done once, on the first frame.
#include "engine/async/MonoBehaviour.h"
#include "engine/render/SpriteRenderer.h"

namespace Thumperoo {

class ResizeToScreen : public Engine::MonoBehaviour {
 public:
  Engine::Ref<Engine::SpriteRenderer> sr;

  // The scale that makes a sprite of `spriteSize` world units (at scale 1) cover a view
  // of half-height `orthographicSize` on a screen of `screenW` x `screenH` pixels.
  static Engine::Vector2 CoverScale(Engine::Vector2 spriteSize, float orthographicSize, float screenW, float screenH);

 protected:
  void Start() override;
};

}  // namespace Thumperoo
