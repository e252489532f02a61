/*
 * Keeps one item handler working at a time and clears item objects out of the room. Awake collects
 * the child handlers, activates the current one and listens to the character: death switches the
 * item off, revival clears the room and switches it on again. ChangeStuff moves the choice by id.
 * Both clearing operations walk a copy of the active objects and treat each tree once, through its
 * outermost object.
 */
#include "game/items/framework/StuffManager.h"

#include <unordered_set>

#include "engine/core/Engine.h"
#include "game/character/PlonkoController.h"
#include "game/frame/DataManager.h"
#include "game/frame/Utilities.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Thumperoo {

using namespace Engine;

StuffHandler* StuffManager::CurrentStuff() const { return currentStuff.Get(); }

void StuffManager::Inject(Container& c) {
  plonko = c.TryResolve<PlonkoController>();
  dataManager = c.TryResolve<DataManager>();
}

void StuffManager::Awake() {
  // The newest registry wins: an older one is destroyed with its object.
  if (StuffManager* other = Instance.Get(); other && other != this) Object::Destroy(other->gameObject());
  Instance = this;
  stuffs.clear();
  std::vector<StuffHandler*> found = GetComponentsInChildren<StuffHandler>(true);
  for (StuffHandler* h : found) stuffs.emplace_back(h);
  // A choice made by Build is kept; otherwise the first handler found is used.
  if (!currentStuff && !stuffs.empty()) currentStuff = stuffs.front();
  ActiveCurStuff();
  StuffCount = static_cast<int32_t>(stuffs.size());
  if (dataManager) dataManager->UpdateInBuild(found);
  if (PlonkoController* p = plonko.Get()) {
    // The callbacks hold a reference they can test, so an event raised after the registry is gone
    // does nothing.
    Ref<StuffManager> self = this;
    // Remembered apart from plonko, so OnDestroy unsubscribes from the same character even if that
    // field changes.
    _listenedTo = p;
    _dieListener = p->OnPlonkoDie.AddListener([self] {
      StuffManager* m = self.Get();
      if (!m) return;
      m->_plonkoDead = true;
      if (auto* h = m->currentStuff.Get()) h->Deactivate();
    });
    // A revival clears the room's loose items, then the same item works again.
    _reincarnateListener = p->OnPlonkoReincarnate.AddListener([self] {
      StuffManager* m = self.Get();
      if (!m) return;
      m->_plonkoDead = false;
      // Clearing comes before Activate, which may spawn a fixed object that the clearing would
      // otherwise take away.
      m->RemoveAllStuffs(nullptr, true);
      if (auto* h = m->currentStuff.Get()) h->Activate();
    });
  }
  _currentStuffId = currentStuff ? currentStuff->id : std::string();
}

void StuffManager::OnDestroy() {
  if (PlonkoController* p = _listenedTo.Get()) {
    p->OnPlonkoDie.RemoveListener(_dieListener);
    p->OnPlonkoReincarnate.RemoveListener(_reincarnateListener);
  }
  // A replaced registry may be destroyed after its successor has registered, and must not clear
  // that one's entry.
  if (Instance.Get() == this) Instance.Reset();
}

void StuffManager::ActiveCurStuff() {
  StuffHandler* current = currentStuff.Get();
  // The others are switched off first, so what they spawned is removed before the current item
  // sets itself up.
  for (auto& h : stuffs)
    if (StuffHandler* handler = h.Get(); handler && handler != current) handler->Deactivate();
  // While the character is dead no item works, also one picked meanwhile.
  if (current && !_plonkoDead) current->Activate();
}

void StuffManager::ChangeStuff(const std::string& id) {
  if (id == _currentStuffId) return;
  // Stored before the lookup, so asking again for the same id returns early even when no handler
  // was found.
  _currentStuffId = id;
  auto* hit = ArrayUtilities::FirstOrDefault(stuffs, id);
  currentStuff = hit ? *hit : Ref<StuffHandler>();
  ActiveCurStuff();
}

void StuffManager::RemoveSpecialStuffs() {
  std::unordered_set<uint32_t> handled;
  for (auto& ref : Stuff::ActiveStuffs()) {
    Stuff* s = ref.Get();
    if (!s || !s->IsSpecial()) continue;
    Stuff* root = Stuff::RootOf(s);
    // Several special objects can share one root; only the first to insert its index despawns it.
    if (!handled.insert(root->GetInstanceId().index).second) continue;
    Stuff::Despawn(root->gameObject());
  }
}

void StuffManager::RemoveAllStuffs(Stuff* except, bool /*acceptStationary*/) { ClearStuffs(except); }

void StuffManager::ClearStuffs(Stuff* except, const std::function<bool(Stuff*)>& keep) {
  Ref<Stuff> skip = except;
  std::vector<Ref<Transform>> handled;
  auto seen = [&handled](Transform* t) {
    for (auto& h : handled)
      if (h.Get() == t) return true;
    return false;
  };
  for (auto& ref : Stuff::ActiveStuffs()) {
    Stuff* s = ref.Get();
    // Removing one tree can destroy objects further on in the copied list, so each is checked when
    // its turn comes.
    if (!s || s->gameObject()->IsDestroyPending()) continue;
    if ((skip && s == skip.Get()) || s->Stationary()) continue;
    if (keep && keep(s)) continue;
    Stuff* root = Stuff::RootOf(s);
    // For a root with two child objects, all three in the list, the first one not skipped removes
    // the tree and the others stop here.
    if (seen(root->transform())) continue;
    // The object found in the list decides, for its whole tree.
    s->RemoveFromRoom(root);
    handled.emplace_back(root->transform());
  }
}

StuffManager* StuffManager::Build(const std::vector<StuffEntry>& entries) {
  auto* g = GameObject::Create("StuffManager");
  auto* manager = g->AddComponent<StuffManager>();
  for (const StuffEntry& e : entries) {
    if (!e.addHandler) continue;
    auto* child = GameObject::Create(e.id, g->transform());
    StuffHandler* h = e.addHandler(child);
    if (!h) continue;
    h->id = e.id;
    // The first entry that yields a handler becomes current: if entry one gives none, entry two is
    // chosen.
    if (!manager->currentStuff) manager->currentStuff = h;
  }
  return manager;
}

}  // namespace Thumperoo
