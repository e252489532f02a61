#pragma once
// Subject<T> (a stream you push into) and ReactiveProperty<T> (a value you can watch).
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/RxObservable.h"

namespace Engine {

namespace Detail {

// The shared state of a subject: its observers and what is still to be delivered.
//
// Emissions never nest: a value pushed from inside a callback waits until the current
// one has reached every observer, so all observers see the values in the same order
// (and a property's watchers all end on its latest value).
template <class T>
class SubjectCore : public Source<T>, public std::enable_shared_from_this<SubjectCore<T>> {
 public:
  struct Node final : Disposable {
    SinkPtr<T> down;
    std::weak_ptr<SubjectCore> owner;
    bool dead = false;
    void Dispose() override {
      if (dead) return;
      dead = true;
      if (auto o = owner.lock()) o->NodeDied();
    }
    bool IsDisposed() const override { return dead; }
  };

  Link Attach(const SinkPtr<T>& down) override {
    if (_ended) {
      if (_error)
        down->OnError(_error);
      else
        down->OnCompleted();
      return {};
    }
    auto node = std::make_shared<Node>();
    node->down = down;
    node->owner = this->weak_from_this();
    _nodes.push_back(node);
    OnAttached(*node);
    return node;
  }

  void Next(const T& v) {
    if (_closed) return;
    if (_emitting) {
      _queue.push_back({Kind::Next, v, {}});
      return;
    }
    Emitting scope(*this);
    DeliverNext(v);
    Drain();
  }
  void Error(std::exception_ptr e) { End(Kind::Error, std::move(e)); }
  void Completed() { End(Kind::Completed, {}); }

  bool HasObservers() const {
    for (auto& n : _nodes)
      if (!n->dead) return true;
    return false;
  }
  bool IsEnded() const { return _closed; }

  // Forgets every observer: nothing reaches them again. The stream stays open.
  void DropObservers() {
    for (auto& n : _nodes) n->dead = true;
    _dirty = true;
    _queue.clear();
    if (!_emitting) _nodes.clear();
  }

 protected:
  virtual void OnAttached(Node&) {}

 private:
  enum class Kind : unsigned char { Next, Error, Completed };
  struct Pending {
    Kind kind;
    std::optional<T> value;
    std::exception_ptr error;
  };
  struct Emitting {
    explicit Emitting(SubjectCore& c) : core(c), keep(c.shared_from_this()) { core._emitting = true; }
    ~Emitting() {
      core._emitting = false;
      core.Compact();
    }
    SubjectCore& core;
    std::shared_ptr<SubjectCore> keep;  // a callback may drop the last handle to us
  };

  void End(Kind kind, std::exception_ptr e) {
    if (_closed) return;
    _closed = true;
    if (_emitting) {
      _queue.push_back({kind, std::nullopt, std::move(e)});
      return;
    }
    Emitting scope(*this);
    DeliverEnd(kind, e);
    Drain();
  }
  void Drain() {
    while (!_queue.empty()) {
      Pending p = std::move(_queue.front());
      _queue.pop_front();
      if (p.kind == Kind::Next)
        DeliverNext(*p.value);
      else
        DeliverEnd(p.kind, p.error);
    }
  }
  void DeliverNext(const T& v) {
    // Observers added during this delivery wait for the next value.
    const size_t n = _nodes.size();
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<Node> node = _nodes[i];
      if (!node->dead) node->down->OnNext(v);
    }
  }
  void DeliverEnd(Kind kind, const std::exception_ptr& e) {
    _ended = true;
    _error = kind == Kind::Error ? e : nullptr;
    const size_t n = _nodes.size();
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<Node> node = _nodes[i];
      if (node->dead) continue;
      node->dead = true;
      if (kind == Kind::Error)
        node->down->OnError(e);
      else
        node->down->OnCompleted();
    }
  }
  void NodeDied() {
    _dirty = true;
    if (!_emitting) Compact();
  }
  void Compact() {
    if (!_dirty && !_ended) return;
    std::erase_if(_nodes, [](const std::shared_ptr<Node>& n) { return n->dead; });
    _dirty = false;
  }

  std::vector<std::shared_ptr<Node>> _nodes;
  std::deque<Pending> _queue;
  std::exception_ptr _error;
  bool _emitting = false;
  bool _dirty = false;
  bool _closed = false;  // no more input accepted
  bool _ended = false;   // the end has been delivered
};

template <class T>
class PropertyCore final : public SubjectCore<T> {
 public:
  explicit PropertyCore(T v) : value(std::move(v)) {}
  T value;

 protected:
  void OnAttached(typename SubjectCore<T>::Node& node) override {
    std::shared_ptr<Sink<T>> down = node.down;
    down->OnNext(value);
  }
};

}  // namespace Detail

// A stream that you push values into; also an Observable of them. A handle: copies share
// the same subject. Late subscribers get only later values (or the end, if it came).
template <class T>
class Subject : public Observable<T> {
 public:
  Subject() : Subject(std::make_shared<Detail::SubjectCore<T>>()) {}

  void OnNext(const T& value) const { _core->Next(value); }
  void OnNext() const
    requires std::is_same_v<T, Unit>
  {
    _core->Next(Unit{});
  }
  void OnError(std::exception_ptr error) const { _core->Error(std::move(error)); }
  void OnError(const std::string& message) const {
    _core->Error(std::make_exception_ptr(std::runtime_error(message)));
  }
  void OnCompleted() const { _core->Completed(); }
  bool HasObservers() const { return _core->HasObservers(); }
  Observable<T> AsObservable() const { return *this; }

 private:
  explicit Subject(std::shared_ptr<Detail::SubjectCore<T>> core) : Observable<T>(core), _core(std::move(core)) {}
  std::shared_ptr<Detail::SubjectCore<T>> _core;
};

// A value that emits itself to each new subscriber, then every change to a different
// value. A handle: copies share the same property.
template <class T>
class ReactiveProperty : public Observable<T> {
 public:
  ReactiveProperty() : ReactiveProperty(T{}) {}
  explicit ReactiveProperty(T initial) : ReactiveProperty(std::make_shared<Detail::PropertyCore<T>>(std::move(initial))) {}

  const T& Value() const { return _core->value; }
  void SetValue(const T& v) const {
    if (_core->value == v) return;
    SetValueAndForceNotify(v);
  }
  // Emits even when the value did not change.
  void SetValueAndForceNotify(const T& v) const {
    _core->value = v;
    const T sent = v;  // a watcher may set the next value while this one is delivered
    _core->Next(sent);
  }
  bool HasObservers() const { return _core->HasObservers(); }
  Observable<T> AsObservable() const { return *this; }

 private:
  explicit ReactiveProperty(std::shared_ptr<Detail::PropertyCore<T>> core)
      : Observable<T>(core), _core(std::move(core)) {}
  std::shared_ptr<Detail::PropertyCore<T>> _core;
};

}  // namespace Engine
