#pragma once
// The voodoo doll, its needle and its kill panel as the pool and the screen build them,
// tuned by the doll's item row (its size, where the character is held, the needles'
// numbers and damages, the sounds).
#include "engine/services/Pool.h"
#include "game/items/framework/ItemPanel.h"

namespace Thumperoo {

struct VodooTemplates {
  static constexpr const char* kItemId = "voodoo_doll";
  static const Engine::Template& Doll();
  static const Engine::Template& Needle();
  // A screen panel (see ItemPanel.h), registered as "UIVodooDoll"; KillPanelOn makes it
  // on the screen's canvas.
  static const Engine::Template& KillPanel();
  static ItemPanel* KillPanelOn(Engine::Transform* canvas);
};

}  // namespace Thumperoo
