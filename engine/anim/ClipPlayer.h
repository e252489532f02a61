#pragma once
// Plays one clip at a time, chosen by name, and reports when a clip that does not loop
// reaches its end. Stop and replacing the clip do not report an end.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/Component.h"

namespace Engine {

// Listeners of a clip's end; each gets the clip's name.
class ClipEndEvent {
 public:
  using Listener = std::function<void(const std::string& clipName)>;
  int AddListener(Listener fn);
  void RemoveListener(int id);
  void RemoveAllListeners() { _listeners.clear(); }
  void Invoke(const std::string& clipName);

 private:
  std::vector<std::pair<int, Listener>> _listeners;
  int _nextId = 1;
};

class ClipPlayer : public Behaviour {
 public:
  // Known under its own name unless another is given; a name given twice is replaced.
  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name = "");
  std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
  int ClipCount() const { return static_cast<int>(_clips.size()); }

  // Starts `name` from its beginning (again, when it is already playing). An unknown
  // name is logged and changes nothing.
  bool Play(const std::string& name);
  void Stop();  // the pose stays where it was
  bool IsPlaying() const { return _playing; }
  bool IsPlaying(const std::string& name) const { return _playing && _currentName == name; }
  const std::string& CurrentClipName() const { return _currentName; }
  float PlaybackTime() const { return _playback.time; }
  // Advances the playing clip now by deltaTime × speed.
  void Evaluate(float deltaTime);

  float speed = 1;
  bool useUnscaledTime = false;
  std::string playAutomatically;  // a clip name to start each time the player is enabled
  ClipEndEvent OnClipEnd;

 protected:
  void OnEnable() override;

 private:
  std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> _clips;
  ClipPlayback _playback;
  std::string _currentName;
  bool _playing = false;
  unsigned _generation = 0;
};

}  // namespace Engine
