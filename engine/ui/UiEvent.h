#pragma once
// A list of listeners that widgets raise (a button's click, a toggle's new value).
// Listeners may add or remove listeners while the event runs: the call goes to the
// listeners present when Invoke began. A listener that throws is logged and the rest
// still run.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    int id = _nextId++;
    _listeners.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { _listeners.clear(); }
  int ListenerCount() const { return static_cast<int>(_listeners.size()); }

  void Invoke(Args... args) const {
    auto copy = _listeners;
    for (auto& e : copy)
      Runtime::SafeInvoke(nullptr, "UI event listener", [&] { e.fn(args...); });
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> _listeners;
  int _nextId = 1;
};

}  // namespace Engine
