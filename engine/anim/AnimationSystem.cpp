/*
 * Keeps a list of enabled animators and one of clip players, and steps both from a single frame
 * hook, animators first. Components enter through Track, which also installs the hook on first
 * use, and leave when a step finds them destroyed or disabled. A reset empties the lists, the
 * instance event handlers and the remembered warnings.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "engine/anim/AnimInternal.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
bool installed = false;
std::vector<Ref<Animator>>& Animators() {
  static std::vector<Ref<Animator>> v;
  return v;
}
std::vector<Ref<ClipPlayer>>& Players() {
  static std::vector<Ref<ClipPlayer>> v;
  return v;
}

template <class T>
void TrackIn(std::vector<Ref<T>>& list, T* x) {
  Ref<T> r(x);
  // A component switched off and on between two steps is still listed; the search keeps it from
  // being stepped twice a frame.
  if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

// Steps each live, enabled component of a list; the list may grow while it runs.
template <class T>
void StepAll(std::vector<Ref<T>>& list) {
  // Evaluate can enable other components, which appends to the list and could move its storage.
  // Those newcomers get their first step next frame.
  const std::vector<Ref<T>> snapshot = list;
  for (const Ref<T>& r : snapshot) {
    T* x = r.Get();
    if (!x || !x->IsActiveAndEnabled()) continue;
    const float dt = x->useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Runtime::SafeInvoke(x, "animation", [&] { x->Evaluate(dt); });
  }
  // Removed after the walk, not during it; a component enabled again later rejoins at the end.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) {
               T* x = r.Get();
               return !x || !x->IsActiveAndEnabled();
             }),
             list.end());
}
}  // namespace

void AnimationSystem::Install() {
  if (installed) return;
  installed = true;
  // Late in the tweens phase: game code and tweens set parameters first, as it reads.
  Application::AddHook(FramePhase::Tweens, [] {
    StepAll(Animators());
    StepAll(Players());
  }, 1000, true);
  Application::AddResetCallback([] {
    Animators().clear();
    Players().clear();
    AnimationEvents::ClearInstanceHandlers();
    AnimDetail::ForgetWarnings();
  });
}

void AnimationSystem::Track(Animator* a) {
  Install();
  TrackIn(Animators(), a);
}
void AnimationSystem::Track(ClipPlayer* p) {
  Install();
  TrackIn(Players(), p);
}

}  // namespace Engine
