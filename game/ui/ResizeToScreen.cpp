/*
 * Measures the sprite at scale 1 against the camera's orthographic view and sets the transform's
 * scale once from the result.
 */
#include "game/ui/ResizeToScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace Thumperoo {

using namespace Engine;

Vector2 ResizeToScreen::CoverScale(Vector2 spriteSize, float c, float screenW, float screenH) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || screenH <= 0) return {1, 1};
  // With c 5, a 1000 x 2000 screen and a 5 x 10 sprite, the view is 5 x 10 units and both scales
  // come to 1.02.
  return {(2 * c / screenH * screenW) / spriteSize.x + 0.02f, 2 * c / spriteSize.y + 0.02f};
}

void ResizeToScreen::Start() {
  if (!sr) sr = GetComponent<SpriteRenderer>();
  Transform* t = transform();
  Vector3 scale = t->LocalScale();
  t->SetLocalScale({1, 1, 1});
  SpriteRenderer* renderer = sr.Get();
  Camera* cam = Camera::Main();
  if (!renderer || !renderer->sprite || !cam) {
    // Nothing to fit, so the scale from before the reset is put back.
    t->SetLocalScale(scale);
    return;
  }
  Vector2 s = CoverScale(renderer->sprite->Size(), cam->orthographicSize, static_cast<float>(Screen::width),
                         static_cast<float>(Screen::height));
  t->SetLocalScale({s.x, s.y, 1});
}

}  // namespace Thumperoo
