/*
 * Decides how the character reacts to hits and what it says in each state. A hit or a recovery
 * sets the next state first and then updates the face, since the face is chosen from the state.
 * Each Speaking coroutine picks a clip, plays it with a matching mouth movement where there is
 * one, waits it out and clears SpeakCoroutine on the controller.
 */
#include "game/character/PlonkoState.h"

#include "engine/audio/AudioClip.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoEmotion.h"
#include "game/frame/Utilities.h"

namespace Thumperoo {

using namespace Engine;

namespace {

using Clip = std::shared_ptr<AudioClip>;

void Say(const Ref<SimpleAudioManager>& audio, const Clip& clip) {
  if (SimpleAudioManager* a = audio.Get()) a->PlayerAudio(clip);
}

void MoveMouth(PlonkoController* p, int type, const Clip& clip) {
  // The clip must not be null, and its length sets the mouth's speed, so callers check the clip
  // first.
  if (PlonkoEmotionController* e = p->Emotion()) e->PlayAnimMouth(type, clip->Length());
}

Clip RandomOf(std::vector<Clip>& pool) {
  Clip* c = CustomExtensions::GetRandomElement(pool);
  return c ? *c : nullptr;
}

// Takes the reference rather than a pointer, because the character may be gone after the wait.
void EndLine(const Ref<PlonkoController>& plonko) {
  if (PlonkoController* p = plonko.Get()) p->SpeakCoroutine = {};
}

// Idle and hurt say the same kind of line: the next of the idle round.
Routine IdleLine(Ref<PlonkoController> plonko, Ref<SimpleAudioManager> audio) {
  PlonkoController* p = plonko.Get();
  if (!p) co_return;
  Clip clip = p->NextIdleClip();
  // The wait is the clip plus a quarter second, so a 1.5-second clip holds the line for 1.75; with
  // no clip only the quarter second passes.
  float wait = 0.25f;
  if (clip) {
    Say(audio, clip);
    MoveMouth(p, 1, clip);
    wait += clip->Length();
  }
  co_await Wait(wait);
  EndLine(plonko);
}

}  // namespace

PlonkoState::PlonkoState(PlonkoController* p, SimpleAudioManager* a) : plonko(p), audioManager(a) {}

void PlonkoState::HitFromCalm() {
  PlonkoController* p = plonko.Get();
  if (!p) return;
  if (p->CheckPlonkoDie()) {
    p->SetState<DieState>();
  } else {
    p->SetState<YellingState>();
  }
  if (PlonkoEmotionController* e = p->Emotion()) e->UpdateEmotion();
}

Routine IdleState::Speaking() { return IdleLine(plonko, audioManager); }
Routine HurtState::Speaking() { return IdleLine(plonko, audioManager); }

void YellingState::GetDamage() {
  PlonkoController* p = plonko.Get();
  if (!p) return;
  // A hit that doesn't kill leaves the character yelling.
  if (p->CheckPlonkoDie()) p->SetState<DieState>();
  if (PlonkoEmotionController* e = p->Emotion()) e->UpdateEmotion();
}

void YellingState::Recover() {
  PlonkoController* p = plonko.Get();
  if (!p) return;
  BodyPart* head = p->GetBodyPart(BodyPartType::Head);
  // Exactly half health still counts as hurt: with a maximum of 100, 51 goes to idle and 50 to
  // hurt. A missing head also leads to hurt.
  if (head && head->CurHP() > head->MaxHP() / 2) {
    p->SetState<IdleState>();
  } else {
    p->SetState<HurtState>();
  }
  if (PlonkoEmotionController* e = p->Emotion()) e->UpdateEmotion();
}

Routine YellingState::Speaking() {
  // Copied into the coroutine so that nothing after the wait reads this state object, which may
  // have been replaced by then.
  Ref<PlonkoController> self = plonko;
  Ref<SimpleAudioManager> audio = audioManager;
  PlonkoController* p = self.Get();
  if (!p) co_return;
  Clip clip;
  // Two times in three it wails with a moving mouth; otherwise it yells, and this version starts
  // no mouth movement for that.
  if (Random::Range(0, 3) != 0) {
    clip = p->NextWailClip();
    if (clip) MoveMouth(p, 1, clip);
  } else {
    clip = p->NextYellingClip();
  }
  float wait = 0.7f;
  if (clip) {
    Say(audio, clip);
    p->IdleCountDownTime = clip->Length() + 0.1f;
    wait += clip->Length();
  }
  co_await Wait(wait);
  EndLine(self);
}

Routine YellingState::Speaking(DamageType type) {
  Ref<PlonkoController> self = plonko;
  Ref<SimpleAudioManager> audio = audioManager;
  PlonkoController* p = self.Get();
  if (!p) co_return;
  float r = Random::Range(0.0f, 10.0f);
  Clip clip;
  int mouth = 1;
  // About 65 in 100 lines are yells, the top 10 depend on the damage type, and the 25 between are
  // wails.
  if (r <= 6.5f) {
    clip = p->NextYellingClip();
    mouth = 2;
  } else if (r >= 9.0f) {
    switch (type) {
      case DamageType::ByGun: clip = RandomOf(p->rig.audioHurtByGun); break;
      case DamageType::ByToy: clip = RandomOf(p->rig.audioHurtByToy); break;
      case DamageType::ByExplosion: clip = RandomOf(p->rig.audioHurtByExplosion); break;
      case DamageType::ByVodooDoll: clip = RandomOf(p->rig.audioYelling); break;
      // Leaves the clip empty, so nothing is said and only the closing 0.7-second pause runs.
      case DamageType::InstantDie: break;
      default: clip = RandomOf(p->rig.audioHurtByMelee); break;
    }
  } else {
    clip = p->NextWailClip();
  }
  if (clip) {
    MoveMouth(p, mouth, clip);
    Say(audio, clip);
    p->IdleCountDownTime = clip->Length() + 0.1f;
    co_await Wait(clip->Length() + 0.1f);
  }
  co_await Waits::Seconds(0.7f);
  EndLine(self);
}

void DieState::GetDamage() {
  PlonkoController* p = plonko.Get();
  if (!p) return;
  if (PlonkoEmotionController* e = p->Emotion()) e->UpdateEmotion();
}

// Says nothing; it holds the speaking slot for two seconds before clearing it.
Routine DieState::Speaking() {
  Ref<PlonkoController> self = plonko;
  co_await Waits::Seconds(2);
  EndLine(self);
}

}  // namespace Thumperoo
