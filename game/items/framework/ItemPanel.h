#pragma once
// A panel an item opens on the game's screen (the dragon's duel with its health bars and
// timing bar, the orbital platform's rocket and charge display, the voodoo doll's kill
// panel). The item's family builds
// and drives it; it registers the builder by name (ItemRegistry::Panel), and the screen
// layer builds every registered panel on its game canvas, hidden, and shows or hides one
// when an item asks through IItemPanelHost, which the screen implements. So the screen
// includes no family and no family includes the screen.
#include <string>

#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

class Stuff;

class ItemPanel : public Engine::MonoBehaviour {
 public:
  // Shows the panel for the object that opened it (may be null).
  virtual void Show(Stuff* owner);
  // The same with the face it should show (the voodoo kill panel's: 1 the heart, 0 the
  // brain); a panel with one face just shows.
  virtual void ShowAs(Stuff* owner, int variant) {
    (void)variant;
    Show(owner);
  }
  virtual void Hide();
  bool Shown() const;
};

// What items ask of the screen: its panels, by the names their families registered
// them under, and the show and hide calls of the items that open one.
class IItemPanelHost {
 public:
  virtual ~IItemPanelHost() = default;
  // The panel registered under `name`; null when the screen has none.
  virtual ItemPanel* FindPanel(const std::string& name) const = 0;
  // Shows the dragon's panel and hands it the dragon; hides it if it still exists.
  virtual void ShowDragonUI(Stuff* dragon) = 0;
  virtual void HideDragonUI() = 0;
  virtual void ShowOrbitalKineticUI() = 0;
  virtual void HideOrbitalKineticUI() = 0;
  // Shows the voodoo kill panel for `doll`, on the heart or the brain. False when the
  // screen has no such panel (the caller then does without it).
  virtual bool ShowVodooUI(Stuff* doll, bool isHeart) = 0;

  // The screen, set by the screen itself (a component implementing this face).
  static inline Engine::Ref<Engine::MonoBehaviour> host;
  static IItemPanelHost* Host() { return dynamic_cast<IItemPanelHost*>(host.Get()); }
};

}  // namespace Thumperoo
