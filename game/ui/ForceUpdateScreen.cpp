/*
 * Builds the update card on its own canvas, together with the CheckForceUpdate component that
 * controls it. The card starts hidden; the component receives it as forceUpdateScreen, and the
 * button's click goes back to the same component. The caller gets the component, not the card.
 */
#include "game/ui/ForceUpdateScreen.h"

#include "engine/tween/Tween.h"
#include "game/analytics/CheckForceUpdate.h"
#include "game/frame/ScreenBuild.h"
#include "game/ui/TextEffect.h"

namespace Thumperoo {

using namespace Engine;
using namespace ScreenBuild;

CheckForceUpdate* ForceUpdateScreen::Build() {
  // Delays waking until Build returns, so the component already has its forceUpdateScreen by then.
  ObjectBuildScope scope;
  auto* root = GameObject::Create("ForceUpdateCanvas");
  root->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
  // Sits on the root, which stays active; on the cover it would be switched off along with the
  // hidden card.
  auto* check = root->AddComponent<CheckForceUpdate>();
  auto* cover = Cover(root->transform(), "ForceUpdateScreen", 0.9f, true);
  auto* card = Centered(cover->transform(), "Card", {0, 10}, {1000, 700});
  AddImage(card, "art/ui/force_update_card.svg");
  auto* titleRt = Centered(card->transform(), "Title", {0, -48}, {900, 84});
  Text* title = AddText(titleRt, "Time to update!", 68, kInk);
  auto* wave = titleRt->gameObject()->AddComponent<TextEffect>();
  wave->textMesh = title;
  wave->wobbleStrength = 8;
  AddText(Centered(card->transform(), "Line1", {0, -108}, {900, 44}), "A new version of Thumperoo is out.", 34,
          Color::FromHex("#6b5a8e"), false);
  AddText(Centered(card->transform(), "Line2", {0, -146}, {900, 44}), "Update it to keep playing.", 34,
          Color::FromHex("#6b5a8e"), false);
  Button* update = WideButton(card->transform(), "Update", {0, -236}, "Update");
  Ref<CheckForceUpdate> ref = check;
  update->OnClick.AddListener([ref] {
    if (auto* c = ref.Get()) c->OnUpdateButtonClicked();
  });
  // Loops without end, growing to 1.06 and shrinking back, 0.6 each way.
  Tweens::Scale(update->transform(), 1.06f, 0.6f).WithEase(Ease::InOutSine).WithLoops(-1, LoopMode::PingPong);
  cover->gameObject()->SetActive(false);
  check->forceUpdateScreen = cover->gameObject();
  return check;
}

}  // namespace Thumperoo
