#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace Detail {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// Frame times add up in floats; a tween that is this close to its end has reached it,
// so a 1 s tween ends on the 60th frame of 1/60 s and not the 61st.
constexpr float kEps = 1e-5f;
constexpr float kNever = -std::numeric_limits<float>::infinity();

enum class Kind : uint8_t { Move, MoveLocal, RotateZ, RotateLocalZ, Scale, Punch, Shake, Value, Alpha, Call, Sequence };

enum Flag : uint16_t {
  kStarted = 1 << 0,
  kPaused = 1 << 1,
  kUnscaled = 1 << 2,
  kRelative = 1 << 3,
  kSnap = 1 << 4,
  kFadeOut = 1 << 5,
  kHasUpdate = 1 << 6,
  kCheckTarget = 1 << 7,  // target is set and is not the transform written (that one is checked anyway)
  kFinishing = 1 << 8,
  kCurve = 1 << 9,  // eased by a function of the caller's
};

enum Event { kOnStart, kOnUpdate, kOnComplete, kOnKill };

// What each kind of tween moves between; a tween keeps the one of its kind.
// A move or a scale: from its start to its end.
struct SpanValues {
  Vector3 from, to;
};
// A turn about z: the rotation it starts from and the degrees it turns.
struct TurnValues {
  float degrees;
  Quaternion from;
};
// A punch of the scale: the scale it starts from, the punch, its swings a second and
// how far back each swing goes (0 to 1).
struct PunchValues {
  Vector3 from, punch;
  float vibrato, elasticity;
};
// A shake of the position: the position it starts from, how far it strays on each axis,
// its jolts a second and how far each jolt strays from the line in degrees.
struct ShakeValues {
  Vector3 from;
  Vector2 strength;
  float vibrato, randomness;
};
// A value through a getter and a setter, as four floats (an alpha is the fourth).
struct FourValues {
  float from[4], to[4];
};
union KindValues {
  SpanValues span;
  TurnValues turn;
  PunchValues punch;
  ShakeValues shake;
  FourValues four;
  // Every byte zero, whatever the kind.
  KindValues() : four{} {}
};

// What the per-frame pass reads.
struct Hot {
  int64_t pass = 0;   // the pass being played
  ObjectId object;    // the transform written, if any
  uint32_t generation = 1;
  uint32_t parent = kNone;  // the sequence that runs this tween
  float delay = 0;
  float duration = 0;   // one pass
  float inverse = 0;    // 1 / duration, or 0
  float passTime = 0;   // time into the current pass: no float drift however long it loops
  int32_t loops = 1;    // -1: forever
  uint16_t flags = 0;
  bool live = false;
  Kind kind = Kind::Call;
  Ease ease = Ease::Linear;
  LoopMode loopMode = LoopMode::Restart;
  uint8_t axes = 7;  // bit per axis a move writes
  KindValues values;
};

// What the pass never reads, packed tight for the target queries that scan it.
struct Meta {
  ObjectId target;     // who the tween belongs to
  uint32_t serial = 0;  // creation order
  uint32_t seed = 0;    // a shake's random path
};

struct Accessor {
  virtual ~Accessor() = default;
  virtual void Capture(uint32_t i) = 0;
  virtual void Write(uint32_t i, float e) = 0;
};

struct SeqItem {
  float start = 0;
  float length = 0;
  uint32_t child = kNone;
  uint32_t childGeneration = 0;
  uint32_t call = kNone;  // index into SeqData::calls
  float local = -1;       // the child's time as last drawn; -1: not drawn since (re)start
  bool begun = false;
  bool finished = false;
};

struct SeqData {
  std::vector<SeqItem> items;  // by start time; ties keep the order they were placed in
  std::vector<std::function<void()>> calls;
  float lastStart = 0;
  float pos = kNever;  // timeline position last drawn
  int64_t loop = 0;    // the pass last drawn
};

// What only callbacks, getters and sequences need; kept apart so the pass stays small.
struct Cold {
  std::function<void()> on[4];
  std::function<void()> action;
  std::unique_ptr<Accessor> accessor;
  std::unique_ptr<SeqData> seq;
  std::function<float(float)> curve;
};

struct Pool {
  std::vector<Hot> hot;
  std::vector<Cold> cold;
  std::vector<Meta> meta;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> active;    // top-level tweens in creation order (dead ones until the next flush)
  std::vector<uint32_t> released;  // dead, waiting for the end of the pass to be reused
  std::vector<Cold> graveyard;     // callbacks dropped by Clear while one of them may be running
  uint32_t serial = 0;
  int liveCount = 0;
  int updating = 0;
  bool activeDirty = false;
};

// Never destroyed: callbacks may hold things that must not be torn down at exit. A
// plain global rather than a function static, so the pass pays no guard per access.
Pool* const gPool = new Pool();
inline Pool& Store() { return *gPool; }
Runtime* gRuntime = nullptr;
inline Runtime& TheRuntime() { return gRuntime ? *gRuntime : *(gRuntime = &Runtime::Get()); }

Hot& HotOf(uint32_t i) { return Store().hot[i]; }
Meta& MetaOf(uint32_t i) { return Store().meta[i]; }

bool Same(uint32_t i, uint32_t generation) {
  const Hot& h = Store().hot[i];
  return h.live && h.generation == generation;
}

Hot* Find(TweenKey k) {
  Pool& p = Store();
  if (k.index >= p.hot.size()) return nullptr;
  Hot& h = p.hot[k.index];
  return h.live && h.generation == k.generation ? &h : nullptr;
}

TweenKey KeyOf(uint32_t i) { return {i, HotOf(i).generation}; }

void SetDuration(Hot& h, float duration) {
  h.duration = duration > 0 ? duration : 0;  // also turns NaN into 0
  h.inverse = h.duration > 0 ? 1.0f / h.duration : 0.0f;
}

Object* Resolve(ObjectId id) { return TheRuntime().Resolve(id); }
Transform* ResolveTransform(ObjectId id) { return static_cast<Transform*>(TheRuntime().Resolve(id)); }

uint32_t Create(Kind kind, float duration) {
  Pool& p = Store();
  uint32_t i;
  if (!p.freeSlots.empty()) {
    i = p.freeSlots.back();
    p.freeSlots.pop_back();
  } else {
    i = static_cast<uint32_t>(p.hot.size());
    p.hot.emplace_back();
    p.cold.emplace_back();
    p.meta.emplace_back();
  }
  Hot& h = p.hot[i];
  uint32_t generation = h.generation;
  h = Hot{};
  h.generation = generation;
  h.live = true;
  h.kind = kind;
  p.meta[i] = Meta{};
  p.meta[i].serial = ++p.serial;
  SetDuration(h, duration);
  h.ease = (kind == Kind::Punch || kind == Kind::Shake) ? Ease::Linear : Tweens::defaultEase;
  p.active.push_back(i);
  ++p.liveCount;
  return i;
}

// Runs a stored callback. It is moved out while it runs, so whatever it does to the
// pool (grow it, kill this tween, kill everything) cannot free it from under itself.
void Fire(uint32_t i, int which) {
  std::function<void()> fn;
  fn.swap(Store().cold[i].on[which]);
  if (!fn) return;
  uint32_t generation = HotOf(i).generation;
  Runtime::SafeInvoke(nullptr, "tween callback", fn);
  if (Same(i, generation) && !Store().cold[i].on[which]) Store().cold[i].on[which].swap(fn);
}

void Die(uint32_t i) {
  Pool& p = Store();
  Hot& h = p.hot[i];
  if (!h.live) return;
  h.live = false;
  if (++h.generation == 0) h.generation = 1;
  --p.liveCount;
  p.released.push_back(i);
  p.activeDirty = true;
  if (h.kind == Kind::Sequence) {
    if (SeqData* sd = p.cold[i].seq.get())
      for (const SeqItem& it : sd->items)
        if (it.child != kNone && Same(it.child, it.childGeneration)) Die(it.child);
  }
  Fire(i, kOnKill);
}

void KillDestroyed(uint32_t i) {
  Debug::LogWarning("Tweens: the target of a tween was destroyed; the tween was killed");
  Die(i);
}

Vector3 Round(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

uint64_t Mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
float Hash01(uint32_t seed, int k) {
  return static_cast<float>(Mix((static_cast<uint64_t>(seed) << 32) | static_cast<uint32_t>(k)) >> 40) *
         (1.0f / 16777216.0f);
}

// Point k of the shake's path; the path starts and ends at the start position (0).
Vector2 ShakePoint(const Hot& h, uint32_t seed, int k, int n) {
  if (k <= 0 || k >= n) return {};
  float amplitude = (h.flags & kFadeOut) ? 1.0f - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
  // Back and forth along one line through the start, each jolt strayed from it by up to
  // `randomness` degrees.
  float degrees = Hash01(seed, 0) * 360.0f + 180.0f * static_cast<float>(k) +
                  (Hash01(seed, k) * 2.0f - 1.0f) * h.values.shake.randomness;
  float r = degrees * Mathf::Deg2Rad;
  const Vector2 strength = h.values.shake.strength;
  return {std::cos(r) * strength.x * amplitude, std::sin(r) * strength.y * amplitude};
}

Vector2 ShakeOffset(const Hot& h, uint32_t seed, float u) {
  int n = std::max(2, static_cast<int>(std::lround(h.values.shake.vibrato * h.duration)));
  float s = Mathf::Clamp01(u) * static_cast<float>(n);
  int k = std::min(static_cast<int>(s), n - 1);
  float f = s - static_cast<float>(k);
  Vector2 p0 = ShakePoint(h, seed, k, n), p1 = ShakePoint(h, seed, k + 1, n);
  return p0 + (p1 - p0) * f;
}

float PunchWave(const Hot& h, float u) {
  if (u <= 0.0f || u >= 1.0f) return 0.0f;
  float cycles = std::max(1.0f, h.values.punch.vibrato * h.duration);
  float peak = 0.25f / cycles;
  // Full strength up to the first swing's peak, then dying away to nothing at the end.
  float envelope = u <= peak ? 1.0f : (1.0f - u) / (1.0f - peak);
  float w = std::sin(2.0f * Mathf::PI * cycles * u) * envelope;
  return w < 0.0f ? w * h.values.punch.elasticity : w;
}

// Snapped and one-axis moves, kept out of the common path.
[[gnu::noinline]] void MovePartly(const Hot& h, Transform* t, float e) {
  const SpanValues& m = h.values.span;
  Vector3 v = m.from + (m.to - m.from) * e;
  if (h.flags & kSnap) v = Round(v);
  // One-axis moves leave the other axes to whoever else moves them.
  Vector3 now = h.kind == Kind::Move ? t->Position() : t->LocalPosition();
  if (!(h.axes & 1)) v.x = now.x;
  if (!(h.axes & 2)) v.y = now.y;
  if (!(h.axes & 4)) v.z = now.z;
  if (h.kind == Kind::Move) t->SetPosition(v);
  else t->SetLocalPosition(v);
}

// Reads start values. False when the tween died doing so.
bool Capture(uint32_t i) {
  Hot& h = HotOf(i);
  switch (h.kind) {
    case Kind::Move:
    case Kind::MoveLocal:
    case Kind::RotateZ:
    case Kind::RotateLocalZ:
    case Kind::Scale:
    case Kind::Punch:
    case Kind::Shake: {
      Transform* t = ResolveTransform(h.object);
      if (!t) {
        KillDestroyed(i);
        return false;
      }
      bool relative = h.flags & kRelative;
      switch (h.kind) {
        case Kind::Move:
        case Kind::MoveLocal: {
          SpanValues& m = h.values.span;
          Vector3 s = h.kind == Kind::Move ? t->Position() : t->LocalPosition();
          Vector3 e = relative ? s + m.to : m.to;
          if (!(h.axes & 1)) e.x = s.x;
          if (!(h.axes & 2)) e.y = s.y;
          if (!(h.axes & 4)) e.z = s.z;
          m.from = s;
          m.to = e;
          break;
        }
        case Kind::RotateZ:
        case Kind::RotateLocalZ: {
          Quaternion q = h.kind == Kind::RotateZ ? t->Rotation() : t->LocalRotation();
          h.values.turn.from = q;
          if (!relative) h.values.turn.degrees = Mathf::DeltaAngle(q.ZAngle(), h.values.turn.degrees);
          break;
        }
        case Kind::Scale:
          h.values.span.from = t->LocalScale();
          if (relative) h.values.span.to = h.values.span.from + h.values.span.to;
          break;
        case Kind::Punch: h.values.punch.from = t->LocalScale(); break;
        default:  // shake
          h.values.shake.from = t->LocalPosition();
          MetaOf(i).seed = static_cast<uint32_t>(Random::Generator().NextU64() >> 32);
          break;
      }
      return true;
    }
    case Kind::Value:
    case Kind::Alpha: {
      uint32_t generation = h.generation;
      Accessor* acc = Store().cold[i].accessor.get();
      Runtime::SafeInvoke(nullptr, "tween getter", [&] { acc->Capture(i); });
      return Same(i, generation);
    }
    case Kind::Call:
    case Kind::Sequence: return true;
  }
  return true;
}

// Every kind but moves, out of line so the common move keeps a small frame.
[[gnu::noinline]] bool ApplyOther(uint32_t i, float e) {
  Hot& h = HotOf(i);
  switch (h.kind) {
    case Kind::RotateZ:
    case Kind::RotateLocalZ: {
      Transform* t = ResolveTransform(h.object);
      if (!t) break;
      float half = h.values.turn.degrees * e * 0.5f * Mathf::Deg2Rad;
      Quaternion q = Quaternion(0, 0, std::sin(half), std::cos(half)) * h.values.turn.from;
      if (h.kind == Kind::RotateZ) t->SetRotation(q);
      else t->SetLocalRotation(q);
      return true;
    }
    case Kind::Scale: {
      Transform* t = ResolveTransform(h.object);
      if (!t) break;
      const SpanValues& m = h.values.span;
      Vector3 v = m.from + (m.to - m.from) * e;
      t->SetLocalScale((h.flags & kSnap) ? Round(v) : v);
      return true;
    }
    case Kind::Punch: {
      Transform* t = ResolveTransform(h.object);
      if (!t) break;
      t->SetLocalScale(h.values.punch.from + h.values.punch.punch * PunchWave(h, e));
      return true;
    }
    case Kind::Shake: {
      Transform* t = ResolveTransform(h.object);
      if (!t) break;
      Vector3 v = h.values.shake.from + Vector3(ShakeOffset(h, MetaOf(i).seed, e));
      t->SetLocalPosition((h.flags & kSnap) ? Round(v) : v);
      return true;
    }
    case Kind::Value:
    case Kind::Alpha: {
      uint32_t generation = h.generation;
      Accessor* acc = Store().cold[i].accessor.get();
      Runtime::SafeInvoke(nullptr, "tween setter", [&] { acc->Write(i, e); });
      return Same(i, generation);
    }
    default: return true;
  }
  KillDestroyed(i);
  return false;
}

// Writes the value for eased progress e. False when the tween died.
bool Apply(uint32_t i, float e) {
  Hot& h = HotOf(i);
  if ((h.flags & kCheckTarget) && !Resolve(MetaOf(i).target)) {
    KillDestroyed(i);
    return false;
  }
  switch (h.kind) {
    case Kind::Move:
    case Kind::MoveLocal: {
      Transform* t = ResolveTransform(h.object);
      if (!t) break;
      if (h.axes != 7 || (h.flags & kSnap)) {
        MovePartly(h, t, e);
      } else if (h.kind == Kind::Move) {
        t->SetPosition(h.values.span.from + (h.values.span.to - h.values.span.from) * e);
      } else {
        t->SetLocalPosition(h.values.span.from + (h.values.span.to - h.values.span.from) * e);
      }
      return true;
    }
    case Kind::Call:
    case Kind::Sequence: return true;
    default: return ApplyOther(i, e);
  }
  KillDestroyed(i);
  return false;
}

bool RenderAt(uint32_t i, int64_t pass, float local);

// Fires OnStart after reading start values. False when the tween died.
bool Begin(uint32_t i) {
  Hot& h = HotOf(i);
  uint32_t generation = h.generation;
  h.flags |= kStarted;
  h.delay = 0;
  if ((h.flags & kCheckTarget) && !Resolve(MetaOf(i).target)) {
    KillDestroyed(i);
    return false;
  }
  if (!Capture(i)) return false;
  // Endless passes of no length would neither move nor end: play once.
  if (HotOf(i).loops < 0 && HotOf(i).duration <= 0) HotOf(i).loops = 1;
  Fire(i, kOnStart);
  return Same(i, generation);
}

void InsertItem(SeqData& sd, const SeqItem& it) {
  auto at = std::upper_bound(sd.items.begin(), sd.items.end(), it.start,
                             [](float s, const SeqItem& x) { return s < x.start; });
  sd.items.insert(at, it);
}

// A placed tween's own time: its passes, then its end.
bool RenderChildLocal(uint32_t c, float local) {
  Hot& h = HotOf(c);
  h.pass = 0;
  h.passTime = local;
  int loops = std::max(1, h.loops);
  if (h.duration <= 0 || local >= h.duration * static_cast<float>(loops) - kEps)
    return RenderAt(c, loops - 1, h.duration);
  auto pass = static_cast<int64_t>(local / h.duration);
  return RenderAt(c, pass, local - static_cast<float>(pass) * h.duration);
}

// Draws one timeline item at sequence position p. False when the sequence died.
bool StepChild(uint32_t s, SeqItem& it, float p) {
  uint32_t c = it.child;
  if (!Same(c, it.childGeneration)) return true;  // killed on its own: the timeline goes on without it
  uint32_t generation = HotOf(s).generation;
  float local;
  if (p + kEps >= it.start + it.length) local = it.length;
  else if (p <= it.start) local = 0;
  else local = p - it.start;
  if (local == it.local) return true;
  if (!it.begun) {
    it.begun = true;
    if (!Begin(c)) return Same(s, generation);
  }
  it.local = local;
  if (!RenderChildLocal(c, local)) return Same(s, generation);
  if (!Same(s, generation)) return false;
  if (HotOf(c).flags & kHasUpdate) {
    Fire(c, kOnUpdate);
    if (!Same(s, generation)) return false;
  }
  if (local < it.length) {
    it.finished = false;  // played back from its end: it may complete again
  } else if (!it.finished) {
    it.finished = true;
    if (Same(c, it.childGeneration)) Fire(c, kOnComplete);
    return Same(s, generation);
  }
  return true;
}

void FireSeqCall(uint32_t s, uint32_t call) {
  // Calls cannot be added once the sequence runs, so the list holds still while one runs.
  SeqData* sd = Store().cold[s].seq.get();
  Runtime::SafeInvoke(nullptr, "sequence callback", sd->calls[call]);
}

// Moves the timeline to position p, drawing children and firing calls passed on the way.
// False when the sequence died.
bool SeqGoto(uint32_t s, float p) {
  SeqData* sd = Store().cold[s].seq.get();
  uint32_t generation = HotOf(s).generation;
  float old = sd->pos;
  if (p == old) return true;
  if (p > old) {
    for (size_t j = 0; j < sd->items.size(); ++j) {
      SeqItem& it = sd->items[j];
      if (it.start > p + kEps) break;
      if (it.call == kNone) {
        if (!StepChild(s, it, p)) return false;
      } else if (it.start > old + kEps) {
        sd->pos = it.start;  // a call that moves this sequence on must not meet itself again
        FireSeqCall(s, it.call);
        if (!Same(s, generation)) return false;
      }
    }
  } else {
    for (size_t j = sd->items.size(); j-- > 0;) {
      SeqItem& it = sd->items[j];
      if (it.call == kNone) {
        if (it.begun && !StepChild(s, it, p)) return false;
      } else if (it.start >= p - kEps && it.start < old - kEps) {
        sd->pos = it.start;
        FireSeqCall(s, it.call);
        if (!Same(s, generation)) return false;
      }
    }
  }
  sd->pos = p;
  return true;
}

bool RewindChild(uint32_t c);

// Back to the start of a pass for a restart: children return to their start values,
// newest first, and calls at 0 will fire again.
bool SeqRewind(uint32_t s) {
  SeqData* sd = Store().cold[s].seq.get();
  uint32_t generation = HotOf(s).generation;
  for (size_t j = sd->items.size(); j-- > 0;) {
    SeqItem& it = sd->items[j];
    if (it.call != kNone || !it.begun) continue;
    it.finished = false;
    bool drawn = it.local > 0;
    it.local = -1;
    if (drawn && Same(it.child, it.childGeneration)) {
      RewindChild(it.child);
      if (!Same(s, generation)) return false;
    }
  }
  sd->pos = kNever;
  return true;
}

bool RewindChild(uint32_t c) {
  if (HotOf(c).kind != Kind::Sequence) return RenderAt(c, 0, 0);
  SeqData* sd = Store().cold[c].seq.get();
  sd->loop = 0;
  return SeqRewind(c);
}

bool RenderSeq(uint32_t s, int64_t pass, float local) {
  SeqData* sd = Store().cold[s].seq.get();
  float dur = HotOf(s).duration;
  bool pingPong = HotOf(s).loopMode == LoopMode::PingPong;
  while (sd->loop < pass) {
    bool backward = pingPong && (sd->loop & 1);
    if (!SeqGoto(s, backward ? 0.0f : dur)) return false;
    ++sd->loop;
    if (!pingPong && !SeqRewind(s)) return false;
  }
  while (sd->loop > pass) {  // only a looping sequence inside a sequence played backwards
    bool backward = pingPong && (sd->loop & 1);
    if (!SeqGoto(s, backward ? dur : 0.0f)) return false;
    --sd->loop;
    if (!pingPong && !SeqGoto(s, dur)) return false;
  }
  return SeqGoto(s, (pingPong && (pass & 1)) ? dur - local : local);
}

[[gnu::noinline]] bool ApplyCurved(uint32_t i, float u) {
  float e = u;
  std::function<float(float)> curve;
  curve.swap(Store().cold[i].curve);  // held aside while it runs, as callbacks are
  uint32_t generation = HotOf(i).generation;
  Runtime::SafeInvoke(nullptr, "tween ease curve", [&] { e = curve(u); });
  if (!Same(i, generation)) return false;
  if (!Store().cold[i].curve) Store().cold[i].curve.swap(curve);
  return Apply(i, e);
}

bool RenderAt(uint32_t i, int64_t pass, float local) {
  Hot& h = HotOf(i);
  if (h.kind == Kind::Sequence) {
    if ((h.flags & kCheckTarget) && !Resolve(MetaOf(i).target)) {
      KillDestroyed(i);
      return false;
    }
    return RenderSeq(i, pass, local);
  }
  float u = h.duration > 0 ? local * h.inverse : 1.0f;
  if (h.loopMode == LoopMode::PingPong && (pass & 1)) u = 1.0f - u;
  if (h.flags & kCurve) return ApplyCurved(i, u);
  return Apply(i, EaseValue(h.ease, u));
}

bool RenderElapsed(uint32_t i) { return RenderAt(i, HotOf(i).pass, HotOf(i).passTime); }

// The end state: after the last pass, or after one forward pass for endless loops.
bool RenderEnd(uint32_t i) {
  Hot& h = HotOf(i);
  if (h.loops < 0 && h.kind == Kind::Sequence) return SeqGoto(i, h.duration);
  return RenderAt(i, h.loops > 0 ? h.loops - 1 : 0, h.duration);
}

// The end of a tween that got there: the delayed call, OnComplete, then death.
void Finish(uint32_t i) {
  Hot& h = HotOf(i);
  uint32_t generation = h.generation;
  h.flags |= kFinishing;
  if (h.kind == Kind::Call) {
    std::function<void()> action;
    action.swap(Store().cold[i].action);
    if (action) Runtime::SafeInvoke(nullptr, "delayed call", action);
    if (!Same(i, generation)) return;
  }
  Fire(i, kOnComplete);
  if (Same(i, generation)) Die(i);
}

void CompleteNow(uint32_t i) {
  Hot& h = HotOf(i);
  if (h.flags & kFinishing) return;
  uint32_t generation = h.generation;
  if (!(h.flags & kStarted) && !Begin(i)) return;
  if (!RenderEnd(i) || !Same(i, generation)) return;
  Finish(i);
}

void Advance(uint32_t i, float dt) {
  Hot* h = &HotOf(i);
  if (h->flags & kPaused) return;
  if (h->delay > 0) {
    h->delay -= dt;
    if (h->delay > kEps) return;
    dt = std::max(0.0f, -h->delay);  // what is left of the frame runs the tween
    h->delay = 0;
  }
  uint32_t generation = h->generation;
  if (!(h->flags & kStarted)) {
    if (!Begin(i)) return;
    h = &HotOf(i);
  }
  h->passTime += dt;
  if (h->passTime >= h->duration - kEps && h->duration > 0) {
    // Into a later pass (several when a frame is longer than a pass).
    float passes = std::floor((h->passTime + kEps) * h->inverse);
    h->pass += static_cast<int64_t>(passes);
    h->passTime = std::max(0.0f, h->passTime - passes * h->duration);
  }
  bool done = h->loops >= 0 && (h->duration <= 0 || h->pass >= h->loops);
  if (!(done ? RenderEnd(i) : RenderElapsed(i))) return;
  if (HotOf(i).flags & kHasUpdate) {
    Fire(i, kOnUpdate);
    if (!Same(i, generation)) return;
  }
  if (done) Finish(i);
}

void Flush() {
  Pool& p = Store();
  if (p.updating) return;
  if (p.activeDirty) {
    std::erase_if(p.active, [&](uint32_t i) { return !p.hot[i].live || p.hot[i].parent != kNone; });
    p.activeDirty = false;
  }
  // Dropping callbacks runs their captures' destructors, which may make or kill tweens.
  while (!p.released.empty() || !p.graveyard.empty()) {
    std::vector<uint32_t> released;
    released.swap(p.released);
    std::vector<Cold> dropped;
    dropped.swap(p.graveyard);
    for (uint32_t i : released) {
      dropped.push_back(std::move(p.cold[i]));
      p.cold[i] = Cold{};
      p.freeSlots.push_back(i);
    }
  }
}

// Live tweens whose target is id, oldest first.
std::vector<uint32_t> WithTargetId(ObjectId id) {
  std::vector<uint32_t> out;
  Pool& p = Store();
  for (uint32_t i = 0; i < p.hot.size(); ++i)
    if (p.meta[i].target == id && p.hot[i].live) out.push_back(i);
  std::sort(out.begin(), out.end(), [&](uint32_t x, uint32_t y) { return p.meta[x].serial < p.meta[y].serial; });
  return out;
}

// Values travel through the pool as four floats.
void ToFour(float v, float o[4]) { o[0] = v, o[1] = o[2] = o[3] = 0; }
void ToFour(Vector2 v, float o[4]) { o[0] = v.x, o[1] = v.y, o[2] = o[3] = 0; }
void ToFour(Vector3 v, float o[4]) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = 0; }
void ToFour(Color v, float o[4]) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
template <class T>
T FromFour(const float o[4]);
template <>
float FromFour<float>(const float o[4]) { return o[0]; }
template <>
Vector2 FromFour<Vector2>(const float o[4]) { return {o[0], o[1]}; }
template <>
Vector3 FromFour<Vector3>(const float o[4]) { return {o[0], o[1], o[2]}; }
template <>
Color FromFour<Color>(const float o[4]) { return {o[0], o[1], o[2], o[3]}; }

template <class T>
struct ValueAccessor final : Accessor {
  std::function<T()> get;
  std::function<void(T)> set;
  void Capture(uint32_t i) override {
    float s[4];
    ToFour(get(), s);
    Hot& h = HotOf(i);
    FourValues& f = h.values.four;
    for (int k = 0; k < 4; ++k) {
      if (h.flags & kRelative) f.to[k] += s[k];
      f.from[k] = s[k];
    }
  }
  void Write(uint32_t i, float t) override {
    const Hot& h = HotOf(i);
    const FourValues& f = h.values.four;
    float v[4];
    for (int k = 0; k < 4; ++k) v[k] = f.from[k] + (f.to[k] - f.from[k]) * t;
    if (h.flags & kSnap)
      for (float& x : v) x = std::round(x);
    set(FromFour<T>(v));
  }
};

struct AlphaAccessor final : Accessor {
  std::function<Color()> get;
  std::function<void(Color)> set;
  void Capture(uint32_t i) override {
    float s = get().a;
    Hot& h = HotOf(i);
    h.values.four.from[3] = s;
    if (h.flags & kRelative) h.values.four.to[3] += s;
  }
  void Write(uint32_t i, float t) override {
    const FourValues& f = HotOf(i).values.four;
    float alpha = f.from[3] + (f.to[3] - f.from[3]) * t;
    Color now = get();
    now.a = alpha;
    set(now);
  }
};

Tween TransformTween(Kind kind, Transform* t, float duration, const char* what) {
  if (!t) {
    Debug::LogWarning("Tweens::", what, ": no transform given; nothing to tween");
    return {};
  }
  uint32_t i = Create(kind, duration);
  Hot& h = HotOf(i);
  h.object = MetaOf(i).target = t->GetInstanceId();
  return Tween(KeyOf(i));
}

Tween Move(Kind kind, Transform* t, Vector3 to, float duration, uint8_t axes, const char* what) {
  Tween tw = TransformTween(kind, t, duration, what);
  if (Hot* h = Find(tw.Key())) {
    if (kind == Kind::RotateZ || kind == Kind::RotateLocalZ)
      h->values.turn.degrees = to.x;
    else
      h->values.span.to = to;
    h->axes = axes;
  }
  return tw;
}

Tween Shake(Transform* t, float duration, Vector2 strength, int vibrato, float randomness, bool snapping,
            bool fadeOut) {
  Tween tw = TransformTween(Kind::Shake, t, duration, "PositionShake");
  if (Hot* h = Find(tw.Key())) {
    h->values.shake.strength = strength;
    h->values.shake.vibrato = static_cast<float>(std::max(0, vibrato));
    h->values.shake.randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
    if (snapping) h->flags |= kSnap;
    if (fadeOut) h->flags |= kFadeOut;
  }
  return tw;
}

Tween ValueTween(Kind kind, std::unique_ptr<Accessor> acc, const float to[4], float duration, const Object* target) {
  uint32_t i = Create(kind, duration);
  Hot& h = HotOf(i);
  for (int k = 0; k < 4; ++k) h.values.four.to[k] = to[k];
  if (target) {
    MetaOf(i).target = target->GetInstanceId();
    h.flags |= kCheckTarget;
  }
  Store().cold[i].accessor = std::move(acc);
  return Tween(KeyOf(i));
}

enum class Place { Then, Alongside, At };

bool Buildable(const Hot& s) {
  if (s.flags & kStarted) {
    Debug::LogWarning("Tweens: a sequence cannot change once it has started");
    return false;
  }
  if (s.parent != kNone) {
    // Its length is already on the outer timeline.
    Debug::LogWarning("Tweens: a sequence cannot change once it is placed in another");
    return false;
  }
  return true;
}

void PlaceInSequence(TweenKey sk, TweenKey tk, Place how, float time) {
  Hot* s = Find(sk);
  if (!s || s->kind != Kind::Sequence) return;
  if (!Buildable(*s)) return;
  Hot* t = Find(tk);
  if (!t) {
    Debug::LogWarning("Tweens: a tween that has already ended cannot be placed in a sequence");
    return;
  }
  bool cycle = tk.index == sk.index;
  for (uint32_t q = s->parent; q != kNone && !cycle; q = HotOf(q).parent) cycle = q == tk.index;
  if (cycle || t->parent != kNone || (t->flags & kStarted)) {
    Debug::LogWarning("Tweens: only a new tween that is in no sequence can be placed in one");
    return;
  }
  if (t->loops < 0) {
    Debug::LogWarning("Tweens: a tween that loops forever plays once inside a sequence");
    t->loops = 1;
  }
  SeqData& sd = *Store().cold[sk.index].seq;
  float base = how == Place::Then ? s->duration : how == Place::Alongside ? sd.lastStart : std::max(0.0f, time);
  SeqItem it;
  it.start = base + t->delay;
  it.length = t->duration * static_cast<float>(t->loops);
  it.child = tk.index;
  it.childGeneration = tk.generation;
  InsertItem(sd, it);
  sd.lastStart = base;
  SetDuration(*s, std::max(s->duration, it.start + it.length));
  t->delay = 0;
  t->parent = sk.index;
  Store().activeDirty = true;
}

void PlaceCall(TweenKey sk, bool atEnd, float time, std::function<void()> fn) {
  Hot* s = Find(sk);
  if (!s || s->kind != Kind::Sequence || !fn) return;
  if (!Buildable(*s)) return;
  SeqData& sd = *Store().cold[sk.index].seq;
  SeqItem it;
  it.start = atEnd ? s->duration : std::max(0.0f, time);
  it.call = static_cast<uint32_t>(sd.calls.size());
  sd.calls.push_back(std::move(fn));
  InsertItem(sd, it);
  sd.lastStart = it.start;
  SetDuration(*s, std::max(s->duration, it.start));
}

}  // namespace

// ---- handle operations ------------------------------------------------------

bool TweenIsActive(TweenKey k) { return Find(k) != nullptr; }

bool TweenIsPlaying(TweenKey k) {
  Hot* h = Find(k);
  if (!h) return false;
  while (h->parent != kNone) h = &HotOf(h->parent);  // placed tweens play with their sequence
  return !(h->flags & kPaused);
}

void TweenSetEase(TweenKey k, Ease e) {
  Hot* h = Find(k);
  if (!h) return;
  h->ease = e;
  h->flags &= ~kCurve;
  Store().cold[k.index].curve = nullptr;
}

void TweenSetCurve(TweenKey k, std::function<float(float)> curve) {
  Hot* h = Find(k);
  if (!h || !curve) return;
  h->flags |= kCurve;
  Store().cold[k.index].curve = std::move(curve);
}

void TweenSetLoops(TweenKey k, int count, LoopMode mode) {
  Hot* h = Find(k);
  if (!h) return;
  if (h->parent != kNone) {
    Debug::LogWarning("Tweens: loops of a tween inside a sequence are fixed when it is placed");
    return;
  }
  h->loops = count < 0 ? -1 : std::max(1, count);
  h->loopMode = mode;
}

void TweenSetDelay(TweenKey k, float seconds) {
  Hot* h = Find(k);
  if (!h || (h->flags & kStarted)) return;
  if (h->parent != kNone) {
    Debug::LogWarning("Tweens: the delay of a tween inside a sequence is fixed when it is placed");
    return;
  }
  h->delay = seconds > 0 ? seconds : 0;
}

void TweenSetUnscaled(TweenKey k, bool unscaled) {
  if (Hot* h = Find(k)) h->flags = unscaled ? (h->flags | kUnscaled) : (h->flags & ~kUnscaled);
}

void TweenSetTarget(TweenKey k, const Object* target) {
  Hot* h = Find(k);
  if (!h) return;
  MetaOf(k.index).target = target ? target->GetInstanceId() : ObjectId{};
  bool check = target && !(MetaOf(k.index).target == h->object);
  h->flags = check ? (h->flags | kCheckTarget) : (h->flags & ~kCheckTarget);
}

void TweenSetRelative(TweenKey k, bool relative) {
  Hot* h = Find(k);
  if (!h || (h->flags & kStarted)) return;
  h->flags = relative ? (h->flags | kRelative) : (h->flags & ~kRelative);
}

void TweenSetSnapping(TweenKey k, bool snapping) {
  if (Hot* h = Find(k)) h->flags = snapping ? (h->flags | kSnap) : (h->flags & ~kSnap);
}

void TweenSetCallback(TweenKey k, TweenEvent which, std::function<void()> fn) {
  Hot* h = Find(k);
  if (!h) return;
  if (which == TweenEvent::Update) h->flags = fn ? (h->flags | kHasUpdate) : (h->flags & ~kHasUpdate);
  Store().cold[k.index].on[static_cast<int>(which)] = std::move(fn);
}

void TweenKill(TweenKey k, bool complete) {
  if (!Find(k)) return;
  if (complete) CompleteNow(k.index);
  else Die(k.index);
}

void TweenPause(TweenKey k, bool paused) {
  if (Hot* h = Find(k)) h->flags = paused ? (h->flags | kPaused) : (h->flags & ~kPaused);
}

float TweenDuration(TweenKey k, bool includeLoops) {
  Hot* h = Find(k);
  if (!h) return 0;
  if (!includeLoops) return h->duration;
  return h->loops < 0 ? std::numeric_limits<float>::infinity() : h->duration * static_cast<float>(h->loops);
}

float TweenElapsed(TweenKey k) {
  Hot* h = Find(k);
  return h ? static_cast<float>(static_cast<double>(h->pass) * h->duration + h->passTime) : 0.0f;
}

}  // namespace Detail

using namespace Detail;

// ---- sequences --------------------------------------------------------------

Sequence Sequence::Then(Tween t) const {
  PlaceInSequence(_key, t.Key(), Place::Then, 0);
  return *this;
}
Sequence Sequence::Alongside(Tween t) const {
  PlaceInSequence(_key, t.Key(), Place::Alongside, 0);
  return *this;
}
Sequence Sequence::At(float time, Tween t) const {
  PlaceInSequence(_key, t.Key(), Place::At, time);
  return *this;
}
Sequence Sequence::Wait(float seconds) const {
  Hot* s = Find(_key);
  if (!s || s->kind != Kind::Sequence) return *this;
  if (!Buildable(*s)) return *this;
  Store().cold[_key.index].seq->lastStart = s->duration;
  SetDuration(*s, s->duration + (seconds > 0 ? seconds : 0));
  return *this;
}
Sequence Sequence::ThenCall(std::function<void()> fn) const {
  PlaceCall(_key, true, 0, std::move(fn));
  return *this;
}
Sequence Sequence::CallAt(float time, std::function<void()> fn) const {
  PlaceCall(_key, false, time, std::move(fn));
  return *this;
}

// ---- factories --------------------------------------------------------------

void Tweens::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Application::AddHook(FramePhase::Tweens, [] { Tweens::Update(); }, 0, true);
  Application::AddResetCallback([] { Tweens::Clear(); });
}

Tween Tweens::Move(Transform* t, Vector3 to, float duration) {
  return Detail::Move(Kind::Move, t, to, duration, 7, "Move");
}
Tween Tweens::MoveLocal(Transform* t, Vector3 to, float duration) {
  return Detail::Move(Kind::MoveLocal, t, to, duration, 7, "MoveLocal");
}
Tween Tweens::MoveX(Transform* t, float x, float duration) {
  return Detail::Move(Kind::Move, t, {x, 0, 0}, duration, 1, "MoveX");
}
Tween Tweens::MoveY(Transform* t, float y, float duration) {
  return Detail::Move(Kind::Move, t, {0, y, 0}, duration, 2, "MoveY");
}
Tween Tweens::MoveLocalX(Transform* t, float x, float duration) {
  return Detail::Move(Kind::MoveLocal, t, {x, 0, 0}, duration, 1, "MoveLocalX");
}
Tween Tweens::MoveLocalY(Transform* t, float y, float duration) {
  return Detail::Move(Kind::MoveLocal, t, {0, y, 0}, duration, 2, "MoveLocalY");
}
Tween Tweens::RotateZ(Transform* t, float degrees, float duration) {
  return Detail::Move(Kind::RotateZ, t, {degrees, 0, 0}, duration, 7, "RotateZ");
}
Tween Tweens::RotateLocalZ(Transform* t, float degrees, float duration) {
  return Detail::Move(Kind::RotateLocalZ, t, {degrees, 0, 0}, duration, 7, "RotateLocalZ");
}
Tween Tweens::Scale(Transform* t, Vector3 to, float duration) {
  return Detail::Move(Kind::Scale, t, to, duration, 7, "Scale");
}
Tween Tweens::Scale(Transform* t, float to, float duration) {
  return Detail::Move(Kind::Scale, t, {to, to, to}, duration, 7, "Scale");
}

Tween Tweens::ScalePunch(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  Tween tw = TransformTween(Kind::Punch, t, duration, "ScalePunch");
  if (Hot* h = Find(tw.Key())) {
    h->values.punch.punch = punch;
    h->values.punch.vibrato = static_cast<float>(std::max(0, vibrato));
    h->values.punch.elasticity = Mathf::Clamp01(elasticity);
  }
  return tw;
}

Tween Tweens::PositionShake(Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return Shake(t, duration, {strength, strength}, vibrato, randomness, snapping, fadeOut);
}
Tween Tweens::PositionShake(Transform* t, float duration, Vector2 strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return Shake(t, duration, strength, vibrato, randomness, snapping, fadeOut);
}

template <TweenValue T>
Tween Tweens::Value(std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
                    T to, float duration, const Object* target) {
  if (!get || !set) {
    Debug::LogWarning("Tweens::Value: a getter and a setter are both needed");
    return {};
  }
  auto acc = std::make_unique<ValueAccessor<T>>();
  acc->get = std::move(get);
  acc->set = std::move(set);
  float four[4];
  ToFour(to, four);
  return ValueTween(Kind::Value, std::move(acc), four, duration, target);
}
template Tween Tweens::Value<float>(std::function<float()>, std::function<void(float)>, float, float, const Object*);
template Tween Tweens::Value<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float,
                                      const Object*);
template Tween Tweens::Value<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float,
                                      const Object*);
template Tween Tweens::Value<Color>(std::function<Color()>, std::function<void(Color)>, Color, float, const Object*);

Tween Tweens::Tint(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration,
                   const Object* target) {
  return Value<Color>(std::move(get), std::move(set), to, duration, target);
}

Tween Tweens::Alpha(std::function<Color()> get, std::function<void(Color)> set, float to, float duration,
                    const Object* target) {
  if (!get || !set) {
    Debug::LogWarning("Tweens::Alpha: a getter and a setter are both needed");
    return {};
  }
  auto acc = std::make_unique<AlphaAccessor>();
  acc->get = std::move(get);
  acc->set = std::move(set);
  float four[4] = {0, 0, 0, to};
  return ValueTween(Kind::Alpha, std::move(acc), four, duration, target);
}

Tween Tweens::CallAfter(float seconds, std::function<void()> action, bool unscaled) {
  uint32_t i = Create(Kind::Call, seconds);
  HotOf(i).ease = Ease::Linear;
  if (unscaled) HotOf(i).flags |= kUnscaled;
  Store().cold[i].action = std::move(action);
  return Tween(KeyOf(i));
}

Sequence Tweens::NewSequence() {
  uint32_t i = Create(Kind::Sequence, 0);
  HotOf(i).ease = Ease::Linear;
  Store().cold[i].seq = std::make_unique<SeqData>();
  return Sequence(KeyOf(i));
}

// ---- whole-library operations -----------------------------------------------

int Tweens::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  for (uint32_t i : WithTargetId(target->GetInstanceId())) {
    if (!HotOf(i).live) continue;  // went with a sequence, or a callback killed it
    ++n;
    if (complete) CompleteNow(i);
    else Die(i);
  }
  return n;
}

int Tweens::KillEverything(bool complete) {
  Pool& p = Store();
  std::vector<TweenKey> all;
  for (uint32_t i : p.active)
    if (p.hot[i].live && p.hot[i].parent == kNone) all.push_back(KeyOf(i));
  int n = 0;
  for (TweenKey k : all) {
    if (!Find(k)) continue;
    ++n;
    if (complete) CompleteNow(k.index);
    else Die(k.index);
  }
  return n;
}

bool Tweens::HasTweens(const Object* target) {
  if (!target) return false;
  ObjectId id = target->GetInstanceId();
  Pool& p = Store();
  for (uint32_t i = 0; i < p.meta.size(); ++i)
    if (p.meta[i].target == id && p.hot[i].live) return true;
  return false;
}

static int PauseMatching(const Object* target, bool paused) {
  if (!target) return 0;
  int n = 0;
  for (uint32_t i : WithTargetId(target->GetInstanceId())) {
    TweenPause(KeyOf(i), paused);
    ++n;
  }
  return n;
}
int Tweens::PauseTarget(const Object* target) { return PauseMatching(target, true); }
int Tweens::ResumeTarget(const Object* target) { return PauseMatching(target, false); }

int Tweens::LiveCount() { return Store().liveCount; }

void Tweens::Update() {
  Pool& p = Store();
  if (p.updating) return;  // a callback ran a frame: the outer pass goes on
  const float dt = Time::deltaTime, unscaledDt = Time::unscaledDeltaTime;
  ++p.updating;
  // Tweens made during the pass wait for the next one.
  const size_t n = p.active.size();
  for (size_t k = 0; k < n && k < p.active.size(); ++k) {
    uint32_t i = p.active[k];
    const Hot& h = p.hot[i];
    if (!h.live || h.parent != kNone) continue;
    Advance(i, (h.flags & kUnscaled) ? unscaledDt : dt);
  }
  --p.updating;
  Flush();
}

void Tweens::Clear() {
  Pool& p = Store();
  // Generations carry on, so a handle kept from before the reset stays stale.
  for (uint32_t i = 0; i < p.hot.size(); ++i) {
    Hot& h = p.hot[i];
    if (h.live) {
      h.live = false;
      if (++h.generation == 0) h.generation = 1;
    }
    p.graveyard.push_back(std::move(p.cold[i]));
    p.cold[i] = Cold{};
  }
  p.freeSlots.clear();
  for (uint32_t i = static_cast<uint32_t>(p.hot.size()); i-- > 0;) p.freeSlots.push_back(i);
  p.active.clear();
  p.released.clear();
  p.liveCount = 0;
  p.activeDirty = false;
  Flush();
}

}  // namespace Engine
