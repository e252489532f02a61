/*
 * Plays one of a set of named clips on the player's object. Play starts the playback and hands the
 * player to AnimationSystem; Evaluate then moves the time on, fires the events passed, writes the
 * pose and, when a clip that does not loop ends, calls the end listeners. Play and Stop bump
 * _generation, which tells Evaluate that an event handler interrupted its step.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

int ClipEndEvent::AddListener(Listener fn) {
  int id = _nextId++;
  _listeners.emplace_back(id, std::move(fn));
  return id;
}

void ClipEndEvent::RemoveListener(int id) {
  _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [&](auto& l) { return l.first == id; }),
                   _listeners.end());
}

void ClipEndEvent::Invoke(const std::string& clipName) {
  auto snapshot = _listeners;  // listeners may add or remove listeners
  for (auto& [id, fn] : snapshot)
    if (fn) fn(clipName);
}

void ClipPlayer::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
  if (!clip) return;
  std::string key = name.empty() ? clip->name : name;
  // Replacing an entry leaves a clip that is already playing alone, since _playback holds its own
  // pointer.
  for (auto& [n, c] : _clips)
    if (n == key) {
      c = std::move(clip);
      return;
    }
  _clips.emplace_back(std::move(key), std::move(clip));
}

std::shared_ptr<AnimationClip> ClipPlayer::GetClip(const std::string& name) const {
  for (auto& [n, c] : _clips)
    if (n == name) return c;
  return nullptr;
}

bool ClipPlayer::Play(const std::string& name) {
  auto clip = GetClip(name);
  if (!clip) {
    Debug::LogWarning("ClipPlayer on '", gameObject()->name, "': no clip named '", name, "'");
    return false;
  }
  _playback.Start(std::move(clip));
  _currentName = name;
  _playing = true;
  ++_generation;
  AnimationSystem::Track(this);
  return true;
}

void ClipPlayer::Stop() {
  _playing = false;
  ++_generation;
}

void ClipPlayer::Evaluate(float deltaTime) {
  if (!_playing || !_playback.clip) return;
  const Ref<Object> self(this);
  auto clip = _playback.clip;  // a handler may replace it
  const float len = clip->length;
  float to = _playback.time + PlaybackStep(deltaTime, speed, len);
  const bool ends = !clip->loop && to >= len;
  // With length 1, time 0.9 and a step of 0.3, 1.2 becomes 1, so the last pose is sampled exactly
  // at the end.
  if (ends) to = len;
  if (!_playback.AdvanceTo(to, *gameObject(), self, _generation)) {
    // An event handler stopped, replaced or destroyed this player.
    if (self && _playing && _playback.clip) _playback.clip->SampleAnimation(*gameObject(), _playback.time);
    return;
  }
  clip->SampleAnimation(*gameObject(), _playback.time);
  if (ends) {
    // Cleared before the listeners run, so that one calling Play keeps its new clip going; the
    // name is copied because Play overwrites _currentName.
    _playing = false;
    const std::string name = _currentName;
    Runtime::SafeInvoke(this, "OnClipEnd", [&] { OnClipEnd.Invoke(name); });
  }
}

void ClipPlayer::OnEnable() {
  AnimationSystem::Track(this);
  if (!playAutomatically.empty()) Play(playAutomatically);
}

}  // namespace Engine
