/*
 * Ties sound and tidying up to the card being switched on and off: Awake gathers services and
 * clips, OnEnable starts the delayed Jingle, and OnDisable calls on the controller.
 */
#include "game/character/KOScreen.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Installers.h"

namespace Thumperoo {

using namespace Engine;

void KOScreen::Inject(Container& c) {
  plonko = c.TryResolve<PlonkoController>();
  audioManager = c.TryResolve<SimpleAudioManager>();
}

void KOScreen::Awake() {
  Instance = this;
  ThumperooInstaller::Inject(this);
  // A clip assigned beforehand is kept.
  if (!sfx) sfx = AudioClip::Load("sounds/jingle/ko.ogg");
  if (!sfxSantaLaught) sfxSantaLaught = AudioClip::Load("sounds/jingle/ko_santa.ogg");
}

void KOScreen::OnEnable() {
  onCanvasEnable.Invoke();
  StartCoroutine(Jingle());
}

void KOScreen::OnDisable() {
  onCanvasDisable.Invoke();
  if (PlonkoController* p = plonko.Get()) p->DisableGoldPlonko();
}

Routine KOScreen::Jingle() {
  co_await Waits::Seconds(sfxDelay);
  if (SimpleAudioManager* a = audioManager.Get()) a->PlayerAudio(hasSantaLaught ? sfxSantaLaught : sfx, kVolume);
  // Cleared even when there is no audio manager, so the choice lasts for one showing.
  hasSantaLaught = false;
}

}  // namespace Thumperoo
