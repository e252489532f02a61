#pragma once
// A multicast event, like the game's On... events: listeners are called in the order
// they were added. Listeners may add or remove listeners (or clear the event) while it
// is being raised; those changes take effect from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace Thumperoo {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int AddListener(Handler h) {
    int id = ++_nextId;
    _listeners.push_back({id, std::move(h)});
    return id;
  }
  void RemoveListener(int id) {
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
      if (it->id == id) {
        _listeners.erase(it);
        return;
      }
  }
  void Clear() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }

  void Invoke(Args... args) const {
    auto copy = _listeners;
    for (auto& l : copy) l.fn(args...);
  }

 private:
  struct Listener {
    int id;
    Handler fn;
  };
  std::vector<Listener> _listeners;
  int _nextId = 0;
};

}  // namespace Thumperoo
