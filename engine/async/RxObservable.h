#pragma once
// Observable<T>: a copyable handle to a stream of values, and its operators.
//
//   clicks.Where([](const Tap& t) { return t.count > 0; })
//         .ThrottleFirst(0.5f)
//         .Subscribe([this](const Tap& t) { Fire(t); })
//         .AddTo(this);
//
// Everything runs on the main thread from the frame loop; time operators count game time
// unless given RxTime::Real, and their deadlines are checked once a frame after Update.
// An error ends a stream; one that nobody handles is logged. An exception thrown by a
// subscriber's callback is logged and ends that subscription only; one thrown by an
// operator's function becomes the stream's error.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/RxSubscription.h"

namespace Engine {

template <class T>
class Observable;

namespace Detail {

template <class T>
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void OnNext(const T& value) = 0;
  virtual void OnError(const std::exception_ptr& error) = 0;
  virtual void OnCompleted() = 0;
};
template <class T>
using SinkPtr = std::shared_ptr<Sink<T>>;

template <class T>
class Source {
 public:
  virtual ~Source() = default;
  // Connects `down`; the source keeps it alive while it may still call it.
  virtual Link Attach(const SinkPtr<T>& down) = 0;
};

template <class T, class F>
class FnSource final : public Source<T> {
 public:
  explicit FnSource(F f) : _f(std::move(f)) {}
  Link Attach(const SinkPtr<T>& down) override { return _f(down); }

 private:
  F _f;
};

void ReportUnhandledError(const std::exception_ptr& error);
void ReportSubscriberException(const std::exception_ptr& error);
void WarnEmptyObservable();
double RxNow(RxTime time);
bool RxReached(double now, double deadline);
double RxSeconds(float seconds, const char* what);

// A callback due at a time, optionally repeating every `period` (at most once a frame).
class RxTimer final : public Disposable {
 public:
  double due = 0;
  double period = -1;  // < 0: once
  RxTime time = RxTime::Game;
  bool cancelled = false;
  std::function<void()> fire;
  void Dispose() override { cancelled = true; }
  bool IsDisposed() const override { return cancelled; }
};
std::shared_ptr<RxTimer> ScheduleTimer(double delay, double period, RxTime time, std::function<void()> fire);
inline void CancelTimer(const std::weak_ptr<RxTimer>& t) {
  if (auto p = t.lock()) p->cancelled = true;
}

// The last observer of a chain: the user's callbacks.
template <class T>
class Terminal final : public Sink<T>, public Disposable {
 public:
  Terminal(std::function<void(const T&)> onNext, std::function<void(const std::exception_ptr&)> onError,
           std::function<void()> onCompleted)
      : _onNext(std::move(onNext)), _onError(std::move(onError)), _onCompleted(std::move(onCompleted)) {}

  void SetUpstream(Link up) {
    _up = std::move(up);
    if (_disposed) DisposeLink(_up);
  }
  void OnNext(const T& value) override {
    if (_disposed || !OwnerAlive()) return;
    ++_depth;
    bool threw = false;
    try {
      if (_onNext) _onNext(value);
    } catch (...) {
      threw = true;
      ReportSubscriberException(std::current_exception());
    }
    --_depth;
    if (threw) Dispose();
    if (_disposed && _depth == 0) Release();
  }
  void OnError(const std::exception_ptr& error) override {
    if (_disposed || !OwnerAlive()) return;
    auto f = std::move(_onError);
    Dispose();
    if (!f) {
      ReportUnhandledError(error);
      return;
    }
    try {
      f(error);
    } catch (...) {
      ReportSubscriberException(std::current_exception());
    }
  }
  void OnCompleted() override {
    if (_disposed || !OwnerAlive()) return;
    auto f = std::move(_onCompleted);
    Dispose();
    if (!f) return;
    try {
      f();
    } catch (...) {
      ReportSubscriberException(std::current_exception());
    }
  }
  void Dispose() override {
    if (_disposed) return;
    _disposed = true;
    DisposeLink(_up);
    if (_depth == 0) Release();
  }
  bool IsDisposed() const override { return _disposed; }
  void Guard(ObjectId owner) override { _guard = owner; }

 private:
  bool OwnerAlive() {
    if (!_guard || ResolveObject(_guard)) return true;
    Dispose();
    return false;
  }
  // Drops the callbacks (and what they captured), but never while one is running.
  void Release() {
    _onNext = nullptr;
    _onError = nullptr;
    _onCompleted = nullptr;
  }
  std::function<void(const T&)> _onNext;
  std::function<void(const std::exception_ptr&)> _onError;
  std::function<void()> _onCompleted;
  Link _up;
  ObjectId _guard;
  int _depth = 0;
  bool _disposed = false;
};

// A stage between a source and the next observer.
template <class In, class Out>
class Stage : public Sink<In>, public Disposable {
 public:
  explicit Stage(SinkPtr<Out> down) : _down(std::move(down)) {}
  void SetUpstream(Link up) {
    _up = std::move(up);
    if (_disposed) DisposeLink(_up);
  }
  void Dispose() override {
    if (_disposed) return;
    _disposed = true;
    OnDispose();
    DisposeLink(_up);
  }
  bool IsDisposed() const override { return _disposed; }
  void OnError(const std::exception_ptr& error) override { Fail(error); }
  void OnCompleted() override { Complete(); }

 protected:
  virtual void OnDispose() {}
  // Ends this stage, then passes the end on.
  void Fail(const std::exception_ptr& error) {
    if (_disposed) return;
    Dispose();
    _down->OnError(error);
  }
  void Complete() {
    if (_disposed) return;
    Dispose();
    _down->OnCompleted();
  }
  SinkPtr<Out> _down;
  Link _up;
  bool _disposed = false;
};

// Connects a freshly made stage to its upstream source.
template <class S, class T>
Link Connect(const std::shared_ptr<S>& stage, const std::shared_ptr<Source<T>>& source) {
  stage->SetUpstream(source->Attach(stage));
  return stage;
}

template <class T, class P>
class WhereStage final : public Stage<T, T> {
 public:
  WhereStage(SinkPtr<T> down, P pred) : Stage<T, T>(std::move(down)), _pred(std::move(pred)) {}
  void OnNext(const T& v) override {
    if (this->_disposed) return;
    bool pass = false;
    try {
      pass = static_cast<bool>(_pred(v));
    } catch (...) {
      this->Fail(std::current_exception());
      return;
    }
    if (pass) this->_down->OnNext(v);
  }

 private:
  P _pred;
};

template <class T, class U, class F>
class SelectStage final : public Stage<T, U> {
 public:
  SelectStage(SinkPtr<U> down, F f) : Stage<T, U>(std::move(down)), _f(std::move(f)) {}
  void OnNext(const T& v) override {
    if (this->_disposed) return;
    std::optional<U> out;
    try {
      out.emplace(_f(v));
    } catch (...) {
      this->Fail(std::current_exception());
      return;
    }
    this->_down->OnNext(*out);
  }

 private:
  F _f;
};

template <class T>
class TakeStage final : public Stage<T, T> {
 public:
  TakeStage(SinkPtr<T> down, int count, bool firstOnly)
      : Stage<T, T>(std::move(down)), _left(count), _firstOnly(firstOnly) {}
  void OnNext(const T& v) override {
    if (this->_disposed) return;
    --_left;
    this->_down->OnNext(v);
    if (_left <= 0) this->Complete();
  }
  void OnCompleted() override {
    if (_firstOnly && !this->_disposed)
      this->Fail(std::make_exception_ptr(std::runtime_error("First: the stream ended without a value")));
    else
      this->Complete();
  }

 private:
  int _left;
  bool _firstOnly;
};

template <class T>
class BufferStage final : public Stage<T, std::vector<T>> {
 public:
  using Stage<T, std::vector<T>>::Stage;
  void OnNext(const T& v) override {
    if (!this->_disposed) _items.push_back(v);
  }
  void Flush() {
    if (this->_disposed) return;
    std::vector<T> out = std::move(_items);
    _items.clear();
    this->_down->OnNext(out);
  }
  void OnCompleted() override {
    if (this->_disposed) return;
    if (!_items.empty()) Flush();
    this->Complete();
  }
  void SetClosingLink(Link l) {
    _closing = std::move(l);
    if (this->_disposed) DisposeLink(_closing);
  }

 private:
  void OnDispose() override { DisposeLink(_closing); }
  std::vector<T> _items;
  Link _closing;
};

// Feeds the boundaries of Buffer(closing) to its stage.
template <class T, class U>
class BoundarySink final : public Sink<U>, public Disposable {
 public:
  explicit BoundarySink(std::shared_ptr<BufferStage<T>> stage) : _stage(std::move(stage)) {}
  void OnNext(const U&) override {
    if (!_disposed) _stage->Flush();
  }
  void OnError(const std::exception_ptr& e) override {
    if (!_disposed) _stage->OnError(e);
  }
  void OnCompleted() override {
    if (!_disposed) _stage->OnCompleted();
  }
  void Dispose() override {
    if (_disposed) return;
    _disposed = true;
    DisposeLink(_up);
  }
  bool IsDisposed() const override { return _disposed; }
  Link _up;

 private:
  std::shared_ptr<BufferStage<T>> _stage;
  bool _disposed = false;
};

// Collects values and passes the list on once `quiet` seconds went by without a new one
// (BufferUntilQuiet), or passes on only the latest value then (Throttle).
template <class T, bool KeepAll>
class QuietStage final : public Stage<T, std::conditional_t<KeepAll, std::vector<T>, T>>,
                         public std::enable_shared_from_this<QuietStage<T, KeepAll>> {
  using Out = std::conditional_t<KeepAll, std::vector<T>, T>;

 public:
  QuietStage(SinkPtr<Out> down, double quiet, RxTime time)
      : Stage<T, Out>(std::move(down)), _quiet(quiet), _time(time) {}
  void OnNext(const T& v) override {
    if (this->_disposed) return;
    if constexpr (KeepAll)
      _items.push_back(v);
    else
      _latest = v;
    auto timer = _timer.lock();
    if (timer && !timer->cancelled) {
      timer->due = RxNow(_time) + _quiet;
    } else {
      // The timer holds this stage until it fires, so a pending value outlives its source.
      _timer = ScheduleTimer(_quiet, -1, _time, [self = this->shared_from_this()] { self->Flush(); });
    }
  }
  void OnCompleted() override {
    if (this->_disposed) return;
    CancelTimer(_timer);
    Flush();
    this->Complete();
  }

 private:
  void Flush() {
    if (this->_disposed) return;
    if constexpr (KeepAll) {
      if (_items.empty()) return;
      std::vector<T> out = std::move(_items);
      _items.clear();
      this->_down->OnNext(out);
    } else {
      if (!_latest) return;
      T out = std::move(*_latest);
      _latest.reset();
      this->_down->OnNext(out);
    }
  }
  void OnDispose() override { CancelTimer(_timer); }
  double _quiet;
  RxTime _time;
  std::weak_ptr<RxTimer> _timer;
  std::vector<T> _items;
  std::optional<T> _latest;
};

template <class T>
class ThrottleFirstStage final : public Stage<T, T> {
 public:
  ThrottleFirstStage(SinkPtr<T> down, double seconds, RxTime time)
      : Stage<T, T>(std::move(down)), _seconds(seconds), _time(time) {}
  void OnNext(const T& v) override {
    if (this->_disposed) return;
    const double now = RxNow(_time);
    if (_opened && !RxReached(now, _openAt)) return;
    _opened = true;
    _openAt = now + _seconds;
    this->_down->OnNext(v);
  }

 private:
  double _seconds;
  RxTime _time;
  double _openAt = 0;
  bool _opened = false;
};

template <class T>
class DelayStage final : public Stage<T, T>, public std::enable_shared_from_this<DelayStage<T>> {
 public:
  DelayStage(SinkPtr<T> down, double seconds, RxTime time)
      : Stage<T, T>(std::move(down)), _seconds(seconds), _time(time) {}
  void OnNext(const T& v) override {
    if (this->_disposed) return;
    Prune();
    _pending.push_back(ScheduleTimer(_seconds, -1, _time, [self = this->shared_from_this(), v] {
      if (!self->_disposed) self->_down->OnNext(v);
    }));
  }
  void OnCompleted() override {
    if (this->_disposed) return;
    // Same delay, so the end comes after every value already on its way.
    _pending.push_back(ScheduleTimer(_seconds, -1, _time, [self = this->shared_from_this()] { self->Complete(); }));
  }

 private:
  void Prune() {
    while (!_pending.empty()) {
      auto t = _pending.front().lock();
      if (t && !t->cancelled) break;
      _pending.pop_front();
    }
  }
  void OnDispose() override {
    for (auto& t : _pending) CancelTimer(t);
    _pending.clear();
  }
  double _seconds;
  RxTime _time;
  std::deque<std::weak_ptr<RxTimer>> _pending;
};

// Passes a Create'd stream's emissions on until it ends or is disposed. It keeps itself
// alive until then, so disposing the subscription runs the cleanup even when the
// producer has let go of its Observer.
template <class T>
class CreateStage final : public Stage<T, T> {
 public:
  using Stage<T, T>::Stage;
  void KeepAlive(std::shared_ptr<CreateStage> self) {
    if (!this->_disposed) _self = std::move(self);
  }
  void OnNext(const T& v) override {
    if (!this->_disposed) this->_down->OnNext(v);
  }
  void SetCleanup(Subscription s) {
    _cleanup = std::move(s);
    if (this->_disposed) _cleanup.Dispose();
  }
  void Dispose() override {
    auto keep = std::move(_self);  // released when this call is over
    Stage<T, T>::Dispose();
  }

 private:
  void OnDispose() override { _cleanup.Dispose(); }
  Subscription _cleanup;
  std::shared_ptr<CreateStage> _self;
};

template <class T, class F>
std::function<void(const T&)> AdaptNext(F f) {
  if constexpr (std::is_invocable_v<F&, const T&>) {
    return std::function<void(const T&)>(std::move(f));
  } else {
    static_assert(std::is_invocable_v<F&>, "onNext takes the value or nothing");
    return [f = std::move(f)](const T&) mutable { f(); };
  }
}

}  // namespace Detail

// The emitting end given to Observable<T>::Create. Copies share it; calls after the end
// of the stream (or after its subscriber disposed) do nothing.
template <class T>
class Observer {
 public:
  Observer() = default;
  explicit Observer(std::shared_ptr<Detail::CreateStage<T>> s) : _s(std::move(s)) {}
  void OnNext(const T& v) const {
    if (_s) _s->OnNext(v);
  }
  void OnError(const std::exception_ptr& e) const {
    if (_s) _s->OnError(e);
  }
  void OnError(const std::string& message) const { OnError(std::make_exception_ptr(std::runtime_error(message))); }
  void OnCompleted() const {
    if (_s) _s->OnCompleted();
  }
  bool IsDisposed() const { return !_s || _s->IsDisposed(); }

 private:
  std::shared_ptr<Detail::CreateStage<T>> _s;
};

template <class T>
class Observable {
 public:
  using ValueType = T;
  Observable() = default;
  explicit Observable(std::shared_ptr<Detail::Source<T>> source) : _source(std::move(source)) {}

  // A stream made from an attach function: Link(const SinkPtr<T>&).
  template <class F>
  static Observable FromAttach(F f) {
    return Observable(std::make_shared<Detail::FnSource<T, F>>(std::move(f)));
  }
  // A cold stream: `subscribe(Observer<T>)` runs for each subscriber and may return a
  // Subscription that is disposed when that subscriber's stream ends or is disposed.
  template <class F>
  static Observable Create(F subscribe);

  explicit operator bool() const { return static_cast<bool>(_source); }

  template <class N>
  Subscription Subscribe(N onNext) const {
    return SubscribeWith(Detail::AdaptNext<T>(std::move(onNext)), nullptr, nullptr);
  }
  // The second callback is onError when it takes a std::exception_ptr, else onCompleted.
  template <class N, class X>
  Subscription Subscribe(N onNext, X second) const {
    if constexpr (std::is_invocable_v<X&, const std::exception_ptr&>)
      return SubscribeWith(Detail::AdaptNext<T>(std::move(onNext)), std::move(second), nullptr);
    else
      return SubscribeWith(Detail::AdaptNext<T>(std::move(onNext)), nullptr, std::move(second));
  }
  template <class N, class E, class C>
  Subscription Subscribe(N onNext, E onError, C onCompleted) const {
    return SubscribeWith(Detail::AdaptNext<T>(std::move(onNext)), std::move(onError), std::move(onCompleted));
  }

  // Values for which pred(value) holds.
  template <class P>
  Observable<T> Where(P pred) const;
  // f(value) for every value.
  template <class F>
  Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> Select(F f) const;
  // The values collected between two emissions of `closing` (an empty list when none
  // came); the rest when the stream ends.
  template <class U>
  Observable<std::vector<T>> Buffer(const Observable<U>& closing) const;
  // The values collected until `quiet` seconds passed without a new one; never empty.
  Observable<std::vector<T>> BufferUntilQuiet(float quiet, RxTime time = RxTime::Game) const;
  // The latest value once `quiet` seconds passed without a new one.
  Observable<T> Throttle(float quiet, RxTime time = RxTime::Game) const;
  // A value, then nothing for `seconds`; the next value after that passes again.
  Observable<T> ThrottleFirst(float seconds, RxTime time = RxTime::Game) const;
  // Every value (and the end) `seconds` later; an error at once.
  Observable<T> Delay(float seconds, RxTime time = RxTime::Game) const;
  // The first value, then the end; an error when the stream ends without one.
  Observable<T> First() const;
  // The first `count` values, then the end.
  Observable<T> Take(int count) const;

  // For operators: connects a stage.
  Detail::Link Attach(const Detail::SinkPtr<T>& down) const { return _source ? _source->Attach(down) : Detail::Link{}; }
  const std::shared_ptr<Detail::Source<T>>& Source() const { return _source; }

 private:
  Subscription SubscribeWith(std::function<void(const T&)> onNext, std::function<void(const std::exception_ptr&)> onError,
                             std::function<void()> onCompleted) const {
    if (!_source) {
      Detail::WarnEmptyObservable();
      return {};
    }
    auto terminal = std::make_shared<Detail::Terminal<T>>(std::move(onNext), std::move(onError), std::move(onCompleted));
    terminal->SetUpstream(_source->Attach(terminal));
    return Subscription(terminal);
  }

  std::shared_ptr<Detail::Source<T>> _source;
};

// ---- operators -------------------------------------------------------------------------

template <class T>
template <class F>
Observable<T> Observable<T>::Create(F subscribe) {
  return FromAttach([subscribe = std::move(subscribe)](const Detail::SinkPtr<T>& down) mutable -> Detail::Link {
    auto stage = std::make_shared<Detail::CreateStage<T>>(down);
    stage->KeepAlive(stage);
    Observer<T> observer(stage);
    try {
      if constexpr (std::is_convertible_v<std::invoke_result_t<F&, Observer<T>>, Subscription>)
        stage->SetCleanup(subscribe(observer));
      else
        subscribe(observer);
    } catch (...) {
      stage->OnError(std::current_exception());
    }
    return stage;
  });
}

template <class T>
template <class P>
Observable<T> Observable<T>::Where(P pred) const {
  if (!_source) return {};
  return Observable<T>::FromAttach([src = _source, pred](const Detail::SinkPtr<T>& down) {
    return Detail::Connect(std::make_shared<Detail::WhereStage<T, P>>(down, pred), src);
  });
}

template <class T>
template <class F>
Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> Observable<T>::Select(F f) const {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  if (!_source) return {};
  return Observable<U>::FromAttach([src = _source, f](const Detail::SinkPtr<U>& down) {
    return Detail::Connect(std::make_shared<Detail::SelectStage<T, U, F>>(down, f), src);
  });
}

template <class T>
template <class U>
Observable<std::vector<T>> Observable<T>::Buffer(const Observable<U>& closing) const {
  if (!_source || !closing) return {};
  return Observable<std::vector<T>>::FromAttach(
      [src = _source, close = closing.Source()](const Detail::SinkPtr<std::vector<T>>& down) -> Detail::Link {
        auto stage = std::make_shared<Detail::BufferStage<T>>(down);
        Detail::Connect(stage, src);
        auto boundary = std::make_shared<Detail::BoundarySink<T, U>>(stage);
        boundary->_up = close->Attach(boundary);
        stage->SetClosingLink(boundary);
        return stage;
      });
}

template <class T>
Observable<std::vector<T>> Observable<T>::BufferUntilQuiet(float quiet, RxTime time) const {
  if (!_source) return {};
  const double q = Detail::RxSeconds(quiet, "BufferUntilQuiet");
  return Observable<std::vector<T>>::FromAttach([src = _source, q, time](const Detail::SinkPtr<std::vector<T>>& down) {
    return Detail::Connect(std::make_shared<Detail::QuietStage<T, true>>(down, q, time), src);
  });
}

template <class T>
Observable<T> Observable<T>::Throttle(float quiet, RxTime time) const {
  if (!_source) return {};
  const double q = Detail::RxSeconds(quiet, "Throttle");
  return Observable<T>::FromAttach([src = _source, q, time](const Detail::SinkPtr<T>& down) {
    return Detail::Connect(std::make_shared<Detail::QuietStage<T, false>>(down, q, time), src);
  });
}

template <class T>
Observable<T> Observable<T>::ThrottleFirst(float seconds, RxTime time) const {
  if (!_source) return {};
  const double s = Detail::RxSeconds(seconds, "ThrottleFirst");
  return Observable<T>::FromAttach([src = _source, s, time](const Detail::SinkPtr<T>& down) {
    return Detail::Connect(std::make_shared<Detail::ThrottleFirstStage<T>>(down, s, time), src);
  });
}

template <class T>
Observable<T> Observable<T>::Delay(float seconds, RxTime time) const {
  if (!_source) return {};
  const double s = Detail::RxSeconds(seconds, "Delay");
  return Observable<T>::FromAttach([src = _source, s, time](const Detail::SinkPtr<T>& down) {
    return Detail::Connect(std::make_shared<Detail::DelayStage<T>>(down, s, time), src);
  });
}

template <class T>
Observable<T> Observable<T>::First() const {
  if (!_source) return {};
  return Observable<T>::FromAttach([src = _source](const Detail::SinkPtr<T>& down) {
    return Detail::Connect(std::make_shared<Detail::TakeStage<T>>(down, 1, true), src);
  });
}

template <class T>
Observable<T> Observable<T>::Take(int count) const {
  if (!_source) return {};
  return Observable<T>::FromAttach([src = _source, count](const Detail::SinkPtr<T>& down) -> Detail::Link {
    if (count <= 0) {
      down->OnCompleted();
      return {};
    }
    return Detail::Connect(std::make_shared<Detail::TakeStage<T>>(down, count, false), src);
  });
}

}  // namespace Engine
