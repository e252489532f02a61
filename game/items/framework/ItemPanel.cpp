/*
 * Switches a panel's own game object on and off, and reads that same switch back as the shown
 * state, so no separate flag can disagree with it.
 */
#include "game/items/framework/ItemPanel.h"

#include "engine/core/Engine.h"

namespace Thumperoo {

void ItemPanel::Show(Stuff*) { gameObject()->SetActive(true); }

void ItemPanel::Hide() { gameObject()->SetActive(false); }

bool ItemPanel::Shown() const { return gameObject()->ActiveSelf(); }

}  // namespace Thumperoo
