/*
 * Keeps a registry of the existing lights and adds up the active global ones into the one colour
 * the world pass hands to its render context.
 */
#include "engine/render/Light2D.h"

#include "engine/render/Graphics.h"

namespace Engine {

namespace {
std::vector<Light2D*>& Registry() {
  static std::vector<Light2D*> all;
  return all;
}
}  // namespace

Light2D::Light2D() {
  Graphics::Install();
  _registryIndex = Registry().size();
  Registry().push_back(this);
}

Light2D::~Light2D() {
  auto& r = Registry();
  // The last light takes the freed slot and learns its new index, so removal needs no search.
  r[_registryIndex] = r.back();
  r[_registryIndex]->_registryIndex = _registryIndex;
  r.pop_back();
}

Color Light2D::GlobalLight() {
  bool any = false;
  Color sum(0, 0, 0, 1);
  for (Light2D* l : Registry()) {
    if (!l->IsActiveAndEnabled() || l->lightType != LightType::Global) continue;
    any = true;
    // A negative intensity counts as 0, so no light can subtract from the others.
    float k = std::max(0.0f, l->intensity);
    sum.r += l->color.r * k;
    sum.g += l->color.g * k;
    sum.b += l->color.b * k;
  }
  if (!any) return Color::white();
  return {Mathf::Clamp01(sum.r), Mathf::Clamp01(sum.g), Mathf::Clamp01(sum.b), 1};
}

}  // namespace Engine
