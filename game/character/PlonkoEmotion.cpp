/*
 * Turns the character's state into a visible face and drives the mouth through animator triggers.
 * An update runs in two steps: Choose reads the state and returns a face with its bruise and death
 * flags, then Apply hides the old faces and shows the new one. Both controllers share these steps
 * as templates, which work on any class with the same field names.
 */
#include "game/character/PlonkoEmotion.h"

#include <string>

#include "engine/anim/Animator.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoState.h"

namespace Thumperoo {

using namespace Engine;

void PlonkoEmotion::Show(bool shown) {
  if (gameObject()->ActiveSelf() != shown) gameObject()->SetActive(shown);
}

namespace {

// What both face controllers share: the six faces in their fixed order, and the
// choice of face by state. Returns the face to show; `bruise` says what to do with the
// bruise (-1 leave, 0 hide, 1 show); `dead` whether the death trigger belongs to it.
struct FaceChoice {
  Ref<PlonkoEmotion> face;
  int bruise = -1;
  bool dead = false;
};

// Starts from an empty list, so a second call doesn't double the entries. HideFaces walks this
// list, so a face missing from it would stay visible.
template <class F>
void FillEmotions(F& f) {
  f.emotions.clear();
  f.emotions.reserve(6);
  for (auto* e : {&f.laugh, &f.smile, &f.cautious, &f.sad, &f.yelling, &f.pained}) f.emotions.push_back(*e);
}

// With no character, no state or a state not listed here, the current face is kept and the bruise
// is left alone. Yelling also leaves the bruise as it was.
template <class F>
FaceChoice Choose(const F& f) {
  FaceChoice c{f.currentEmo};
  PlonkoController* p = f.plonko.Get();
  if (!p || !p->CurrentState()) return c;
  if (p->IsInState<IdleState>()) {
    // Without dragging, the coin is flipped on each call, so repeated updates in the idle state
    // can swap laugh and smile.
    c.face = p->Drag() ? f.cautious : (Random::Range(0, 2) == 0 ? f.laugh : f.smile);
    c.bruise = 0;
  } else if (p->IsInState<YellingState>()) {
    c.face = f.yelling;
  } else if (p->IsInState<HurtState>()) {
    c.face = f.sad;
    c.bruise = 1;
  } else if (p->IsInState<DieState>()) {
    c.face = f.pained;
    c.bruise = 0;
    c.dead = true;
  }
  return c;
}

template <class F>
void HideFaces(F& f) {
  for (auto& e : f.emotions)
    if (PlonkoEmotion* face = e.Get()) face->Show(false);
}

template <class F>
void Apply(F& f, const FaceChoice& c) {
  // Hiding comes first, so the chosen face ends up shown even when it is the one already on.
  HideFaces(f);
  if (c.bruise >= 0)
    if (GameObject* b = f.bruise.Get(); b && b->ActiveSelf() != (c.bruise == 1)) b->SetActive(c.bruise == 1);
  f.currentEmo = c.face;
  if (PlonkoEmotion* face = f.currentEmo.Get()) face->Show(true);
}

void Trigger(const Ref<Animator>& animator, const std::string& name, float duration) {
  Animator* a = animator.Get();
  if (!a) return;
  a->SetTrigger(name);
  // Speed is the inverse of the duration: a 2-second line plays at 0.5, a 0.5-second one at 2. The
  // duration must be above zero.
  a->speed = 1.0f / duration;
}

}  // namespace

void PlonkoEmotionController::Awake() {
  FillEmotions(*this);
  if (!animator) animator = GetComponent<Animator>();
}

void PlonkoEmotionController::HideAll() { HideFaces(*this); }

void PlonkoEmotionController::SetBruise(bool shown) {
  if (GameObject* b = bruise.Get(); b && b->ActiveSelf() != shown) b->SetActive(shown);
}

void PlonkoEmotionController::UpdateEmotion() {
  FaceChoice c = Choose(*this);
  Apply(*this, c);
  if (c.dead)
    if (Animator* a = animator.Get()) a->SetTrigger(DIE);
}

// Changes the face without touching the state or the bruise, so the next UpdateEmotion that finds
// a known state replaces it.
void PlonkoEmotionController::PlaySadEmotion() {
  PlonkoController* p = plonko.Get();
  if (!p || p->CheckPlonkoDie()) return;
  HideAll();
  currentEmo = Random::Range(0, 2) == 0 ? sad : yelling;
  if (PlonkoEmotion* face = currentEmo.Get()) face->Show(true);
}

void PlonkoEmotionController::Mouth(const std::string& trigger, float duration) { Trigger(animator, trigger, duration); }

void PlonkoEmotionController::PlayAnimMouth(int type, float duration) {
  Mouth(SPEAK_PREFIX + std::to_string(type), duration);
}

void PlonkoEmotionController::PlayAnimEating(float duration) { Mouth(EATING, duration); }

void PlonkoEmoBehavior::Awake() {
  FillEmotions(*this);
  if (!animator) animator = GetComponent<Animator>();
}

void PlonkoEmoBehavior::UpdateEmotion() { Apply(*this, Choose(*this)); }

void PlonkoEmoBehavior::PlayAnimMouth(int type, float duration) {
  Trigger(animator, PlonkoEmotionController::SPEAK_PREFIX + std::to_string(type), duration);
}

}  // namespace Thumperoo
