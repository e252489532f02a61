#pragma once
// Subscriptions of reactive streams and the bag that holds many.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

// The value of streams that only say "it happened".
struct Unit {
  bool operator==(const Unit&) const = default;
};

// Which clock a time operator counts: game time (stands still at time scale 0) or real time.
enum class RxTime { Game, Real };

namespace Detail {
class Disposable {
 public:
  virtual ~Disposable() = default;
  virtual void Dispose() = 0;
  virtual bool IsDisposed() const = 0;
  // Honoured by the last observer of a chain: nothing reaches it once `owner` is gone.
  virtual void Guard(ObjectId owner) { (void)owner; }
};
// Links point upstream and are weak: the source side owns a chain, so dropping a
// Subscription handle does not end the subscription, and chains form no cycles.
using Link = std::weak_ptr<Disposable>;
inline void DisposeLink(const Link& link) {
  if (auto d = link.lock()) d->Dispose();
}
void TieToObject(ObjectId owner, std::shared_ptr<Disposable> d);
}  // namespace Detail

class CompositeDisposable;

// A handle to one subscription. Copies share it; dropping every copy does not end it,
// Dispose does (idempotent, and safe from inside the subscription's own callbacks).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<Detail::Disposable> d) : _d(std::move(d)) {}
  // A subscription that runs `onDispose` once, when it is first disposed.
  static Subscription FromAction(std::function<void()> onDispose);

  void Dispose() const {
    if (_d) _d->Dispose();
  }
  // An empty handle reads as disposed.
  bool IsDisposed() const { return !_d || _d->IsDisposed(); }
  // Disposed with the bag.
  const Subscription& AddTo(CompositeDisposable& bag) const;
  // Disposed when `owner` (a component or game object) is destroyed; nothing is delivered
  // to it after that. An owner that is already gone disposes it at once, with a warning.
  const Subscription& AddTo(const Object* owner) const;

 private:
  std::shared_ptr<Detail::Disposable> _d;
};

// Many subscriptions ended together. Also disposes everything when it is destroyed, so a
// component's bag cannot outlive it with callbacks into it.
class CompositeDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  CompositeDisposable(CompositeDisposable&& o) noexcept
      : _items(std::move(o._items)), _disposed(o._disposed) {
    o._items.clear();
  }
  CompositeDisposable& operator=(CompositeDisposable&& o) noexcept;
  ~CompositeDisposable() { Dispose(); }

  // After Dispose, an added subscription is disposed at once.
  void Add(const Subscription& s);
  // Disposes what it holds and stays usable.
  void Clear();
  void Dispose();
  bool IsDisposed() const { return _disposed; }
  // Subscriptions held and not yet disposed.
  std::size_t Count() const;

 private:
  std::vector<Subscription> _items;
  bool _disposed = false;
};

}  // namespace Engine
