/*
 * Builds clips track by track and writes them onto a live object. Each builder appends a track,
 * stretches the clip's length over its last key and returns the clip, so calls chain.
 * SampleAnimation turns the given time into a time within the clip, then walks the tracks by kind:
 * transform, colour, float, string and finally active flags. Each track finds its object by path
 * and is skipped when there is none. Within a kind, tracks run in the order added, so a later one
 * overwrites an earlier one on the same channel.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimInternal.h"
#include "engine/anim/AnimationBindings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
using AnimDetail::FirstTime;

// Value of the last key at or before `t`, or of the first key when `t` precedes them all. With
// keys at 0, 1 and 2.5, a time of 1.7 reads the key at 1. Null only without keys. The walk stops
// at the first later key, so the keys must be sorted.
template <class T>
const T* DiscreteAt(const std::vector<std::pair<float, T>>& keys, float t) {
  if (keys.empty()) return nullptr;
  const T* v = &keys.front().second;
  for (auto& [kt, kv] : keys) {
    if (kt > t) break;
    v = &kv;
  }
  return v;
}

// Stable, so keys that share a time keep the caller's order and DiscreteAt then reads the last of
// them.
template <class T>
void SortKeys(std::vector<std::pair<float, T>>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
}
}  // namespace

AnimationClip& AnimationClip::SetPosition(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
  Cover(x), Cover(y), Cover(z);
  transformTracks.push_back({path, TransformChannel::Position, std::move(x), std::move(y), std::move(z)});
  return *this;
}

AnimationClip& AnimationClip::SetRotation(const std::string& path, AnimationCurve zDegrees) {
  Cover(zDegrees);
  transformTracks.push_back({path, TransformChannel::Rotation, {}, {}, std::move(zDegrees)});
  return *this;
}

AnimationClip& AnimationClip::SetScale(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
  Cover(x), Cover(y), Cover(z);
  transformTracks.push_back({path, TransformChannel::Scale, std::move(x), std::move(y), std::move(z)});
  return *this;
}

AnimationClip& AnimationClip::SetColor(const std::string& path, const std::vector<std::pair<float, Color>>& keys,
                                       const std::string& property) {
  ColorTrack track{path, property, {}, {}, {}, {}};
  for (auto& [t, c] : keys) {
    track.r.AddKey(t, c.r, CurveInterpolation::Linear);
    track.g.AddKey(t, c.g, CurveInterpolation::Linear);
    track.b.AddKey(t, c.b, CurveInterpolation::Linear);
    track.a.AddKey(t, c.a, CurveInterpolation::Linear);
  }
  // One channel is enough: all four get their keys at the same times.
  Cover(track.r);
  colorTracks.push_back(std::move(track));
  return *this;
}

AnimationClip& AnimationClip::SetAlpha(const std::string& path, AnimationCurve alpha, const std::string& property) {
  Cover(alpha);
  // Red, green and blue stay empty, which makes the sampler keep the object's own values for them.
  ColorTrack track{path, property, {}, {}, {}, std::move(alpha)};
  colorTracks.push_back(std::move(track));
  return *this;
}

AnimationClip& AnimationClip::SetFloat(const std::string& path, const std::string& property, AnimationCurve curve) {
  Cover(curve);
  floatTracks.push_back({path, property, std::move(curve)});
  return *this;
}

AnimationClip& AnimationClip::SetActive(const std::string& path, std::vector<std::pair<float, bool>> keys) {
  SortKeys(keys);
  if (!keys.empty()) Cover(keys.back().first);
  activeTracks.push_back({path, std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::SetSprite(const std::string& path, std::vector<std::pair<float, std::string>> keys) {
  return SetString(path, "sprite", std::move(keys));
}

AnimationClip& AnimationClip::SetString(const std::string& path, const std::string& property,
                                        std::vector<std::pair<float, std::string>> keys) {
  SortKeys(keys);
  if (!keys.empty()) Cover(keys.back().first);
  stringTracks.push_back({path, property, std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, int intParameter) {
  Cover(time);
  AnimationEvent e{time, std::move(functionName), intParameter};
  // Goes after events that already have this time, so events at one time stay in the order added
  // while the list stays sorted.
  auto it = std::upper_bound(events.begin(), events.end(), time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events.insert(it, std::move(e));
  return *this;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  float t = time;
  // NaN and infinity would pass through the arithmetic below, so they read as the clip's end; in a
  // looping clip that end then wraps to 0.
  if (!std::isfinite(t)) t = length;
  if (loop && length > 0) {
    // floor rounds down, so negative times wrap too: with a length of 2, time 5 gives 1 and time
    // -0.5 gives 1.5. A time of exactly 2 gives 0. The length test above keeps this from dividing
    // by zero.
    t -= std::floor(t / length) * length;
  } else {
    t = std::clamp(t, 0.0f, length);
  }
  auto resolve = [&](const std::string& path) -> GameObject* {
    if (path.empty()) return &root;
    Transform* found = root.transform()->Find(path);
    if (found) return found->gameObject();
    // The key joins clip, object and path, so a clip sampled each frame warns once for each such
    // combination.
    if (FirstTime(name + "\n" + root.name + "\n" + path))
      Debug::LogWarning("animation clip '", name, "' on '", root.name, "': no child at path '", path, "'");
    return nullptr;
  };
  auto missingBinding = [&](const std::string& property) {
    // Keyed by property alone: several clips that use the same unbound property share one warning.
    if (FirstTime("\nbinding\n" + property))
      Debug::LogWarning("animation clip '", name, "': nothing is bound to property '", property, "'");
  };

  for (const TransformTrack& tr : transformTracks) {
    GameObject* g = resolve(tr.path);
    if (!g) continue;
    Transform* x = g->transform();
    switch (tr.channel) {
      case TransformChannel::Position: {
        // Starts from the current position because the setter takes the whole vector; channels
        // without a curve are written back as read.
        Vector3 p = x->LocalPosition();
        if (!tr.x.Empty()) p.x = tr.x.Evaluate(t);
        if (!tr.y.Empty()) p.y = tr.y.Evaluate(t);
        if (!tr.z.Empty()) p.z = tr.z.Evaluate(t);
        x->SetLocalPosition(p);
        break;
      }
      case TransformChannel::Rotation: {
        Vector3 e = x->LocalEulerAngles();
        e.z = tr.z.Evaluate(t);
        x->SetLocalEulerAngles(e);
        break;
      }
      case TransformChannel::Scale: {
        Vector3 s = x->LocalScale();
        if (!tr.x.Empty()) s.x = tr.x.Evaluate(t);
        if (!tr.y.Empty()) s.y = tr.y.Evaluate(t);
        if (!tr.z.Empty()) s.z = tr.z.Evaluate(t);
        x->SetLocalScale(s);
        break;
      }
    }
  }
  for (const ColorTrack& tr : colorTracks) {
    GameObject* g = resolve(tr.path);
    if (!g) continue;
    auto* binding = AnimationBindings::FindColor(tr.property);
    if (!binding) {
      missingBinding(tr.property);
      continue;
    }
    // Read, change, write: an alpha track keeps the colour beneath it, and a later track on the
    // same property builds on what an earlier one wrote.
    std::optional<Color> current = binding->first(*g);
    if (!current) continue;
    Color c = *current;
    if (!tr.r.Empty()) c.r = tr.r.Evaluate(t);
    if (!tr.g.Empty()) c.g = tr.g.Evaluate(t);
    if (!tr.b.Empty()) c.b = tr.b.Evaluate(t);
    if (!tr.a.Empty()) c.a = tr.a.Evaluate(t);
    binding->second(*g, c);
  }
  for (const FloatTrack& tr : floatTracks) {
    GameObject* g = resolve(tr.path);
    if (!g) continue;
    if (auto* setter = AnimationBindings::FindFloat(tr.property)) {
      (*setter)(*g, tr.curve.Evaluate(t));
    } else {
      missingBinding(tr.property);
    }
  }
  for (const StringTrack& tr : stringTracks) {
    // Looked up before the path is resolved, so a track without keys passes silently even if its
    // child is missing.
    const std::string* v = DiscreteAt(tr.keys, t);
    if (!v) continue;
    GameObject* g = resolve(tr.path);
    if (!g) continue;
    if (auto* setter = AnimationBindings::FindString(tr.property)) {
      (*setter)(*g, *v);
    } else {
      missingBinding(tr.property);
    }
  }
  // Active flags last: switching an object off must not hide it from the tracks above.
  for (const ActiveTrack& tr : activeTracks) {
    const bool* v = DiscreteAt(tr.keys, t);
    if (!v) continue;
    GameObject* g = resolve(tr.path);
    // Calls SetActive only on a change, not on every sample.
    if (g && g->ActiveSelf() != *v) g->SetActive(*v);
  }
}

}  // namespace Engine
