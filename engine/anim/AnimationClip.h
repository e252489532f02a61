#pragma once
// A timeline of keyframed tracks on the animated object and its children, plus events.
// Tracks name their object by a child path ("" is the animated object itself, "Head/Mouth"
// a grandchild). Curves left empty leave their channel alone, so a clip that only moves x
// keeps y and z as they are.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"

namespace Engine {

class GameObject;

enum class TransformChannel { Position, Rotation, Scale };

struct TransformTrack {
  std::string path;
  TransformChannel channel = TransformChannel::Position;
  AnimationCurve x, y, z;  // local; rotation uses z only (degrees)
};

// Colour through a registered colour binding ("color" unless named otherwise).
struct ColorTrack {
  std::string path;
  std::string property = "color";
  AnimationCurve r, g, b, a;
};

// A float through a registered float binding.
struct FloatTrack {
  std::string path;
  std::string property;
  AnimationCurve curve;
};

// Discrete tracks hold each key's value until the next key; before the first key they
// read the first key's value.
struct ActiveTrack {
  std::string path;
  std::vector<std::pair<float, bool>> keys;
};

// A string through a registered string binding: "sprite" swaps take asset paths.
struct StringTrack {
  std::string path;
  std::string property;
  std::vector<std::pair<float, std::string>> keys;
};

// Calls the operation `functionName` on the animated object's components (see
// AnimationEvents) when playback passes `time`.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = "", float length = 0, bool loop = false)
      : name(std::move(name)), length(length), loop(loop) {}
  static std::shared_ptr<AnimationClip> Create(std::string name, float length = 0, bool loop = false) {
    return std::make_shared<AnimationClip>(std::move(name), length, loop);
  }

  std::string name;
  float length = 0;  // seconds; the builders below stretch it to cover their last key
  bool loop = false;

  std::vector<TransformTrack> transformTracks;
  std::vector<ColorTrack> colorTracks;
  std::vector<FloatTrack> floatTracks;
  std::vector<ActiveTrack> activeTracks;
  std::vector<StringTrack> stringTracks;
  std::vector<AnimationEvent> events;  // kept sorted by time

  AnimationClip& SetPosition(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z = {});
  AnimationClip& SetRotation(const std::string& path, AnimationCurve zDegrees);
  AnimationClip& SetScale(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z = {});
  // Linear colour keys on all four channels.
  AnimationClip& SetColor(const std::string& path, const std::vector<std::pair<float, Color>>& keys,
                          const std::string& property = "color");
  AnimationClip& SetAlpha(const std::string& path, AnimationCurve alpha, const std::string& property = "color");
  AnimationClip& SetFloat(const std::string& path, const std::string& property, AnimationCurve curve);
  AnimationClip& SetActive(const std::string& path, std::vector<std::pair<float, bool>> keys);
  AnimationClip& SetSprite(const std::string& path, std::vector<std::pair<float, std::string>> keys);
  AnimationClip& SetString(const std::string& path, const std::string& property,
                           std::vector<std::pair<float, std::string>> keys);
  AnimationClip& AddEvent(float time, std::string functionName, int intParameter = 0);

  // Writes every track's value at `time` (wrapped for looping clips, clamped otherwise)
  // onto `root` and its children. Events are not fired here.
  void SampleAnimation(GameObject& root, float time) const;

 private:
  void Cover(float t) { if (t > length) length = t; }
  void Cover(const AnimationCurve& c) { Cover(c.EndTime()); }
};

}  // namespace Engine
