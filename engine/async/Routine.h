#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink() {
//     while (true) { Toggle(); co_await Wait(0.5f); }
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait, then the frame loop resumes it when the
// wait is over. It stops for good when its owner is disabled or destroyed. Every wait
// takes at least until the next frame, except WaitForEndOfFrame and WaitForFixedUpdate,
// which may still come later in the current frame.
//
// Take parameters by value: a routine outlives the call that made it. A lambda that is a
// coroutine must not capture anything (its captures die with the lambda object).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace Engine {

class Component;
class Coroutine;
class Routine;

namespace Detail {
struct RoutineTask;
class RoutineScheduler;

enum class WaitKind : uint8_t { NextFrame, GameTime, RealTime, Predicate, Join, EndOfFrame, FixedStep };

void* AllocateFrame(std::size_t size);
void FreeFrame(void* p, std::size_t size) noexcept;

// Called from awaiters while their routine suspends.
void WaitFrame(RoutineTask* task, std::coroutine_handle<> leaf, WaitKind kind) noexcept;
void WaitSeconds(RoutineTask* task, std::coroutine_handle<> leaf, float seconds, bool realtime) noexcept;
void WaitPredicate(RoutineTask* task, std::coroutine_handle<> leaf, bool (*check)(void*), void* arg) noexcept;
// False when the target is not running (or waiting would wait for ourselves): go on.
bool WaitJoin(RoutineTask* task, std::coroutine_handle<> leaf, uint32_t index, uint32_t generation) noexcept;
bool IsRunning(uint32_t index, uint32_t generation) noexcept;

void RoutineFinished(RoutineTask* task) noexcept;
void ContinueWith(RoutineTask* task, std::coroutine_handle<> next) noexcept;
void RoutineFailed(RoutineTask* task, std::exception_ptr error) noexcept;
void WarnNotInRoutine(const char* what) noexcept;
}  // namespace Detail

// The return type of a routine function. Move-only; it owns the coroutine until it is
// started (StartCoroutine / Routines::Start) or awaited from another routine, which then
// runs it to its end before going on. An exception that escapes a nested routine reaches
// the routine that awaited it.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Never a symmetric transfer: compilers need not make it a tail call (GCC does not at
  // -O0 or under the sanitizers), and a loop over nested routines would grow the stack.
  // A nested routine that finishes later hands its parent to the scheduler, which resumes
  // it from its own loop.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const noexcept {
      promise_type& p = h.promise();
      if (p.continuation)
        Detail::ContinueWith(p.task, p.continuation);
      else if (!p.nested && p.task)
        Detail::RoutineFinished(p.task);
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Detail::RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // set once a nested routine waits: resume it at the end
    std::exception_ptr error;
    bool nested = false;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept {
      if (nested || !task)
        error = std::current_exception();
      else
        Detail::RoutineFailed(task, std::current_exception());
    }
    // Frames come from size-class free lists: thousands of short routines allocate
    // nothing once the lists are warm.
    static void* operator new(std::size_t size) { return Detail::AllocateFrame(size); }
    static void operator delete(void* p, std::size_t size) noexcept { Detail::FreeFrame(p, size); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const noexcept { return static_cast<bool>(_h); }
  bool IsDone() const noexcept { return !_h || _h.done(); }

  // co_await child: runs the child inside the awaiting routine until it ends. A child
  // that ends without waiting lets the parent go on at once.
  bool await_ready() const noexcept { return IsDone(); }
  bool await_suspend(Handle parent) noexcept {
    promise_type& p = _h.promise();
    p.task = parent.promise().task;
    p.nested = true;
    _h.resume();
    if (_h.done()) return false;
    p.continuation = parent;
    return true;
  }
  void await_resume() const {
    if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
  }

  // For the scheduler: gives up ownership of the coroutine.
  Handle Release() noexcept { return std::exchange(_h, {}); }

 private:
  explicit Routine(Handle h) noexcept : _h(h) {}
  void Reset() noexcept {
    if (_h) _h.destroy();
    _h = {};
  }
  Handle _h;
};

// A started routine. A small value (slot and generation): it reads as not running once the
// routine ended, was stopped or lost its owner, and never aliases a later routine.
// co_await it from another routine to wait for its end.
class Coroutine {
 public:
  Coroutine() = default;
  bool IsRunning() const noexcept { return Detail::IsRunning(_index, _generation); }
  bool IsPaused() const noexcept;
  // Holds the routine between steps: its wait keeps counting, but it does not go on until
  // Unpause; then it resumes at the next pass of its wait's phase once the wait is over.
  // It still stops with its owner while paused.
  void Pause() const noexcept;
  void Unpause() const noexcept;
  bool operator==(const Coroutine&) const = default;

  struct Awaiter {
    uint32_t index, generation;
    bool await_ready() const noexcept { return !Detail::IsRunning(index, generation); }
    bool await_suspend(Routine::Handle h) const noexcept {
      return Detail::WaitJoin(h.promise().task, h, index, generation);
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return {_index, _generation}; }

  uint32_t Index() const noexcept { return _index; }
  uint32_t Generation() const noexcept { return _generation; }

 private:
  friend class Detail::RoutineScheduler;
  Coroutine(uint32_t index, uint32_t generation) : _index(index), _generation(generation) {}
  uint32_t _index = 0;
  uint32_t _generation = 0;
};

namespace Detail {
template <WaitKind K>
struct PhaseWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { WaitFrame(h.promise().task, h, K); }
  void await_resume() const noexcept {}
};

template <class F, bool While>
struct PredicateWait {
  F pred;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    WaitPredicate(h.promise().task, h, &Check, this);
  }
  void await_resume() const noexcept {}
  static bool Check(void* self) {
    bool v = static_cast<bool>(static_cast<PredicateWait*>(self)->pred());
    return While ? !v : v;
  }
};
}  // namespace Detail

// Game-time seconds (stands still while Time::timeScale is 0). A plain value: one instance
// may be awaited by any number of routines, any number of times.
class WaitForSeconds {
 public:
  explicit constexpr WaitForSeconds(float seconds) : _seconds(seconds) {}
  float Seconds() const { return _seconds; }
  struct Awaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { Detail::WaitSeconds(h.promise().task, h, seconds, false); }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return {_seconds}; }

 private:
  float _seconds;
};

// Real seconds: keeps counting while the game is paused.
class WaitForSecondsRealtime {
 public:
  explicit constexpr WaitForSecondsRealtime(float seconds) : _seconds(seconds) {}
  float Seconds() const { return _seconds; }
  struct Awaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { Detail::WaitSeconds(h.promise().task, h, seconds, true); }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return {_seconds}; }

 private:
  float _seconds;
};

// Resumes in the Routines phase of the next frame (after Update).
inline Detail::PhaseWait<Detail::WaitKind::NextFrame> NextFrame() { return {}; }
// Resumes in the EndOfFrame phase (after rendering), this frame if it is still ahead.
inline Detail::PhaseWait<Detail::WaitKind::EndOfFrame> WaitForEndOfFrame() { return {}; }
// Resumes after the next fixed step (physics and FixedUpdate); frames without a step
// (a paused game) do not count.
inline Detail::PhaseWait<Detail::WaitKind::FixedStep> WaitForFixedUpdate() { return {}; }
inline WaitForSeconds Wait(float seconds) { return WaitForSeconds(seconds); }
inline WaitForSecondsRealtime WaitRealtime(float seconds) { return WaitForSecondsRealtime(seconds); }
// Checked once a frame in the Routines phase, from the next frame on.
template <class F>
Detail::PredicateWait<std::decay_t<F>, false> WaitUntil(F&& pred) {
  return {std::forward<F>(pred)};
}
template <class F>
Detail::PredicateWait<std::decay_t<F>, true> WaitWhile(F&& pred) {
  return {std::forward<F>(pred)};
}

// Shared waits, one per duration, made on first use and kept for the run: a routine that
// waits the same time again and again allocates nothing.
struct Waits {
  static const WaitForSeconds& Seconds(float seconds);
  static const WaitForSecondsRealtime& Realtime(float seconds);
};

// Routines of owners that are not MonoBehaviours, and the scheduler itself.
struct Routines {
  // Hooks the scheduler into the frame loop; idempotent (starting a routine does it too).
  static void Install();
  // Runs `routine` owned by `owner` (a MonoBehaviour owner also sees it in its
  // StopAllCoroutines). An owner that is destroyed or inactive gets a warning and the
  // routine does not run.
  static Coroutine Start(Component* owner, Routine routine);
  // Stops a running routine; a finished one is a warning and nothing else.
  static void Stop(const Coroutine& c);
  // Stops every routine of `owner`.
  static void StopAll(Component* owner);
  // Routines whose frames are alive (those whose owner just died count until the next
  // pass frees them).
  static size_t LiveCount();
};

}  // namespace Engine
