/*
 * Builds a hidden full-screen card on its own canvas and connects it to the ad trigger. Build
 * fills in the panel and button; Awake then hands both to the injected trigger and routes the
 * button's click back to it. Without a trigger the card is never connected and stays hidden.
 */
#include "game/ui/ContinueScreen.h"

#include "engine/tween/Tween.h"
#include "game/ads/AdsTriggerManager.h"
#include "game/frame/ScreenBuild.h"
#include "game/ui/TextEffect.h"

namespace Thumperoo {

using namespace Engine;
using namespace ScreenBuild;

void ContinueScreen::Inject(Container& c) { trigger = c.TryResolve<AdsTriggerManager>(); }

void ContinueScreen::Awake() {
  AdsTriggerManager* t = trigger.Get();
  if (!t) return;
  t->pauseScreen = panel;
  t->continueButton = button;
  // The listener holds a Ref instead of the raw pointer, so a click after the trigger is destroyed
  // does nothing.
  Ref<AdsTriggerManager> ref = t;
  if (Button* b = button.Get())
    b->OnClick.AddListener([ref] {
      if (auto* tm = ref.Get()) tm->ShowInterstitialAdsFromContinueButton();
    });
}

ContinueScreen* ContinueScreen::Build() {
  // Holds back Awake until the tree is complete. Awake reads panel and button, which are assigned
  // further down and would still be empty if it ran at AddComponent.
  ObjectBuildScope scope;
  auto* root = GameObject::Create("ContinueCanvas");
  root->AddComponent<Canvas>()->sortingOrder = AdsTriggerManager::SORTING_ORDER;
  auto* screen = root->AddComponent<ContinueScreen>();
  auto* cover = Cover(root->transform(), "ContinueScreen", 0.9f, true);
  auto* card = Centered(cover->transform(), "Card", {0, 20}, {900, 620});
  AddImage(card, "art/ui/continue_card.svg");
  auto* lineRt = Centered(card->transform(), "Line", {0, -118}, {820, 80});
  Text* line = AddText(lineRt, "Ready for more fun?", 62, Color::white());
  auto* wave = lineRt->gameObject()->AddComponent<TextEffect>();
  wave->textMesh = line;
  wave->wobbleStrength = 12;
  screen->title = wave;
  screen->button = WideButton(card->transform(), "Continue", {0, -236}, "Continue");
  // A slow heartbeat on the one thing to press.
  Tweens::Scale(screen->button->transform(), 1.06f, 0.6f).WithEase(Ease::InOutSine).WithLoops(-1, LoopMode::PingPong);
  cover->gameObject()->SetActive(false);
  // The panel is the cover, not the canvas root. The root stays active, so this component can wake
  // while the card is hidden.
  screen->panel = cover->gameObject();
  return screen;
}

}  // namespace Thumperoo
