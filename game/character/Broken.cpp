/*
 * Counts hits down to a single break, then swaps the sprite and plays the effects; enabling the
 * object again makes it whole.
 */
#include "game/character/Broken.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Container.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/frame/Installers.h"

namespace Thumperoo {

using namespace Engine;

void Broken::Inject(Container& c) { audioManager = c.TryResolve<SimpleAudioManager>(); }

void Broken::Awake() { ThumperooInstaller::Inject(this); }

void Broken::OnEnable() {
  current = countBroken;
  if (SpriteRenderer* sr = spriteRenderer.Get()) sr->sprite = image;
}

void Broken::CheckObjectBroken() {
  // A broken prop ignores further hits, so particles and sound play once. With countBroken 2, the
  // second hit breaks it.
  if (current <= 0) return;
  if (--current > 0) return;
  if (SpriteRenderer* sr = spriteRenderer.Get()) sr->sprite = imageBroken;
  if (ParticleSystem* ps = particleSystem.Get()) ps->Play();
  if (SimpleAudioManager* am = audioManager.Get()) am->PlayerAudio(audioBreak);
}

}  // namespace Thumperoo
