/*
 * Keeps a list of existing renderers, joined on construction and left on destruction, and gives a
 * renderer its own material on demand. Each renderer stores its list index, so leaving needs no
 * search.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Graphics.h"
#include "engine/render/SortingLayer.h"

namespace Engine {

namespace {
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> all;
  return all;
}
uint64_t nextCreationOrder = 1;
}  // namespace

Renderer::Renderer() {
  Graphics::Install();
  _creationOrder = nextCreationOrder++;
  _registryIndex = Registry().size();
  Registry().push_back(this);
}

Renderer::~Renderer() {
  auto& r = Registry();
  Renderer* last = r.back();
  // The last renderer fills the gap: of three, destroying index 0 moves index 2 there.
  r[_registryIndex] = last;
  last->_registryIndex = _registryIndex;
  r.pop_back();
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::SetSortingLayerName(const std::string& name) {
  _sortingLayerName = name;
  _sortingLayerValue = SortingLayer::GetLayerValueFromName(name);
}

Material& Renderer::GetMaterial() {
  // Assigning a different sharedMaterial makes the pointers differ, so the next call copies again.
  if (!sharedMaterial || sharedMaterial.get() != _instance) {
    sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : Material::Create();
    if (!sharedMaterial->name.empty()) sharedMaterial->name += " (Instance)";
    _instance = sharedMaterial.get();
  }
  return *sharedMaterial;
}

}  // namespace Engine
