#pragma once
// One clip playing on one object: its time and the events it has passed. Shared by the
// animator's states and the clip player.
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"

namespace Engine {

class GameObject;

struct ClipPlayback {
  std::shared_ptr<AnimationClip> clip;
  float time = 0;          // seconds since the start, not wrapped: loops keep counting
  bool justEntered = true;  // events exactly at the start time still owe their call

  void Start(std::shared_ptr<AnimationClip> c, float startTime = 0) {
    clip = std::move(c);
    time = startTime;
    justEntered = true;
  }
  float Length() const { return clip ? clip->length : 0.0f; }

  // Fires the events that lie in (time, until] (or [time, until] right after Start) on
  // `target`, then sets time = until. Returns false when a handler interrupted: the
  // owner's `generation` changed or the target went away; time is then left at the event.
  bool AdvanceTo(float until, GameObject& target, const Ref<Object>& owner, const unsigned& generation);
};

// Sanitises one step of playback: NaN and negative steps do nothing, an infinite one
// plays the clip through once.
float PlaybackStep(float deltaTime, float speed, float clipLength);

}  // namespace Engine
