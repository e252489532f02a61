/*
 * Keeps a button's lock tag, background and border in step with its ad counts and selection.
 * UpdateUnlockProgress stores the counts and passes a type to UpdateTag, which stores that too.
 * Select and UnSelect later pick their sprites from the stored type, while Locked reads the tag
 * object itself.
 */
#include "game/ui/ButtonItem.h"

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

Button* ButtonItem::UIButton() {
  if (!button) button = GetComponent<Button>();
  return button.Get();
}

void ButtonItem::UpdateUnlockProgress(int32_t required, int32_t watched, Thumperoo::UnlockType) {
  adsRequired = required;
  adsWatched = watched;
  if (Text* t = adsCountText.Get()) t->text = std::to_string(static_cast<int64_t>(required) - watched);  // never overflows
  // Comes after the counts are stored, because UpdateTag compares them. With 3 required and 3
  // watched the type stays Ads and keeps the ad sprites, but the tag is hidden, so Locked returns
  // false.
  UpdateTag(required > 0 ? Thumperoo::UnlockType::Ads : Thumperoo::UnlockType::Free);
}

void ButtonItem::UpdateTag(Thumperoo::UnlockType t) {
  unlockType = t;
  bool free = t == Thumperoo::UnlockType::Free;
  if (GameObject* tag = imgTag.Get()) tag->SetActive(!free && adsWatched < adsRequired);
  if (Image* bg = imgBackground.Get()) bg->sprite = free ? sprNormal : sprAds;
}

void ButtonItem::Select() {
  if (imgBackground)
    if (Image* border = imgBorder.Get())
      border->sprite = unlockType == Thumperoo::UnlockType::Free ? sprNormalSelected : sprAdsSelected;
  if (Image* border = imgBorder.Get()) border->SetEnabled(true);
  selected = true;
}

void ButtonItem::UnSelect() {
  if (Image* bg = imgBackground.Get()) bg->sprite = unlockType == Thumperoo::UnlockType::Free ? sprNormal : sprAds;
  if (Image* border = imgBorder.Get()) border->SetEnabled(false);
  selected = false;
}

bool ButtonItem::Locked() const {
  GameObject* tag = imgTag.Get();
  // Asks for the tag's own flag, so a button on a hidden page still reports its lock.
  return tag && tag->ActiveSelf();
}

}  // namespace Thumperoo
