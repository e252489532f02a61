// The routine scheduler. Each started routine has a task slot (stable storage, slot index
// plus generation); waiting tasks sit as (index, generation) entries in the list of the
// phase that will resume them. An entry whose slot moved on is skipped, so a stopped
// routine needs no search through the lists.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/AsyncClock.h"
#include "engine/async/MonoBehaviour.h"
#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {

namespace Detail {

// ---- frame allocation --------------------------------------------------------------

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // let the sanitizer see every frame's lifetime
#else
constexpr bool kPoolFrames = true;
#endif
// The class is the size rounded up to whole grains: 65 bytes give (65 + 63) / 64 = 2, a 128-byte
// block. 2048 bytes land in class 32, the last pooled one, while 2049 give 33 and go to operator
// new.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

// Lives inside the unused block itself, so the free list costs no extra memory. The frame built
// there later overwrites it.
struct FreeBlock {
  FreeBlock* next;
};

struct FramePool {
  FreeBlock* heads[kClasses + 1] = {};
  std::vector<std::unique_ptr<std::byte[]>> slabs;

  // Carves one slab into equal blocks: class 1 gets 1024 blocks of 64 bytes, class 32 gets 32 of
  // 2048. The pool keeps its slabs for good; blocks just move between the free list and live
  // frames.
  void Refill(std::size_t cls) {
    const std::size_t block = cls * kGrain;
    const std::size_t count = std::max<std::size_t>(16, (64 * 1024) / block);
    slabs.emplace_back(new std::byte[block * count]);
    std::byte* base = slabs.back().get();
    // Pushing from the last block down leaves the lowest address at the head, so a fresh slab is
    // handed out front to back.
    for (std::size_t i = count; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(base + i * block);
      b->next = heads[cls];
      heads[cls] = b;
    }
  }
};

FramePool& Pool() {
  static FramePool* p = new FramePool();  // frames may outlive static destruction
  return *p;
}
}  // namespace

void* AllocateFrame(std::size_t size) {
  const std::size_t cls = (size + kGrain - 1) / kGrain;
  if (!kPoolFrames || cls > kClasses) return ::operator new(size);
  FramePool& pool = Pool();
  if (!pool.heads[cls]) pool.Refill(cls);
  FreeBlock* b = pool.heads[cls];
  pool.heads[cls] = b->next;
  return b;
}

// The size must be the one given to AllocateFrame, since it alone decides which free list takes
// the block or whether it goes to operator delete.
void FreeFrame(void* p, std::size_t size) noexcept {
  const std::size_t cls = (size + kGrain - 1) / kGrain;
  if (!kPoolFrames || cls > kClasses) {
    ::operator delete(p);
    return;
  }
  FramePool& pool = Pool();
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.heads[cls];
  pool.heads[cls] = b;
}

// ---- tasks -------------------------------------------------------------------------

struct RoutineTask {
  std::coroutine_handle<> root;  // owned; empty while the slot is free
  std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
  std::coroutine_handle<> next;  // a parent whose nested routine just ended
  // Absolute deadline on the clock that kind selects, not a remaining duration.
  double wakeAt = 0;
  bool (*check)(void*) = nullptr;
  void* checkArg = nullptr;
  MonoBehaviour* linkedOwner = nullptr;  // set while linked into its owner's list
  ObjectId owner;
  // The owner's activation epoch at the start. A different value later counts as a dead owner,
  // even if the owner is usable again.
  uint32_t epoch = 0;
  uint32_t index = 0;
  uint32_t generation = 1;
  uint32_t joinIndex = 0;
  uint32_t joinGeneration = 0;
  // Slot indices of the neighbours in the owner's list; 0 marks either end.
  uint32_t prevOwned = 0;
  uint32_t nextOwned = 0;
  int waitFrame = 0;
  WaitKind kind = WaitKind::NextFrame;
  bool running = false;  // on the call stack right now: destroying it must wait
  bool stopRequested = false;
  bool paused = false;
  bool done = false;
};

struct Entry {
  uint32_t index;
  uint32_t generation;
};

class RoutineScheduler {
 public:
  static RoutineScheduler& Get() {
    static RoutineScheduler* s = new RoutineScheduler();  // frames may outlive static destruction
    return *s;
  }

  // Gives null for index 0, an index not handed out yet, a free slot and a reused slot, so callers
  // need no other check for stale handles. Entry (5, 1) stops matching once slot 5 has been
  // destroyed and carries generation 2.
  RoutineTask* Lookup(uint32_t index, uint32_t generation) {
    if (index == 0 || index >= _slotCount) return nullptr;
    RoutineTask& t = Slot(index);
    return (t.root && t.generation == generation) ? &t : nullptr;
  }
  RoutineTask* Lookup(Entry e) { return Lookup(e.index, e.generation); }

  // Usable: live, or about to be (Awake of an enabled component on an active object).
  static bool OwnerUsable(const Component* c) {
    if (c->IsActiveAndEnabled()) return true;
    return c->IsEnabled() && !c->IsDestroyPending() && c->gameObject() &&
           c->gameObject()->ActiveInHierarchy() && !c->gameObject()->IsDestroyPending();
  }
  // Resolving by id turns a destroyed owner into null instead of a dangling pointer. The cast
  // holds because Start takes the id from a Component.
  static bool OwnerAlive(const RoutineTask& t) {
    Object* o = ResolveObject(t.owner);
    if (!o) return false;
    auto* c = static_cast<Component*>(o);
    return c->ActivationEpoch() == t.epoch && OwnerUsable(c);
  }
  static bool TaskRunning(const RoutineTask& t) { return !t.done && !t.stopRequested && OwnerAlive(t); }

  Coroutine Start(Component* owner, Routine routine, MonoBehaviour* linkTo) {
    if (!routine) {
      Debug::LogWarning("StartCoroutine: the routine is empty");
      return {};
    }
    if (!owner) {
      Debug::LogWarning("StartCoroutine: the owner is destroyed or missing; the routine was not started");
      return {};
    }
    if (owner->IsDestroyPending() || !OwnerUsable(owner)) {
      Debug::LogWarning("StartCoroutine: ", owner->GetName(),
                        owner->IsDestroyPending() ? " is being destroyed" : " is inactive or disabled",
                        "; the routine was not started");
      return {};
    }
    InstallAsync();
    Routine::Handle h = routine.Release();
    RoutineTask& t = Allocate();
    t.root = h;
    t.leaf = h;
    t.owner = owner->GetInstanceId();
    t.epoch = owner->ActivationEpoch();
    // The promise keeps this address for the life of the frame, so a task must never move in
    // memory.
    h.promise().task = &t;
    if (linkTo) Link(t, linkTo);
    // Made before Resume because the first step may run to the end and free the slot. The handle
    // is then merely stale and does not match the slot's next routine.
    Coroutine handle(t.index, t.generation);
    Resume(t);
    return handle;
  }

  // Runs the routine up to its next wait or its end. When a nested routine ends, its parent is
  // left in next and the loop resumes it from here, so unwinding deep nesting does not grow the
  // stack. next is emptied before each call because that call may set it again. The task may be
  // gone on return.
  void Resume(RoutineTask& t) {
    // While this is set, Kill just records the request, since a frame must not be destroyed by
    // code that it is itself running.
    t.running = true;
    t.leaf.resume();
    while (t.next && !t.stopRequested) std::exchange(t.next, {}).resume();
    t.running = false;
    if (t.done || t.stopRequested) Destroy(t);
  }

  // Stops now, or as soon as the routine is off the call stack.
  void Kill(RoutineTask& t) {
    if (t.running)
      t.stopRequested = true;
    else
      Destroy(t);
  }

  // Frees the slot before the frame, so handles and queued entries are already stale when
  // destructors run. Callers must not use t afterwards: a destructor may have put a new routine
  // into the slot.
  void Destroy(RoutineTask& t) {
    Unlink(t);
    std::coroutine_handle<> root = t.root;
    t.root = {};
    t.leaf = {};
    t.next = {};
    t.check = nullptr;
    t.checkArg = nullptr;
    t.running = t.stopRequested = t.paused = t.done = false;
    // Wraparound skips 0, going from 4294967295 to 1, so no live task has generation 0.
    if (++t.generation == 0) t.generation = 1;
    _free.push_back(t.index);
    --_live;
    // Last: the frame's destructors may start or stop other routines.
    root.destroy();
  }

  // The leaf can be the frame of a nested routine; storing it lets the next Resume enter that
  // frame directly, without passing through its parents.
  void Register(RoutineTask& t, std::coroutine_handle<> leaf, WaitKind kind) {
    t.leaf = leaf;
    t.kind = kind;
    t.waitFrame = Time::frameCount;
    // Resume destroys the task once this step returns, so an entry would be stale from the start.
    if (t.stopRequested) return;
    Entry e{t.index, t.generation};
    switch (kind) {
      case WaitKind::EndOfFrame: _endOfFrame.push_back(e); break;
      case WaitKind::FixedStep: _fixed.push_back(e); break;
      // Next-frame, timed, predicate and join waits share this list; FramePass tells them apart by
      // kind.
      default: _frame.push_back(e); break;
    }
  }

  // Would waiting for `target` from `t` wait for t itself, directly or through others?
  bool WaitsForItself(RoutineTask& t, RoutineTask* target) {
    // Follows the chain of joins: if A waits for B and B for C, then C asking for A visits A, B, C
    // and finds itself. The step limit ends the walk should the chain loop without reaching t.
    for (size_t steps = 0; target && steps <= _live; ++steps) {
      if (target == &t) return true;
      // A running target is not waiting; its kind is left over from its last wait and must not be
      // followed.
      if (target->running || target->kind != WaitKind::Join) return false;
      target = Lookup(target->joinIndex, target->joinGeneration);
    }
    return false;
  }

  void FramePass() {
    // The emptied _frame collects waits registered during the pass and entries not yet due. Both
    // are looked at in the next pass, so the list being walked does not grow.
    _framePass.swap(_frame);
    // One reading of the frame and both clocks serves the whole pass, so waits with equal
    // deadlines fall due together.
    const int frame = Time::frameCount;
    const double game = AsyncClock::game;
    const double real = AsyncClock::real;
    for (size_t i = 0; i < _framePass.size(); ++i) {
      const Entry e = _framePass[i];
      RoutineTask* t = Lookup(e);
      if (!t) continue;
      // Tested before the pause flag, so a paused routine is still destroyed when its owner goes
      // away.
      if (!OwnerAlive(*t)) {
        Kill(*t);
        continue;
      }
      bool due = false;
      // Pausing does not move a deadline: a 2 second wait paused after 1 second and unpaused after
      // 5 is due in the next pass.
      if (!t->paused) {
        switch (t->kind) {
          // A wait begun in frame 10 is due in frame 11 at the earliest, even when this pass comes
          // later in frame 10.
          case WaitKind::NextFrame: due = frame > t->waitFrame; break;
          case WaitKind::GameTime: due = frame > t->waitFrame && AsyncClock::Reached(game, t->wakeAt); break;
          case WaitKind::RealTime: due = frame > t->waitFrame && AsyncClock::Reached(real, t->wakeAt); break;
          // There is no frame test here: a target that ended earlier in this pass releases its
          // waiter in the same pass. If the waiter's entry comes first, it is released one pass
          // later.
          case WaitKind::Join: {
            RoutineTask* target = Lookup(t->joinIndex, t->joinGeneration);
            due = !target || !TaskRunning(*target);
            break;
          }
          case WaitKind::Predicate:
            if (frame > t->waitFrame) {
              const int r = CheckPredicate(*t);
              if (r < 0) continue;  // the routine is gone
              due = r > 0;
            }
            break;
          default: break;
        }
      }
      if (due)
        Resume(*t);
      else
        _frame.push_back(e);
    }
    _framePass.clear();
  }

  // Runs the predicate as if resuming: a stop from inside it waits until it returns.
  // 1 when it holds, 0 when not, -1 when the routine ended (it threw or stopped itself).
  int CheckPredicate(RoutineTask& t) {
    t.running = true;
    bool failed = false;
    bool holds = false;
    try {
      holds = t.check(t.checkArg);
    } catch (...) {
      failed = true;
      RoutineFailed(&t, std::current_exception());
    }
    t.running = false;
    // RoutineFailed reports the error but does not end the routine; that happens here, once the
    // predicate is off the stack.
    if (failed || t.stopRequested) {
      Destroy(t);
      return -1;
    }
    return holds ? 1 : 0;
  }

  // Being queued is the whole condition: an entry is resumed when its phase next runs, with no
  // frame or clock test. A routine that waits for the same phase again goes into the emptied list
  // and runs in the following pass.
  void PhasePass(std::vector<Entry>& list, std::vector<Entry>& pass) {
    pass.swap(list);
    for (size_t i = 0; i < pass.size(); ++i) {
      const Entry e = pass[i];
      RoutineTask* t = Lookup(e);
      if (!t) continue;
      if (!OwnerAlive(*t)) {
        Kill(*t);
      } else if (t->paused) {
        list.push_back(e);
      } else {
        Resume(*t);
      }
    }
    pass.clear();
  }

  void FixedPass() { PhasePass(_fixed, _fixedPass); }
  void EndOfFramePass() { PhasePass(_endOfFrame, _endOfFramePass); }

  void StopAll(MonoBehaviour* mb) {
    // Unlink the whole list first: routines started by the frames' destructors survive.
    std::vector<Entry> victims;
    for (uint32_t i = mb->_firstRoutine; i != 0;) {
      RoutineTask& t = Slot(i);
      // Entries rather than pointers, because killing one routine may end another victim and reuse
      // its slot; the lookup below then skips it.
      victims.push_back({t.index, t.generation});
      // Cutting the link keeps a running victim, which is destroyed later, from reaching back into
      // mb. This matters when a routine destroys its own owner and the destructor calls StopAll
      // with the frame still on the stack.
      t.linkedOwner = nullptr;
      i = t.nextOwned;
      t.prevOwned = t.nextOwned = 0;
    }
    mb->_firstRoutine = 0;
    for (Entry e : victims)
      if (RoutineTask* t = Lookup(e)) Kill(*t);
  }

  // Serves owners that keep no routine list. It scans each slot handed out so far, so the cost
  // follows the peak number of routines rather than this owner's share.
  void StopAllOf(ObjectId owner) {
    std::vector<Entry> victims;
    for (uint32_t i = 1; i < _slotCount; ++i) {
      RoutineTask& t = Slot(i);
      if (t.root && t.owner == owner) victims.push_back({t.index, t.generation});
    }
    for (Entry e : victims)
      if (RoutineTask* t = Lookup(e)) Kill(*t);
  }

  // Slots and their generations are kept, so handles from before the reset stay stale when the
  // slots are used again. A running routine is only marked here and goes when its step returns.
  void Reset() {
    for (uint32_t i = 1; i < _slotCount; ++i) {
      RoutineTask& t = Slot(i);
      if (t.root) Kill(t);
    }
    _frame.clear();
    _endOfFrame.clear();
    _fixed.clear();
  }

  size_t Live() const { return _live; }

 private:
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunk = 1u << kChunkBits;

  // Index 2050 is chunk 2050 >> 10 = 2, place 2050 & 1023 = 2. Growing _chunks moves the chunk
  // pointers, not the tasks, which keeps task addresses fixed.
  RoutineTask& Slot(uint32_t index) { return _chunks[index >> kChunkBits][index & (kChunk - 1)]; }

  RoutineTask& Allocate() {
    uint32_t index;
    if (!_free.empty()) {
      index = _free.back();
      _free.pop_back();
    } else {
      index = _slotCount++;
      if ((index >> kChunkBits) >= _chunks.size()) _chunks.emplace_back(new RoutineTask[kChunk]);
      Slot(index).index = index;
    }
    ++_live;
    RoutineTask& t = Slot(index);
    // Clears what the slot's last routine left: an old Join kind would make WaitsForItself follow
    // outdated join indices.
    t.kind = WaitKind::NextFrame;
    t.waitFrame = Time::frameCount;
    return t;
  }

  // Inserts at the head, so StopAll meets the newest routine first.
  void Link(RoutineTask& t, MonoBehaviour* mb) {
    t.linkedOwner = mb;
    t.prevOwned = 0;
    t.nextOwned = mb->_firstRoutine;
    if (t.nextOwned) Slot(t.nextOwned).prevOwned = t.index;
    mb->_firstRoutine = t.index;
  }

  // Does nothing for a routine that was never linked or that StopAll has already cut loose.
  // Without a predecessor the task is the head, so the owner's field has to be updated instead.
  void Unlink(RoutineTask& t) {
    MonoBehaviour* mb = t.linkedOwner;
    if (!mb) return;
    if (t.prevOwned)
      Slot(t.prevOwned).nextOwned = t.nextOwned;
    else
      mb->_firstRoutine = t.nextOwned;
    if (t.nextOwned) Slot(t.nextOwned).prevOwned = t.prevOwned;
    t.prevOwned = t.nextOwned = 0;
    t.linkedOwner = nullptr;
  }

  std::vector<std::unique_ptr<RoutineTask[]>> _chunks;
  uint32_t _slotCount = 1;  // slot 0 is never used: a zero index means "no routine"
  std::vector<uint32_t> _free;
  size_t _live = 0;
  // Each phase has one list that collects entries and one that its pass walks; swapping the two
  // reuses their memory.
  std::vector<Entry> _frame, _framePass;
  std::vector<Entry> _endOfFrame, _endOfFramePass;
  std::vector<Entry> _fixed, _fixedPass;
};

namespace {
RoutineScheduler& Sched() { return RoutineScheduler::Get(); }

// Negative durations become 0 as well. The deadline is then the present moment, yet the frame test
// in FramePass still holds the routine until a later frame.
double SanitizedSeconds(float seconds) {
  if (std::isnan(seconds)) {
    Debug::LogWarning("Wait: the duration is not a number; waiting one frame");
    return 0;
  }
  return seconds > 0 ? static_cast<double>(seconds) : 0.0;
}
}  // namespace

void WaitFrame(RoutineTask* task, std::coroutine_handle<> leaf, WaitKind kind) noexcept {
  Sched().Register(*task, leaf, kind);
}

void WaitSeconds(RoutineTask* task, std::coroutine_handle<> leaf, float seconds, bool realtime) noexcept {
  task->wakeAt = AsyncClock::Now(realtime) + SanitizedSeconds(seconds);
  Sched().Register(*task, leaf, realtime ? WaitKind::RealTime : WaitKind::GameTime);
}

void WaitPredicate(RoutineTask* task, std::coroutine_handle<> leaf, bool (*check)(void*), void* arg) noexcept {
  task->check = check;
  task->checkArg = arg;
  Sched().Register(*task, leaf, WaitKind::Predicate);
}

// False means that nothing was registered and no pass will resume the routine, so the caller must
// go on instead of suspending. That covers a target that has already ended or whose owner is gone.
bool WaitJoin(RoutineTask* task, std::coroutine_handle<> leaf, uint32_t index, uint32_t generation) noexcept {
  RoutineScheduler& s = Sched();
  RoutineTask* target = s.Lookup(index, generation);
  if (!target || !RoutineScheduler::TaskRunning(*target)) return false;
  if (s.WaitsForItself(*task, target)) {
    Debug::LogWarning("A routine cannot wait for itself; it goes on at once");
    return false;
  }
  task->joinIndex = index;
  task->joinGeneration = generation;
  s.Register(*task, leaf, WaitKind::Join);
  return true;
}

// Counts the owner's state too: after the owner is disabled this is false at once, although the
// task stays in its slot until a pass reaches it.
bool IsRunning(uint32_t index, uint32_t generation) noexcept {
  RoutineTask* t = Sched().Lookup(index, generation);
  return t && RoutineScheduler::TaskRunning(*t);
}

// Only marks the task; Resume sees the flag after the frame has returned and destroys it there.
void RoutineFinished(RoutineTask* task) noexcept { task->done = true; }

void ContinueWith(RoutineTask* task, std::coroutine_handle<> next) noexcept { task->next = next; }

// Rethrowing is how the exception behind the pointer can be read; one not derived from
// std::exception keeps the default text. The owner may resolve to null by now.
void RoutineFailed(RoutineTask* task, std::exception_ptr error) noexcept {
  std::string message = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  Runtime::ReportException(ResolveObject(task->owner), "routine", message.c_str());
}

void RoutinesFramePass() { Sched().FramePass(); }
void RoutinesFixedPass() { Sched().FixedPass(); }
void RoutinesEndOfFramePass() { Sched().EndOfFramePass(); }
void RoutinesReset() { Sched().Reset(); }

}  // namespace Detail

// ---- handles -------------------------------------------------------------------------

bool Coroutine::IsPaused() const noexcept {
  Detail::RoutineTask* t = Detail::Sched().Lookup(_index, _generation);
  return t && t->paused;
}

// Takes effect at the next pass: a routine that pauses itself still runs on to its next wait. A
// stale handle is ignored.
void Coroutine::Pause() const noexcept {
  if (Detail::RoutineTask* t = Detail::Sched().Lookup(_index, _generation)) t->paused = true;
}

void Coroutine::Unpause() const noexcept {
  if (Detail::RoutineTask* t = Detail::Sched().Lookup(_index, _generation)) t->paused = false;
}

// ---- cached waits --------------------------------------------------------------------

const WaitForSeconds& Waits::Seconds(float seconds) {
  static auto* cache = new std::map<float, WaitForSeconds>();
  // NaN has no place in the map's ordering and would break its lookups. The returned reference
  // stays valid because map nodes do not move and no entry is erased.
  if (std::isnan(seconds)) {
    Debug::LogWarning("Waits::Seconds: the duration is not a number; using 0");
    seconds = 0;
  }
  auto it = cache->find(seconds);
  if (it == cache->end()) it = cache->emplace(seconds, WaitForSeconds(seconds)).first;
  return it->second;
}

const WaitForSecondsRealtime& Waits::Realtime(float seconds) {
  static auto* cache = new std::map<float, WaitForSecondsRealtime>();
  if (std::isnan(seconds)) {
    Debug::LogWarning("Waits::Realtime: the duration is not a number; using 0");
    seconds = 0;
  }
  auto it = cache->find(seconds);
  if (it == cache->end()) it = cache->emplace(seconds, WaitForSecondsRealtime(seconds)).first;
  return it->second;
}

// ---- starting and stopping -----------------------------------------------------------

Coroutine Routines::Start(Component* owner, Routine routine) {
  // A component that is not a MonoBehaviour gives a null link; its routine runs the same way, but
  // StopAll has to find it by scanning the slots.
  return Detail::Sched().Start(owner, std::move(routine), dynamic_cast<MonoBehaviour*>(owner));
}

void Routines::Stop(const Coroutine& c) {
  Detail::RoutineTask* t = Detail::Sched().Lookup(c.Index(), c.Generation());
  // done and stopRequested can be seen here while a routine is still on the call stack, after its
  // end or a stop but before Destroy.
  if (!t || t->done || t->stopRequested) {
    Debug::LogWarning("StopCoroutine: the routine is not running");
    return;
  }
  Detail::Sched().Kill(*t);
}

void Routines::StopAll(Component* owner) {
  if (!owner) return;
  if (auto* mb = dynamic_cast<MonoBehaviour*>(owner))
    Detail::Sched().StopAll(mb);
  else
    Detail::Sched().StopAllOf(owner->GetInstanceId());
}

size_t Routines::LiveCount() { return Detail::Sched().Live(); }

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  return Detail::Sched().Start(this, std::move(routine), this);
}

void MonoBehaviour::StopCoroutine(const Coroutine& c) {
  Detail::RoutineTask* t = Detail::Sched().Lookup(c.Index(), c.Generation());
  if (!t || t->done || t->stopRequested) {
    Debug::LogWarning("StopCoroutine: the routine is not running");
    return;
  }
  // Routines::Stop has no such test and stops a routine of whichever owner.
  if (t->owner != GetInstanceId()) {
    Debug::LogWarning("StopCoroutine: the routine belongs to another owner than ", GetName());
    return;
  }
  Detail::Sched().Kill(*t);
}

void MonoBehaviour::StopAllCoroutines() { Detail::Sched().StopAll(this); }

// Linked tasks hold a raw pointer to this object, so they must be cut loose before its memory
// goes.
MonoBehaviour::~MonoBehaviour() { Detail::Sched().StopAll(this); }

}  // namespace Engine
