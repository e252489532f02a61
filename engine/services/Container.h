#pragma once
// Dependency container. Services are single instances bound by type; a component that
// needs them asks for them in its Inject(Container&). There is one project container for
// the run, and one container per scene that has an installer; a scene container's
// lookups fall back to the project container.
//
//   auto& project = Container::Project();
//   project.BindNewObject<TouchManager>(Creation::Eager);
//   project.BindResource<EffectsManager>("EffectsManager", Creation::Eager);
//   project.FinishInstalling();                    // eager ones are made here, in order
//   Container::AddSceneInstaller(1, [](Container& c) {
//     c.BindPlain<DataManager>(Creation::Eager);
//     c.BindInHierarchy<StuffManager>(Creation::Eager);
//   });
//
// What the container creates (new objects, resource trees, plain objects) it also
// injects, before any of it wakes. Found and given instances belong to someone else and
// are not injected; a scene container injects every object of its scene once, right
// after its installer ran.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

class Container;

// Components that want services derive from this: InjectGameObject and the scene pass
// find them through it. Container::Inject also takes any type that merely has a
// `void Inject(Container&)` member (checked at compile time).
class IInjectable {
 public:
  virtual ~IInjectable() = default;
  virtual void Inject(Container& container) = 0;
};

template <class T>
concept HasInject = requires(T& t, Container& c) { t.Inject(c); };

enum class Creation { Lazy, Eager };

// Named object trees the game can build on demand ("load a resource").
class Resources {
 public:
  using Factory = std::function<GameObject*()>;
  // Registering a name again replaces its factory.
  static void Register(const std::string& name, Factory factory);
  static bool Has(const std::string& name);
  // Builds the tree inside a build scope, so its Awake calls see all of it. An unknown
  // name, or a factory that builds nothing, logs a warning and gives null.
  static GameObject* Instantiate(const std::string& name);
};

namespace Detail {
std::string ShortTypeName(const char* mangledName);  // "Game::Touch" -> "Touch"
}

class Container {
 public:
  // sceneHandle 0: not tied to a scene (the project container, or one made by hand).
  explicit Container(Container* parent = nullptr, int sceneHandle = 0);
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // The run's container. Its new objects and resource trees survive scene loads.
  static Container& Project();
  // Each time the scene with this build index is built, a container (parent: the
  // project container) is made for it, the installer fills it, its eager services are
  // made and every object of the scene is injected, all before the scene's objects
  // wake. The container lives on an object named "SceneContext" in that scene and goes
  // with the scene. Adding an installer for the same index again replaces it.
  static void AddSceneInstaller(int buildIndex, std::function<void(Container&)> installer);
  // The container of a loaded scene, or null.
  static Container* OfScene(int sceneHandle);

  Container* Parent() const { return _parent; }
  int SceneHandle() const { return _sceneHandle; }

  // A fresh object named after the service carrying only that component.
  template <class T, class Impl = T>
  void BindNewObject(Creation when = Creation::Lazy);
  // The first T found among existing objects (inactive ones included), in creation
  // order; a scene container looks in its own scene only. While nothing is found the
  // binding resolves to null and looks again on the next request.
  template <class T>
  void BindInHierarchy(Creation when = Creation::Lazy);
  // The first T (inactive included) in a tree built from the named resource.
  template <class T>
  void BindResource(std::string resourceName, Creation when = Creation::Lazy);
  // An instance made elsewhere; the container neither owns nor injects it. An engine
  // object that is later destroyed resolves to null.
  template <class T>
  void BindInstance(T* instance);
  // A plain C++ object that the container constructs, injects and owns.
  template <class T, class Impl = T>
  void BindPlain(Creation when = Creation::Lazy);

  // Ends installation: eager services are made now, in binding order. An eager binding
  // added afterwards is made at once. Calling it again does nothing.
  void FinishInstalling();
  bool IsInstalled() const { return _installed; }

  // The single instance of T from this container or, failing that, its parents. Null
  // when nothing binds T (Resolve logs a warning then; TryResolve stays quiet) or when
  // the bound instance is missing or destroyed (quietly: the caller checks).
  template <class T>
  T* Resolve() { return static_cast<T*>(ResolveRaw(typeid(T), true)); }
  template <class T>
  T* TryResolve() { return static_cast<T*>(ResolveRaw(typeid(T), false)); }
  template <class T>
  bool HasBinding() const { return FindBinding(typeid(T)) != nullptr; }

  template <HasInject T>
  void Inject(T& target) { target.Inject(*this); }
  template <HasInject T>
  void Inject(T* target) {
    if (target) target->Inject(*this);
  }
  // Every IInjectable component of the object and its children, inactive ones included.
  void InjectGameObject(GameObject* root);

  // Drops every binding; objects it created are destroyed, plain ones freed (newest
  // first). The container can be installed again afterwards.
  void Clear();

 private:
  enum class Kind { NewObject, Hierarchy, Resource, Instance, Plain };
  struct Binding {
    std::type_index type{typeid(void)};
    std::string typeName;
    Kind kind = Kind::Instance;
    Creation when = Creation::Lazy;
    // Makes the instance: fills instance, handle, createdObject or owned.
    std::function<void(Container&, Binding&)> make;
    void* instance = nullptr;
    Ref<Object> handle;  // set for engine objects: tells when they are gone
    bool tracked = false;
    Ref<GameObject> createdObject;
    std::shared_ptr<void> owned;
    bool made = false;     // a make ran (successfully or not) and is not retried
    bool creating = false;
  };

  void AddBinding(std::unique_ptr<Binding> b);
  Binding* FindBinding(std::type_index type) const;
  void* ResolveRaw(std::type_index type, bool warnIfUnbound);
  void* Get(Binding& b);
  bool IsProject() const { return this == &Project(); }
  // Objects made for a scene container belong to its scene even when made later.
  struct SceneForNewObjects {
    explicit SceneForNewObjects(int handle);
    ~SceneForNewObjects();
    int saved;
    bool active;
  };
  void KeepAcrossLoads(GameObject* g);
  template <class T>
  void InjectMade(T* target) {
    if constexpr (HasInject<T>) {
      if (target) target->Inject(*this);
    }
  }
  template <class T>
  static void Track(Binding& b, T* instance) {
    if constexpr (std::is_base_of_v<Object, T>) {
      b.handle = Ref<Object>(instance);
      b.tracked = true;
    } else if constexpr (std::is_polymorphic_v<T>) {
      if (auto* o = dynamic_cast<Object*>(instance)) {
        b.handle = Ref<Object>(o);
        b.tracked = true;
      }
    }
  }
  template <class T>
  std::unique_ptr<Binding> NewBinding(Kind kind, Creation when) {
    auto b = std::make_unique<Binding>();
    b->type = typeid(T);
    b->typeName = Detail::ShortTypeName(typeid(T).name());
    b->kind = kind;
    b->when = when;
    return b;
  }
  template <class T>
  T* FindInHierarchy() const;

  Container* _parent = nullptr;
  int _sceneHandle = 0;
  bool _installed = false;
  std::vector<std::unique_ptr<Binding>> _bindings;  // in binding order
  std::unordered_map<std::type_index, Binding*> _byType;
};

// Host of a scene's container; made by the scene pass, destroyed with its scene.
class SceneContext final : public Component {
 public:
  explicit SceneContext(int sceneHandle);
  ~SceneContext() override;
  Container& GetContainer() { return *_container; }

 private:
  std::unique_ptr<Container> _container;
};

// ---- templates -----------------------------------------------------------------

template <class T, class Impl>
void Container::BindNewObject(Creation when) {
  static_assert(std::is_base_of_v<Component, Impl>, "BindNewObject needs a component type");
  static_assert(std::is_base_of_v<T, Impl>, "Impl must derive from the bound type");
  auto b = NewBinding<T>(Kind::NewObject, when);
  b->make = [](Container& c, Binding& self) {
    SceneForNewObjects scene(c._sceneHandle);
    ObjectBuildScope scope;  // Awake waits until the service is injected
    GameObject* g = GameObject::Create(Detail::ShortTypeName(typeid(Impl).name()));
    c.KeepAcrossLoads(g);
    Impl* made = g->template AddComponent<Impl>();
    self.instance = static_cast<T*>(made);
    Track(self, made);
    self.createdObject = g;
    c.InjectMade(made);
  };
  AddBinding(std::move(b));
}

template <class T>
void Container::BindInHierarchy(Creation when) {
  auto b = NewBinding<T>(Kind::Hierarchy, when);
  b->make = [](Container& c, Binding& self) {
    T* found = c.FindInHierarchy<T>();
    self.instance = found;
    if (found) Track(self, found);
  };
  AddBinding(std::move(b));
}

template <class T>
void Container::BindResource(std::string resourceName, Creation when) {
  auto b = NewBinding<T>(Kind::Resource, when);
  b->make = [name = std::move(resourceName)](Container& c, Binding& self) {
    SceneForNewObjects scene(c._sceneHandle);
    ObjectBuildScope scope;
    GameObject* root = Resources::Instantiate(name);
    if (!root) return;
    T* found = root->GetComponentInChildren<T>(true);
    if (!found) {
      Debug::LogWarning("Container: resource \"", name, "\" has no ", self.typeName);
      Object::Destroy(root);
      return;
    }
    c.KeepAcrossLoads(root);
    self.instance = found;
    Track(self, found);
    self.createdObject = root;
    c.InjectGameObject(root);
    // A service that is not a component of its own still wants its fields.
    if constexpr (!std::is_base_of_v<IInjectable, T>) c.InjectMade(found);
  };
  AddBinding(std::move(b));
}

template <class T>
void Container::BindInstance(T* instance) {
  if (!instance) {
    Debug::LogWarning("Container: BindInstance of a null ", Detail::ShortTypeName(typeid(T).name()), " ignored");
    return;
  }
  auto b = NewBinding<T>(Kind::Instance, Creation::Lazy);
  b->instance = instance;
  Track(*b, instance);
  b->made = true;
  AddBinding(std::move(b));
}

template <class T, class Impl>
void Container::BindPlain(Creation when) {
  static_assert(std::is_base_of_v<T, Impl>, "Impl must derive from the bound type");
  static_assert(!std::is_base_of_v<Object, Impl>, "engine objects are bound with BindNewObject");
  auto b = NewBinding<T>(Kind::Plain, when);
  b->make = [](Container& c, Binding& self) {
    auto made = std::make_shared<Impl>();
    self.owned = made;
    self.instance = static_cast<T*>(made.get());
    c.InjectMade(made.get());
  };
  AddBinding(std::move(b));
}

template <class T>
T* Container::FindInHierarchy() const {
  for (auto& g : Runtime::Get().Objects()) {
    if (!g || g->IsDestroyPending()) continue;
    if (_sceneHandle != 0 && g->SceneHandle() != _sceneHandle) continue;
    if (auto* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

}  // namespace Engine
