#pragma once
// The base of everything drawn in the world. Each frame the renderer gathers every
// renderer that is enabled and on an object active in the hierarchy, sorts them by
// sorting layer, then sorting order, then creation order, and draws them back to front.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Engine {

class RenderContext;

class Renderer : public Component {
 public:
  ~Renderer() override;

  void SetEnabled(bool value) { SetEnabledInternal(value); }

  const std::string& SortingLayerName() const { return _sortingLayerName; }
  void SetSortingLayerName(const std::string& name);
  int SortingLayerValue() const { return _sortingLayerValue; }
  int sortingOrder = 0;

  // The material set on this renderer, shared with whoever else holds it.
  std::shared_ptr<Material> sharedMaterial;
  // This renderer's own material: the shared one is copied on first use, so changes
  // here touch only this renderer.
  Material& GetMaterial();

  // When false the global light leaves this renderer alone (glows, UI-like world text).
  bool receiveLight = true;

  uint64_t CreationOrder() const { return _creationOrder; }
  // Every renderer in existence (live or not), in no particular order.
  static const std::vector<Renderer*>& All();

  // Draws into the frame; called only while active and enabled.
  virtual void Draw(RenderContext& ctx) = 0;

 protected:
  Renderer();

 private:
  std::string _sortingLayerName = "Default";
  int _sortingLayerValue = 1;
  uint64_t _creationOrder = 0;
  size_t _registryIndex = 0;
  const Material* _instance = nullptr;  // the copy GetMaterial made, if still set
};

}  // namespace Engine
