/*
 * Feeds observable streams from the engine's frame phases and from timers, and ends subscriptions
 * along with the objects they are tied to. A single shared state holds the timers, the ties and
 * one subject for each of the three frame phases. The phase passes push the frame number into
 * their subject, while the timer pass fires whatever is due. Each subscription to a timer stream
 * schedules a timer of its own. AddTo records a tie that the sweep pass disposes once the owner no
 * longer resolves, and a reset cancels timers, disposes ties and drops the observers.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/AsyncClock.h"
#include "engine/async/Rx.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

namespace Detail {

namespace {
// Holds an id rather than a pointer, so the sweep can still ask about an owner that has been
// destroyed.
struct Tie {
  ObjectId owner;
  std::shared_ptr<Disposable> d;
};

struct RxState {
  std::vector<std::shared_ptr<RxTimer>> timers;
  std::vector<Tie> ties;
  // The subjects are made once and survive RxReset, so an observable obtained before a reset still
  // refers to the core that the passes feed.
  std::shared_ptr<SubjectCore<int64_t>> update = std::make_shared<SubjectCore<int64_t>>();
  std::shared_ptr<SubjectCore<int64_t>> lateUpdate = std::make_shared<SubjectCore<int64_t>>();
  std::shared_ptr<SubjectCore<int64_t>> fixedUpdate = std::make_shared<SubjectCore<int64_t>>();
};

RxState& State() {
  static RxState* s = new RxState();  // subscriptions may outlive static destruction
  return *s;
}

class ActionDisposable final : public Disposable {
 public:
  explicit ActionDisposable(std::function<void()> f) : _f(std::move(f)) {}
  void Dispose() override {
    if (_disposed) return;
    // Set before the action runs, so an action that disposes this object again returns at the
    // guard. The action is moved to a local, which keeps it alive even if it drops the last
    // reference to this object.
    _disposed = true;
    auto f = std::move(_f);
    _f = nullptr;
    if (f) f();
  }
  bool IsDisposed() const override { return _disposed; }

 private:
  std::function<void()> _f;
  bool _disposed = false;
};

std::string MessageOf(const std::exception_ptr& error) {
  if (!error) return "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}
}  // namespace

void ReportUnhandledError(const std::exception_ptr& error) {
  Debug::LogError("Unhandled stream error: ", MessageOf(error));
}

void ReportSubscriberException(const std::exception_ptr& error) {
  Debug::LogError("Exception in a stream subscriber (its subscription ends): ", MessageOf(error));
}

void WarnEmptyObservable() { Debug::LogWarning("Subscribe: the observable is empty; nothing will arrive"); }

double RxNow(RxTime time) { return AsyncClock::Now(time == RxTime::Real); }
bool RxReached(double now, double deadline) { return AsyncClock::Reached(now, deadline); }

// Clamping negatives to 0 matters for periods, because a negative period marks a one-shot timer: a
// requested period of -3 becomes 0 and repeats on each pass.
double RxSeconds(float seconds, const char* what) {
  if (std::isnan(seconds)) {
    Debug::LogWarning(what, ": the duration is not a number; using 0");
    return 0;
  }
  return seconds > 0 ? static_cast<double>(seconds) : 0.0;
}

// Expects durations already cleaned by RxSeconds. A negative period means fire once; otherwise the
// timer repeats until it is cancelled.
std::shared_ptr<RxTimer> ScheduleTimer(double delay, double period, RxTime time, std::function<void()> fire) {
  InstallAsync();
  auto t = std::make_shared<RxTimer>();
  t->due = RxNow(time) + delay;
  t->period = period;
  t->time = time;
  t->fire = std::move(fire);
  State().timers.push_back(t);
  return t;
}

void TieToObject(ObjectId owner, std::shared_ptr<Disposable> d) {
  InstallAsync();
  State().ties.push_back({owner, std::move(d)});
}

void RxUpdatePass() { State().update->Next(Time::frameCount); }
void RxLateUpdatePass() { State().lateUpdate->Next(Time::frameCount); }
void RxFixedPass() { State().fixedUpdate->Next(Time::frameCount); }

void RxTimerPass() {
  auto& timers = State().timers;
  // Timers made while this pass runs wait for the next one.
  const size_t n = timers.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because the callback may schedule timers and make the vector reallocate. Timers
    // cancelled by an earlier callback in this pass are skipped below.
    std::shared_ptr<RxTimer> t = timers[i];
    if (t->cancelled) continue;
    const double now = RxNow(t->time);
    if (!RxReached(now, t->due)) continue;
    if (t->period < 0) {
      t->cancelled = true;
    } else {
      // Counting from the deadline, not from now, prevents drift: due 5, period 1, now 5.2 gives
      // 6. At now 7.5 the new 6 has passed too, so the next is 8.5 and the missed values are
      // dropped.
      t->due += t->period;
      // Fell more than a period behind (a long frame): one value now, the next a period on.
      if (RxReached(now, t->due)) t->due = now + t->period;
    }
    if (t->fire) t->fire();
  }
  // Removal waits until the loop is over, so indices stay valid while callbacks run.
  std::erase_if(timers, [](const std::shared_ptr<RxTimer>& t) { return t->cancelled; });
}

void RxSweepPass() {
  auto& ties = State().ties;
  if (ties.empty()) return;
  // Disposing may tie new subscriptions; they land in the emptied list.
  std::vector<Tie> current;
  current.swap(ties);
  std::vector<Tie> keep;
  for (auto& tie : current) {
    if (tie.d->IsDisposed()) continue;
    if (!ResolveObject(tie.owner)) {
      tie.d->Dispose();
      continue;
    }
    keep.push_back(std::move(tie));
  }
  // Survivors come first, then the ties added while disposing, which would otherwise be lost in
  // the swap.
  keep.insert(keep.end(), std::make_move_iterator(ties.begin()), std::make_move_iterator(ties.end()));
  ties.swap(keep);
}

void RxReset() {
  RxState& s = State();
  for (auto& t : s.timers) t->cancelled = true;
  auto timers = std::move(s.timers);
  // A moved-from vector is not guaranteed to be empty, hence the clear. Ties added while the old
  // ones are disposed go into this fresh state.
  s.timers.clear();
  auto ties = std::move(s.ties);
  s.ties.clear();
  for (auto& tie : ties) tie.d->Dispose();
  s.update->DropObservers();
  s.lateUpdate->DropObservers();
  s.fixedUpdate->DropObservers();
}

}  // namespace Detail

// ---- subscriptions ---------------------------------------------------------------------

Subscription Subscription::FromAction(std::function<void()> onDispose) {
  return Subscription(std::make_shared<Detail::ActionDisposable>(std::move(onDispose)));
}

const Subscription& Subscription::AddTo(CompositeDisposable& bag) const {
  bag.Add(*this);
  return *this;
}

const Subscription& Subscription::AddTo(const Object* owner) const {
  if (!_d) return *this;
  if (!owner || !Detail::ResolveObject(owner->GetInstanceId())) {
    Debug::LogWarning("AddTo: the owner is destroyed or missing; the subscription is disposed now");
    _d->Dispose();
    return *this;
  }
  _d->Guard(owner->GetInstanceId());
  // The subscription is disposed by the first sweep that no longer finds the owner, not at the
  // moment of destruction.
  Detail::TieToObject(owner->GetInstanceId(), _d);
  return *this;
}

CompositeDisposable& CompositeDisposable::operator=(CompositeDisposable&& o) noexcept {
  if (this != &o) {
    Dispose();
    _items = std::move(o._items);
    o._items.clear();
    // Dispose has just set the flag to true; taking the source's value makes this bag usable again
    // if the source was open.
    _disposed = o._disposed;
  }
  return *this;
}

// Testing at full capacity ties the cleanup to the moment push_back would reallocate: with 32
// items, 30 of them disposed, two remain and no growth is needed.
void CompositeDisposable::Add(const Subscription& s) {
  if (_disposed) {
    s.Dispose();
    return;
  }
  // Keep the list short for bags that live long and collect many short subscriptions.
  if (_items.size() >= 32 && _items.size() == _items.capacity())
    std::erase_if(_items, [](const Subscription& x) { return x.IsDisposed(); });
  _items.push_back(s);
}

// Leaves the bag open for further use, unlike Dispose.
void CompositeDisposable::Clear() {
  // Disposing may add to this bag again; those stay.
  std::vector<Subscription> items;
  items.swap(_items);
  for (auto& s : items) s.Dispose();
}

void CompositeDisposable::Dispose() {
  // Set before clearing, so a subscription added by a dispose callback is disposed at once in Add
  // instead of being kept.
  _disposed = true;
  Clear();
}

std::size_t CompositeDisposable::Count() const {
  std::size_t n = 0;
  for (auto& s : _items)
    if (!s.IsDisposed()) ++n;
  return n;
}

// ---- streams ------------------------------------------------------------------------------

namespace Rx {

void Install() { Detail::InstallAsync(); }

namespace {
Observable<int64_t> MakeTimer(float due, double period, RxTime time) {
  const double d = Detail::RxSeconds(due, "Timer");
  return Observable<int64_t>::FromAttach([d, period, time](const Detail::SinkPtr<int64_t>& down) -> Detail::Link {
    // Made per subscription, so each subscriber counts from 0. The pointer lets copies of the
    // callback share one counter; a one-shot timer sends 0 and completes.
    auto count = std::make_shared<int64_t>(0);
    return Detail::ScheduleTimer(d, period, time, [down, count, period] {
      down->OnNext((*count)++);
      if (period < 0) down->OnCompleted();
    });
  });
}

Observable<int64_t> FrameStream(const std::shared_ptr<Detail::SubjectCore<int64_t>>& core) {
  Detail::InstallAsync();
  return Observable<int64_t>(core);
}
}  // namespace

Observable<int64_t> Timer(float due, RxTime time) { return MakeTimer(due, -1, time); }

Observable<int64_t> Timer(float due, float period, RxTime time) {
  return MakeTimer(due, Detail::RxSeconds(period, "Timer"), time);
}

Observable<int64_t> Interval(float period, RxTime time) {
  const double p = Detail::RxSeconds(period, "Interval");
  // The period is also the first delay: Interval(2) sends 0 after 2 seconds and 1 after 4, with
  // nothing at the start.
  return MakeTimer(static_cast<float>(p), p, time);
}

// Subscribers share one subject and receive the engine's frame number, not a count that begins at
// their own subscription.
Observable<int64_t> EveryUpdate() { return FrameStream(Detail::State().update); }
Observable<int64_t> EveryFixedUpdate() { return FrameStream(Detail::State().fixedUpdate); }
Observable<int64_t> EveryLateUpdate() { return FrameStream(Detail::State().lateUpdate); }

std::string ErrorMessage(const std::exception_ptr& error) { return Detail::MessageOf(error); }

}  // namespace Rx

}  // namespace Engine
