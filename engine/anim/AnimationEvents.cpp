/*
 * Delivers named events to an object's components and holds the handler lists that this needs,
 * along with the set behind the library's one-time warnings. Send goes through the components one
 * by one, calling type handlers and then the receiver interface, and afterwards calls the handlers
 * registered for single instances. Handlers can change the object and the lists while they run, so
 * Send works on copies and checks again that a component is alive before each call.
 */
#include "engine/anim/AnimationEvents.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/anim/AnimInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace AnimDetail {
namespace {
std::set<std::string>& Seen() {
  static std::set<std::string> s;
  return s;
}
}  // namespace
// insert reports true only when the key was not in the set yet.
bool FirstTime(const std::string& key) { return Seen().insert(key).second; }
void ForgetWarnings() { Seen().clear(); }
}  // namespace AnimDetail

namespace {
struct TypeHandler {
  std::string name;
  std::type_index type;
  std::function<bool(Component&, int)> call;
};
struct InstanceHandler {
  Ref<Component> owner;
  std::string name;
  std::function<void(int)> call;
};
std::vector<TypeHandler>& TypeHandlers() {
  static std::vector<TypeHandler> v;
  return v;
}
std::vector<InstanceHandler>& InstanceHandlers() {
  static std::vector<InstanceHandler> v;
  return v;
}
// Drops handlers whose owner is gone. Register runs it before adding, which keeps the list from
// growing as components come and go.
void PruneDead() {
  auto& v = InstanceHandlers();
  v.erase(std::remove_if(v.begin(), v.end(), [](const InstanceHandler& h) { return !h.owner; }), v.end());
}
}  // namespace

// One handler per name and type: registering the pair again replaces the callback in its old place
// in the order.
void AnimationEvents::RegisterType(const std::string& name, std::type_index type,
                                   std::function<bool(Component&, int)> call) {
  for (TypeHandler& h : TypeHandlers())
    if (h.name == name && h.type == type) {
      h.call = std::move(call);
      return;
    }
  TypeHandlers().push_back({name, type, std::move(call)});
}

void AnimationEvents::Register(Component* owner, const std::string& name, std::function<void(int)> handler) {
  if (!owner) return;
  PruneDead();
  InstanceHandlers().push_back({Ref<Component>(owner), name, std::move(handler)});
}

// Removes every handler the owner has under this name, since Register allows several.
void AnimationEvents::Unregister(Component* owner, const std::string& name) {
  auto& v = InstanceHandlers();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const InstanceHandler& h) { return h.owner == owner && h.name == name; }),
          v.end());
}

void AnimationEvents::ClearInstanceHandlers() { InstanceHandlers().clear(); }

// The count is of handlers, not components: one component can add several. A type handler counts
// only if it returns true, meaning the component was of its type.
int AnimationEvents::Send(GameObject& target, const std::string& name, int arg) {
  // Handlers may add or destroy components: walk a snapshot of handles.
  std::vector<Ref<Component>> comps;
  for (auto& c : target.Components()) comps.emplace_back(c.get());
  int heard = 0;
  for (const Ref<Component>& ref : comps) {
    Component* c = ref.Get();
    if (!c || c->IsDestroyPending()) continue;
    // Copies: a handler may register more handlers while it runs.
    std::vector<std::function<bool(Component&, int)>> calls;
    for (const TypeHandler& h : TypeHandlers())
      if (h.name == name) calls.push_back(h.call);
    for (auto& call : calls) {
      Runtime::SafeInvoke(c, "animation event", [&] {
        // Resolved again for each call, as the previous handler may have destroyed the component.
        if (Component* live = ref.Get(); live && call(*live, arg)) ++heard;
      });
    }
    c = ref.Get();  // the handlers above may have destroyed it
    if (!c) continue;
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c)) {
      ++heard;
      Runtime::SafeInvoke(c, "animation event", [&] {
        if (ref) receiver->OnAnimationEvent(name, arg);
      });
    }
  }
  // Gathered after the loop above, so an instance handler registered by a type handler or receiver
  // still hears this event. One registered by another instance handler waits for the next Send.
  std::vector<InstanceHandler> instance;
  for (const InstanceHandler& h : InstanceHandlers())
    if (h.name == name && h.owner && h.owner->gameObject() == &target) instance.push_back(h);
  for (const InstanceHandler& h : instance) {
    Component* c = h.owner.Get();
    if (!c || c->IsDestroyPending()) continue;
    ++heard;
    Runtime::SafeInvoke(c, "animation event", [&] { h.call(arg); });
  }
  return heard;
}

}  // namespace Engine
