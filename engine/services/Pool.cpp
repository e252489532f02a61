#include "engine/services/Pool.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

namespace {

struct PoolData;

// Rides on the root of every pooled tree; its destructor tells the pool the tree is gone.
class PooledInstance final : public Component {
 public:
  ~PooledInstance() override;
  PoolData* pool = nullptr;
  enum class Where { None, Idle, Live } where = Where::None;
  PooledInstance* prev = nullptr;
  PooledInstance* next = nullptr;
};

// Which component marks an object as a pool's: asked every frame (is this one still
// out?), so it is kept with the object instead of searched for.
struct PoolMark final : ComponentIndex {
  explicit PoolMark(const GameObject& g) : instance(g.GetComponent<PooledInstance>()) {}
  PooledInstance* instance;
};
PooledInstance* InstanceOf(const GameObject* g) { return g->Index<PoolMark>().instance; }

// Intrusive, so moving an instance between lists never allocates.
struct List {
  PooledInstance* head = nullptr;  // oldest
  PooledInstance* tail = nullptr;  // newest
  int count = 0;
  void PushBack(PooledInstance* i) {
    i->prev = tail;
    i->next = nullptr;
    (tail ? tail->next : head) = i;
    tail = i;
    ++count;
  }
  void Remove(PooledInstance* i) {
    (i->prev ? i->prev->next : head) = i->next;
    (i->next ? i->next->prev : tail) = i->prev;
    i->prev = i->next = nullptr;
    --count;
  }
};

struct PoolData {
  std::string name;
  Template::Factory factory;
  int limit = 0;
  List live, idle;
  List& Of(PooledInstance::Where w) { return w == PooledInstance::Where::Live ? live : idle; }
};

std::unordered_map<std::string, std::unique_ptr<PoolData>>& Pools() {
  static auto* pools = new std::unordered_map<std::string, std::unique_ptr<PoolData>>();
  return *pools;
}

void Leave(PooledInstance* i) {
  if (i->pool && i->where != PooledInstance::Where::None) i->pool->Of(i->where).Remove(i);
  i->where = PooledInstance::Where::None;
  i->pool = nullptr;
}

PooledInstance::~PooledInstance() { Leave(this); }

void Move(PooledInstance* i, PooledInstance::Where to) {
  PoolData* p = i->pool;
  if (i->where != PooledInstance::Where::None) p->Of(i->where).Remove(i);
  i->where = to;
  p->Of(to).PushBack(i);
}

// Destroyed, or going at the end of the frame with itself or an ancestor: no longer
// the pool's to hand out.
bool Gone(const PooledInstance* i) {
  if (i->IsDestroyPending()) return true;
  for (const Transform* t = i->transform(); t; t = t->Parent())
    if (t->gameObject()->IsDestroyPending()) return true;
  return false;
}

void ForgetAll(PoolData& p) {
  for (List* l : {&p.live, &p.idle})
    while (PooledInstance* i = l->head) Leave(i);
}

void EnsureInstalled() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Application::AddResetCallback([] {
    for (auto& [name, p] : Pools()) ForgetAll(*p);
    Pools().clear();
  });
}

PoolData* Find(const Template& t) {
  auto it = Pools().find(t.Name());
  return it == Pools().end() ? nullptr : it->second.get();
}

PoolData& FindOrMake(const Template& t) {
  EnsureInstalled();
  auto& slot = Pools()[t.Name()];
  if (!slot) {
    slot = std::make_unique<PoolData>();
    slot->name = t.Name();
    slot->factory = t.GetFactory();
  }
  return *slot;
}

// Builds one tree, switched off and not yet awake, into the idle list.
PooledInstance* Build(PoolData& p) {
  GameObject* root = nullptr;
  PooledInstance* inst = nullptr;
  {
    ObjectBuildScope scope;
    auto factory = p.factory;  // the factory may spawn, and so touch the pool map
    Runtime::SafeInvoke(nullptr, "template factory", [&] { root = factory(); });
    if (root) {
      root->SetActive(false);
      inst = root->AddComponent<PooledInstance>();
    }
  }
  if (!inst) {
    Debug::LogWarning("Pool: template \"", p.name, "\" built nothing");
    return nullptr;
  }
  inst->pool = &p;
  Move(inst, PooledInstance::Where::Idle);
  return inst;
}

void ToIdle(PooledInstance* i) {
  GameObject* g = i->gameObject();
  Move(i, PooledInstance::Where::Idle);
  g->SetActive(false);
  // Kept out of other hierarchies, so idle instances never show up among a former
  // parent's children or die with it.
  if (g->transform()->Parent()) g->transform()->SetParent(nullptr, true);
}

int CountUsable(const List& l) {
  int n = 0;
  for (PooledInstance* i = l.head; i; i = i->next)
    if (!Gone(i)) ++n;
  return n;
}

bool CheckTemplate(const Template& t, const char* what) {
  if (!t.IsEmpty()) return true;
  if (t.Name().empty())
    Debug::LogWarning("Pool: ", what, " of an empty template");
  else
    Debug::LogWarning("Pool: ", what, " of template \"", t.Name(), "\", which has no factory");
  return false;
}

}  // namespace

GameObject* Pool::Spawn(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!CheckTemplate(t, "Spawn")) return nullptr;
  PoolData& p = FindOrMake(t);
  if (p.limit > 0) {
    // Take back the oldest live ones until there is room.
    while (p.live.head && CountUsable(p.live) >= p.limit) {
      PooledInstance* oldest = p.live.head;
      if (Gone(oldest))
        Leave(oldest);
      else
        ToIdle(oldest);
    }
  }
  PooledInstance* inst = nullptr;
  while (PooledInstance* i = p.idle.tail) {
    if (!Gone(i)) {
      inst = i;
      break;
    }
    Leave(i);
  }
  if (!inst && !(inst = Build(p))) return nullptr;

  GameObject* g = inst->gameObject();
  Move(inst, PooledInstance::Where::Live);
  if (g->ActiveSelf()) g->SetActive(false);  // someone switched it on while idle
  Transform* tr = g->transform();
  if (tr->Parent() != parent) tr->SetParent(parent, false);
  tr->SetPositionAndRotation(position, rotation);
  g->SetActive(true);
  return g;
}

void Pool::Despawn(GameObject* instance) {
  if (!instance) {
    Debug::LogWarning("Pool: Despawn of a null object");
    return;
  }
  auto* inst = InstanceOf(instance);
  if (instance->IsDestroyPending() || (inst && Gone(inst))) {
    if (inst) Leave(inst);  // being destroyed anyway
    return;
  }
  if (!inst || !inst->pool) {
    Debug::LogWarning("Pool: ", instance->name, " is not a pooled instance; Despawn ignored");
    return;
  }
  if (inst->where != PooledInstance::Where::Live) {
    Debug::LogWarning("Pool: ", instance->name, " (", inst->pool->name, ") was despawned twice");
    return;
  }
  ToIdle(inst);
}

void Pool::RemovePool(const Template& t) {
  if (!CheckTemplate(t, "RemovePool")) return;
  auto it = Pools().find(t.Name());
  if (it == Pools().end()) return;
  std::unique_ptr<PoolData> p = std::move(it->second);
  Pools().erase(it);
  for (List* l : {&p->live, &p->idle}) {
    while (PooledInstance* i = l->head) {
      GameObject* g = i->gameObject();
      Leave(i);
      if (!g->IsDestroyPending()) Object::Destroy(g);
    }
  }
}

void Pool::Warm(const Template& t, int count) {
  if (!CheckTemplate(t, "Warm")) return;
  PoolData& p = FindOrMake(t);
  while (p.idle.count < count)
    if (!Build(p)) return;
}

void Pool::SetLimit(const Template& t, int maxLive) {
  if (!CheckTemplate(t, "SetLimit")) return;
  FindOrMake(t).limit = maxLive > 0 ? maxLive : 0;
}

int Pool::CountLive(const Template& t) {
  PoolData* p = Find(t);
  return p ? CountUsable(p->live) : 0;
}

int Pool::CountIdle(const Template& t) {
  PoolData* p = Find(t);
  return p ? CountUsable(p->idle) : 0;
}

bool Pool::IsPooled(const GameObject* obj) {
  if (!obj || obj->IsDestroyPending()) return false;
  auto* inst = InstanceOf(obj);
  return inst && inst->pool && !Gone(inst);
}

bool Pool::IsSpawned(const GameObject* obj) {
  if (!IsPooled(obj)) return false;
  return InstanceOf(obj)->where == PooledInstance::Where::Live;
}

}  // namespace Engine
