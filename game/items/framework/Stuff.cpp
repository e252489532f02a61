/*
 * Keeps the list of active items and moves them into and out of the room. An item joins the list
 * when enabled and leaves it when disabled; callers get a copy of the live entries. Spawn() takes
 * objects from the pool, and Recycle() and RemoveFromRoom() both end in Despawn(), which picks
 * between pool and destruction.
 */
#include "game/items/framework/Stuff.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Installers.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {
std::vector<Ref<Stuff>>& Active() {
  // The vector is allocated once and not freed, so it still exists for items disabled during
  // shutdown; an application reset only empties it.
  static auto* list = [] {
    auto* l = new std::vector<Ref<Stuff>>();
    Application::AddResetCallback([l] { l->clear(); });
    return l;
  }();
  return *list;
}
}  // namespace

std::vector<Ref<Stuff>> Stuff::ActiveStuffs() {
  std::vector<Ref<Stuff>> copy;
  copy.reserve(Active().size());
  for (auto& s : Active())
    if (s) copy.push_back(s);
  return copy;
}

int Stuff::ActiveCount() {
  return static_cast<int>(std::count_if(Active().begin(), Active().end(), [](const Ref<Stuff>& s) { return bool(s); }));
}

Stuff* Stuff::RootOf(Stuff* s) {
  Stuff* root = s;
  if (!s) return nullptr;
  // Goes on to the very top, so the highest Stuff wins even when parents without one lie between.
  for (Transform* t = s->transform()->Parent(); t; t = t->Parent())
    if (auto* above = t->gameObject()->GetComponent<Stuff>()) root = above;
  return root;
}

GameObject* Stuff::Spawn(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* g = Pool::Spawn(t, position, rotation, parent);
  // Each Stuff in the tree, not just the top one, remembers the template it came from.
  if (g)
    for (Stuff* s : g->GetComponentsInChildren<Stuff>(true)) s->_prefab = t;
  return g;
}

void Stuff::Despawn(GameObject* g) {
  if (!g || g->IsDestroyPending()) return;
  // A Stuff below the root of a pooled tree goes back with its whole tree.
  for (Transform* t = g->transform(); t; t = t->Parent()) {
    GameObject* o = t->gameObject();
    if (!Pool::IsPooled(o)) continue;
    // A pooled object that is already back is left alone, so despawning twice does no harm. Only a
    // tree with no pooled object from here upward reaches Destroy below.
    if (Pool::IsSpawned(o)) Pool::Despawn(o);
    return;
  }
  Object::Destroy(g);
}

void Stuff::Inject(Container& c) {
  touchManager = c.TryResolve<TouchManager>();
  plonko = c.TryResolve<PlonkoController>();
  audioManager = c.TryResolve<SimpleAudioManager>();
}

void Stuff::Awake() {
  ThumperooInstaller::Inject(this);
  cam = Camera::Main();
}

void Stuff::OnEnable() { Active().push_back(this); }

void Stuff::OnDisable() {
  // Without this, a move to the bin could outlive the disabling and despawn the object after it
  // was spawned again.
  _recycleTween.Kill();
  auto& list = Active();
  Ref<Stuff> self = this;
  auto it = std::find(list.begin(), list.end(), self);
  if (it != list.end()) list.erase(it);
  // Entries of objects destroyed without being disabled would linger; drop them too.
  std::erase_if(list, [](const Ref<Stuff>& s) { return !s; });
}

void Stuff::RemoveFromRoom(Stuff* root) { Despawn((root ? root : this)->gameObject()); }

void Stuff::Recycle(Vector3 pos) {
  // A second call replaces the first move, so only one tween carries the item.
  _recycleTween.Kill();
  Ref<Stuff> self = this;
  _recycleTween = Tweens::Move(transform(), pos, kRecycleDuration).OnComplete([self] {
    if (auto* s = self.Get()) Despawn(s->gameObject());
  });
}

}  // namespace Thumperoo
