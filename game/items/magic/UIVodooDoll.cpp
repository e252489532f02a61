/*
 * Turns the doll's request into a timed kill scene. ShowAs shows the panel and ties it to the
 * doll, and Init picks the picture and fires the matching animator trigger. From there the clip's
 * events drive the rest: they call back by name for the sounds and, last, for the end of the
 * attack, which returns control to the doll.
 */
#include "game/items/magic/UIVodooDoll.h"

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/frame/Installers.h"
#include "game/items/magic/VodooDoll.h"

namespace Thumperoo {

using namespace Engine;

void UIVodooDoll::Inject(Container& c) {
  if (!audioManager) audioManager = c.TryResolve<SimpleAudioManager>();
}

void UIVodooDoll::Awake() {
  ThumperooInstaller::Inject(this);
  // The static makes the three event names register once, however many panels wake.
  static const bool registered = [] {
    AnimationEvents::Register<UIVodooDoll>("OnPlayHeartSound", &UIVodooDoll::OnPlayHeartSound);
    AnimationEvents::Register<UIVodooDoll>("OnPlayCritSound", &UIVodooDoll::OnPlayCritSound);
    AnimationEvents::Register<UIVodooDoll>("OnEndAttackEvent", &UIVodooDoll::OnEndAttackEvent);
    return true;
  }();
  (void)registered;
  // The panel's clips fade its images: their colour reached by name. Bindings are the
  // engine's to forget between runs, so it is given again whenever a panel wakes.
  AnimationBindings::RegisterColor(
      "uiColor",
      [](GameObject& g) -> std::optional<Color> {
        if (auto* img = g.GetComponent<Image>()) return img->color;
        return std::nullopt;
      },
      [](GameObject& g, const Color& c) {
        if (auto* img = g.GetComponent<Image>()) img->color = c;
      });
}

// Both pictures are hidden at every enabling, so Init has to run after the panel is enabled or its
// choice is lost.
void UIVodooDoll::OnEnable() {
  if (GameObject* h = heartContent.Get()) h->SetActive(false);
  if (GameObject* b = brainContent.Get()) b->SetActive(false);
}

void UIVodooDoll::ShowAs(Stuff* owner, int variant) {
  Show(owner);
  // An owner that is not a VodooDoll casts to null: the clip still plays, but its end deals no
  // blow.
  Init(dynamic_cast<VodooDoll*>(owner), variant != 0);
}

void UIVodooDoll::Init(VodooDoll* doll, bool isHeart) {
  vodooDoll = doll;
  if (GameObject* h = heartContent.Get()) h->SetActive(isHeart);
  if (GameObject* b = brainContent.Get()) b->SetActive(!isHeart);
  if (Animator* a = animator.Get()) a->SetTrigger(isHeart ? HEART : BRAIN);
}

bool UIVodooDoll::ShowsHeart() const {
  GameObject* h = heartContent.Get();
  return h && h->ActiveSelf();
}

void UIVodooDoll::OnPlayHeartSound() {
  if (audioManager && dollXrayClip) audioManager->PlayerAudio(dollXrayClip);
}

void UIVodooDoll::OnPlayCritSound() {
  if (audioManager && dollCritClip) audioManager->PlayerAudio(dollCritClip);
  // A second critical event within the 0.2 s replaces the waiting cry, so the two do not sound
  // together.
  _hurt.Kill();
  // The callback holds its own copies and not the panel, so it does not depend on the panel when
  // it fires.
  Ref<SimpleAudioManager> audio = audioManager;
  std::shared_ptr<AudioClip> cry = plonkoHurt;
  _hurt = Tweens::CallAfter(hurtAfterCrit, [audio, cry] {
    if (SimpleAudioManager* a = audio.Get(); a && cry) a->PlayerAudio(cry);
  });
}

void UIVodooDoll::OnEndAttackEvent() {
  gameObject()->SetActive(false);
  // The doll deals the blow; a doll taken away meanwhile deals none.
  VodooDoll* doll = vodooDoll.Get();
  // The link is dropped before the blow, so a repeated end event finds no doll and cannot strike
  // twice.
  vodooDoll.Reset();
  if (doll && doll->IsActiveAndEnabled()) doll->EndPlayAnimAfterPlonkoDead();
}

}  // namespace Thumperoo
