#pragma once
// A list of listeners that an event calls in the order they were added. A listener may
// add or remove listeners while the event runs; the change applies from the next call.
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class Callbacks {
 public:
  using Listener = std::function<void(Args...)>;
  int AddListener(Listener fn) {
    _items.push_back({++_nextId, std::move(fn)});
    return _nextId;
  }
  void RemoveListener(int id) {
    for (auto& it : _items)
      if (it.id == id) it.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& it : _items) it.fn = nullptr;
  }
  bool Empty() const {
    for (auto& it : _items)
      if (it.fn) return false;
    return true;
  }
  void Invoke(Args... args) {
    auto snapshot = _items;
    for (auto& it : snapshot)
      if (it.fn && Alive(it.id)) it.fn(args...);
    std::erase_if(_items, [](const Item& it) { return !it.fn; });
  }

 private:
  struct Item {
    int id;
    Listener fn;
  };
  bool Alive(int id) const {
    for (auto& it : _items)
      if (it.id == id) return static_cast<bool>(it.fn);
    return false;
  }
  std::vector<Item> _items;
  int _nextId = 0;
};

}  // namespace Engine
