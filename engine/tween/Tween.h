#pragma once
// Tweens: values that run from where they are to where they are asked to go over a
// time, on the frame loop's tween phase. Every tween lives in one flat pool and is
// reached through a small handle that goes stale (every call a no-op) once the tween
// has ended or was killed, so game code can keep handles around without care.
//
//   Tweens::Move(transform(), {3, 1, 0}, 0.5f).WithEase(Ease::OutBack).OnComplete([this] { Land(); });
//   Tweens::NewSequence().Then(Tweens::Scale(t, 1.2f, 0.1f)).Wait(0.5f).ThenCall(Explode);
//
// Start values are read when a tween starts, after its delay. A tween whose target was
// destroyed is killed with a warning before it can touch the object.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Transform;
class Tween;
class Sequence;

enum class LoopMode : uint8_t {
  Restart,   // every pass runs from the start value to the end value
  PingPong,  // passes alternate: start to end, then end back to start
};

namespace Detail {
struct TweenKey {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a tween: a default handle is inert
};
// The pool's operations behind the handles; each is a no-op on a stale key.
bool TweenIsActive(TweenKey k);
bool TweenIsPlaying(TweenKey k);
void TweenSetEase(TweenKey k, Ease e);
void TweenSetCurve(TweenKey k, std::function<float(float)> curve);
void TweenSetLoops(TweenKey k, int count, LoopMode mode);
void TweenSetDelay(TweenKey k, float seconds);
void TweenSetUnscaled(TweenKey k, bool unscaled);
void TweenSetTarget(TweenKey k, const Object* target);
void TweenSetRelative(TweenKey k, bool relative);
void TweenSetSnapping(TweenKey k, bool snapping);
enum class TweenEvent : uint8_t { Start, Update, Complete, Kill };
void TweenSetCallback(TweenKey k, TweenEvent which, std::function<void()> fn);
void TweenKill(TweenKey k, bool complete);
void TweenPause(TweenKey k, bool paused);
float TweenDuration(TweenKey k, bool includeLoops);
float TweenElapsed(TweenKey k);
}  // namespace Detail

// What tweens and sequences share. Every method returns the handle itself, so calls
// chain; each does nothing on a handle whose tween has ended.
template <class Self>
class TweenControls {
 public:
  // True until the tween completes or is killed.
  bool IsActive() const { return Detail::TweenIsActive(_key); }
  // Active and not paused (a tween waiting out its delay counts as playing).
  bool IsPlaying() const { return Detail::TweenIsPlaying(_key); }

  Self WithEase(Ease e) const { return Do(Detail::TweenSetEase, e); }
  // Eases by a function of progress (0..1 in, eased progress out), such as a designer's
  // curve; called every step, so prefer a built-in ease where one fits.
  Self WithEaseCurve(std::function<float(float)> curve) const {
    Detail::TweenSetCurve(_key, std::move(curve));
    return Me();
  }
  // count passes (-1: forever; 0 is read as 1). Tweens loop; so do sequences.
  Self WithLoops(int count, LoopMode mode = LoopMode::Restart) const {
    Detail::TweenSetLoops(_key, count, mode);
    return Me();
  }
  // Seconds to wait before starting; only before the tween starts.
  Self WithDelay(float seconds) const { return Do(Detail::TweenSetDelay, seconds); }
  // Runs on real time: keeps going while the game is paused by timeScale.
  Self WithUnscaledTime(bool unscaled = true) const { return Do(Detail::TweenSetUnscaled, unscaled); }
  // The object the tween belongs to, for Tweens::KillTarget and HasTweens; a tween with
  // a target dies (with a warning) when the target is destroyed. Transform tweens
  // start with their transform as target.
  Self WithTarget(const Object* target) const { return Do(Detail::TweenSetTarget, target); }
  // The end value is read as an offset from the start value; only before the start.
  // A relative rotation turns by exactly the given degrees (720 spins twice).
  Self WithRelative(bool relative = true) const { return Do(Detail::TweenSetRelative, relative); }
  // Written values are rounded to whole units.
  Self WithSnapping(bool snapping = true) const { return Do(Detail::TweenSetSnapping, snapping); }

  // Callbacks; setting one again replaces it. OnStart fires once when the tween starts
  // (after its delay), OnUpdate after every step, OnComplete when it reaches its end (or
  // is completed early), OnKill once when it dies for any reason, after OnComplete.
  Self OnStart(std::function<void()> fn) const { return On(Detail::TweenEvent::Start, std::move(fn)); }
  Self OnUpdate(std::function<void()> fn) const { return On(Detail::TweenEvent::Update, std::move(fn)); }
  Self OnComplete(std::function<void()> fn) const { return On(Detail::TweenEvent::Complete, std::move(fn)); }
  Self OnKill(std::function<void()> fn) const { return On(Detail::TweenEvent::Kill, std::move(fn)); }

  // Ends the tween now. With complete, it first jumps to its end value and fires
  // OnComplete (a tween that loops forever ends as after one forward pass).
  void Kill(bool complete = false) const { Detail::TweenKill(_key, complete); }
  void Complete() const { Detail::TweenKill(_key, true); }
  void Pause() const { Detail::TweenPause(_key, true); }
  void Resume() const { Detail::TweenPause(_key, false); }

  // One pass, or every pass with includeLoops (infinite for endless loops); 0 when stale.
  float Duration(bool includeLoops = false) const { return Detail::TweenDuration(_key, includeLoops); }
  // Seconds run since the start, not counting the delay.
  float Elapsed() const { return Detail::TweenElapsed(_key); }

  Detail::TweenKey Key() const { return _key; }
  bool operator==(const TweenControls& o) const {
    return _key.index == o._key.index && _key.generation == o._key.generation;
  }

 protected:
  TweenControls() = default;
  explicit TweenControls(Detail::TweenKey k) : _key(k) {}
  Detail::TweenKey _key;

 private:
  Self Me() const { return static_cast<const Self&>(*this); }
  template <class F, class A>
  Self Do(F f, A a) const {
    f(_key, a);
    return Me();
  }
  Self On(Detail::TweenEvent which, std::function<void()> fn) const {
    Detail::TweenSetCallback(_key, which, std::move(fn));
    return Me();
  }
};

// A handle to one tween, a delayed call or a sequence. Cheap to copy; a default one is
// inert.
class Tween : public TweenControls<Tween> {
 public:
  Tween() = default;
  explicit Tween(Detail::TweenKey k) : TweenControls(k) {}
};

// A timeline of tweens, gaps and calls. Build it before it starts (its first frame);
// afterwards the building calls are refused with a warning. A tween placed in a
// sequence is run by it: its own delay becomes an offset on the timeline, endless
// loops are played once, and pausing it alone does nothing (pause the sequence). Kill
// still works on a placed tween and takes it out of the timeline. Sequences run
// linearly; their ease is ignored.
class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(Detail::TweenKey k) : TweenControls(k) {}
  operator Tween() const { return Tween(_key); }  // NOLINT: a sequence is a tween

  // At the current end of the timeline.
  Sequence Then(Tween t) const;
  // At the same time as the item placed last.
  Sequence Alongside(Tween t) const;
  // At `time` seconds from the sequence's start; the timeline grows to hold it.
  Sequence At(float time, Tween t) const;
  // A gap at the end.
  Sequence Wait(float seconds) const;
  // A call at the current end; at `time` for CallAt.
  Sequence ThenCall(std::function<void()> fn) const;
  Sequence CallAt(float time, std::function<void()> fn) const;
};

template <class T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

// Factories and whole-library operations. Install() once (engine start-up and test
// fixtures) hooks the tween pass into the frame loop.
class Tweens {
 public:
  static void Install();
  // The ease a new tween gets; shakes and punches start linear whatever this says.
  static inline Ease defaultEase = Ease::OutQuad;

  // Positions: world, local, or one axis (the others are left as they are each step).
  static Tween Move(Transform* t, Vector3 to, float duration);
  static Tween MoveLocal(Transform* t, Vector3 to, float duration);
  static Tween MoveX(Transform* t, float x, float duration);
  static Tween MoveY(Transform* t, float y, float duration);
  static Tween MoveLocalX(Transform* t, float x, float duration);
  static Tween MoveLocalY(Transform* t, float y, float duration);
  // Turns about z the shortest way to `degrees` (350 to 10 turns +20); any flip about
  // x or y is kept.
  static Tween RotateZ(Transform* t, float degrees, float duration);
  static Tween RotateLocalZ(Transform* t, float degrees, float duration);
  // Local scale, as a vector or the same on every axis.
  static Tween Scale(Transform* t, Vector3 to, float duration);
  static Tween Scale(Transform* t, float to, float duration);
  // Swings the local scale towards scale + punch and back, `vibrato` swings a second,
  // settling where it started. elasticity (0..1) is how far each swing goes past the
  // start on the way back: 0 never undershoots, 1 mirrors the punch.
  static Tween ScalePunch(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  // Jolts the local position in the xy plane to `vibrato` points a second, each within
  // `strength` of the start: back and forth along a random line, each jolt straying from
  // it by up to `randomness` degrees (0: a straight line, 180: anywhere). With fadeOut the
  // jolts shrink to nothing; either way it ends where it started. The line and the
  // strays come from the engine's Random.
  static Tween PositionShake(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                             float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
  static Tween PositionShake(Transform* t, float duration, Vector2 strength, int vibrato = 10,
                             float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

  // Any value through a getter and a setter (called once per step). Give the object
  // the value belongs to as target so kill-by-target finds the tween and a destroyed
  // owner stops it before the setter runs.
  //   Tweens::Value<float>([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 1.0f);
  template <TweenValue T>
  static Tween Value(std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
                     T to, float duration, const Object* target = nullptr);
  // A colour, and its alpha alone (red, green and blue are read back every step and
  // left as they are, so a tint and a fade can run on one colour together).
  static Tween Tint(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                    const Object* target = nullptr);
  static Tween Alpha(std::function<Color()> get, std::function<void(Color)> set, float to, float duration,
                     const Object* target = nullptr);

  // Calls `action` after `seconds` (of real time when unscaled). Killing it first
  // cancels the call; completing it makes the call at once.
  static Tween CallAfter(float seconds, std::function<void()> action, bool unscaled = false);
  static Sequence NewSequence();

  // Kills every tween whose target is `target` (tweens inside sequences too), in the
  // order they were made; with complete each jumps to its end and fires OnComplete
  // first. Returns how many it ended.
  static int KillTarget(const Object* target, bool complete = false);
  static int KillEverything(bool complete = false);
  static bool HasTweens(const Object* target);
  static int PauseTarget(const Object* target);
  static int ResumeTarget(const Object* target);
  // Live tweens, counting those inside sequences.
  static int LiveCount();

  // One tween pass with this frame's delta times; the frame hook calls it.
  static void Update();
  // Forgets every tween without running callbacks: the test reset.
  static void Clear();
};

}  // namespace Engine
