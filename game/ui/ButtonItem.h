#pragma once
// One button of the item bar or the settings panel: an item, a room or a skin. Shows
// whether its entry is free or unlocked by ads, the lock tag with the number of ads
// still needed, and a border while it is the selected entry.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/frame/GameData.h"

namespace Thumperoo {

class ButtonItem : public Engine::Behaviour {
 public:
  std::string id;
  Engine::Ref<Engine::GameObject> imgTag;
  Engine::Ref<Engine::Image> imgBorder;
  Engine::Ref<Engine::Image> imgBackground;  // may be absent
  std::string sprNormal, sprAds;                  // background when not selected
  std::string sprNormalSelected, sprAdsSelected;  // border when selected
  Engine::Ref<Engine::Text> adsCountText;
  int32_t adsRequired = 0;
  int32_t adsWatched = 0;
  Engine::Ref<Engine::Button> button;
  bool selected = false;
  Thumperoo::UnlockType unlockType = Thumperoo::UnlockType::Free;

  ButtonItem() { _receivesUpdates = false; }

  const std::string& Id() const { return id; }
  bool Selected() const { return selected; }
  // The clickable control on the same object, found on first use.
  Engine::Button* UIButton();

  // Stores the counts, writes the ads still needed on the tag and shows the tag of an
  // ad entry that is not yet unlocked. The third argument is not consulted: whether
  // ads are needed follows from the count.
  void UpdateUnlockProgress(int32_t adsRequired, int32_t adsWatched, Thumperoo::UnlockType unlockType);
  void UpdateTag(Thumperoo::UnlockType t);
  void Select();
  void UnSelect();
  // The lock tag is up.
  bool Locked() const;
};

}  // namespace Thumperoo
