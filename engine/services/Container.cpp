/*
 * Makes, finds and hands out single service instances by type, and builds named object trees from
 * registered factories. A bind call stores a recipe through AddBinding; FinishInstalling runs the
 * eager ones, and a Resolve reaches the rest through ResolveRaw and Get. When a scene is built,
 * BuildSceneContainer gives it a container of its own if an installer is registered for its build
 * index. Factories, installers and the table of scene containers sit in one State, emptied when
 * the application resets.
 */
#include "engine/services/Container.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
struct State {
  std::map<std::string, Resources::Factory> resources;
  std::map<int, std::function<void(Container&)>> sceneInstallers;
  // Not owned: the SceneContext constructor enters its container here and the destructor takes it
  // out.
  std::map<int, Container*> sceneContainers;
  bool sceneListenerAdded = false;
};

State& S() {
  static State* s = new State();  // outlives every object that may still ask at exit
  return *s;
}

void BuildSceneContainer(const Scene& scene);

// The reset callback is registered once per process, but the scene listener has to be added again
// after every reset, hence two separate flags.
void EnsureInstalled() {
  static bool installed = false;
  if (!installed) {
    installed = true;
    Application::AddResetCallback([] {
      // Project() itself calls EnsureInstalled, so sceneListenerAdded is cleared last; cleared
      // earlier, it would be set again here for a listener about to be forgotten.
      Container::Project().Clear();
      S().resources.clear();
      S().sceneInstallers.clear();
      S().sceneContainers.clear();
      S().sceneListenerAdded = false;  // the scene manager forgets its listeners next
    });
  }
  if (!S().sceneListenerAdded) {
    S().sceneListenerAdded = true;
    SceneManager::sceneBuilt.push_back(BuildSceneContainer);
  }
}

void BuildSceneContainer(const Scene& scene) {
  auto it = S().sceneInstallers.find(scene.buildIndex);
  if (it == S().sceneInstallers.end()) return;
  // The scene's own objects, before the container adds any of its own (those it
  // injects as it makes them).
  std::vector<Ref<GameObject>> roots;
  // Held as Refs because the installer, or the injection of an earlier root, may destroy some of
  // them.
  for (GameObject* g : scene.GetRootGameObjects()) roots.emplace_back(g);
  GameObject* host = GameObject::Create("SceneContext");
  // The SceneContext constructor registers the container, so OfScene already finds it while the
  // installer runs.
  Container& c = host->AddComponent<SceneContext>(scene.handle)->GetContainer();
  auto installer = it->second;  // the installer may add installers
  Runtime::SafeInvoke(nullptr, "scene installer", [&] { installer(c); });
  // Eager services are made before the scene's objects are injected, so those objects can receive
  // them.
  c.FinishInstalling();
  for (auto& r : roots)
    if (GameObject* g = r.Get()) c.InjectGameObject(g);
}
}  // namespace

std::string Detail::ShortTypeName(const char* mangledName) {
  int status = 0;
  char* raw = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  // If demangling fails, the mangled name is used as it is.
  std::string name = status == 0 && raw ? raw : mangledName;
  std::free(raw);
  // "Thumperoo::TouchManager" -> "TouchManager"; template names stay whole.
  if (name.find('<') == std::string::npos) {
    // Cutting a template name at its last "::" could land inside the arguments:
    // "Pool<Game::Touch>" would become "Touch>".
    auto colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
  }
  return name;
}

// ---- Resources ------------------------------------------------------------------

void Resources::Register(const std::string& name, Factory factory) {
  EnsureInstalled();
  S().resources[name] = std::move(factory);
}

bool Resources::Has(const std::string& name) { return S().resources.count(name) != 0; }

GameObject* Resources::Instantiate(const std::string& name) {
  auto it = S().resources.find(name);
  if (it == S().resources.end() || !it->second) {
    Debug::LogWarning("Resources: no resource named \"", name, "\"");
    return nullptr;
  }
  auto factory = it->second;  // the factory may register more resources
  GameObject* root = nullptr;
  {
    // Covers just the factory call. BindResource holds a scope of its own around this one, open
    // until injection is done.
    ObjectBuildScope scope;
    Runtime::SafeInvoke(nullptr, "resource factory", [&] { root = factory(); });
  }
  if (!root) Debug::LogWarning("Resources: \"", name, "\" built nothing");
  return root;
}

// ---- Container ------------------------------------------------------------------

Container::Container(Container* parent, int sceneHandle) : _parent(parent), _sceneHandle(sceneHandle) {}

Container::~Container() { Clear(); }

Container& Container::Project() {
  // Never deleted or replaced; a reset only clears it, so the parent pointers of scene containers
  // stay valid.
  static Container* project = new Container();
  EnsureInstalled();
  return *project;
}

void Container::AddSceneInstaller(int buildIndex, std::function<void(Container&)> installer) {
  EnsureInstalled();
  S().sceneInstallers[buildIndex] = std::move(installer);
}

Container* Container::OfScene(int sceneHandle) {
  auto it = S().sceneContainers.find(sceneHandle);
  return it == S().sceneContainers.end() ? nullptr : it->second;
}

// The first binding of a type wins, unlike resources and scene installers, where the latest does.
void Container::AddBinding(std::unique_ptr<Binding> b) {
  if (_byType.count(b->type)) {
    Debug::LogWarning("Container: ", b->typeName, " is already bound; the new binding is ignored");
    return;
  }
  // The lookup table keeps plain pointers; they hold while _bindings grows because each Binding is
  // its own heap object.
  Binding* raw = b.get();
  _byType[raw->type] = raw;
  _bindings.push_back(std::move(b));
  if (_installed && raw->when == Creation::Eager) Get(*raw);
}

void Container::FinishInstalling() {
  if (_installed) return;
  // Set before the loop, so an eager service bound by another one's making is made at once in
  // AddBinding; when the loop reaches it, Get returns that instance.
  _installed = true;
  // By index: making one service may bind more.
  for (size_t i = 0; i < _bindings.size(); ++i)
    if (_bindings[i]->when == Creation::Eager) Get(*_bindings[i]);
}

Container::Binding* Container::FindBinding(std::type_index type) const {
  for (const Container* c = this; c; c = c->_parent) {
    auto it = c->_byType.find(type);
    if (it != c->_byType.end()) return it->second;
  }
  return nullptr;
}

// The nearest container that binds the type decides, even if its instance is null; the parent is
// not asked then. Get runs on the container that owns the binding, so a project service is
// injected from the project container and does not see the scene's bindings.
void* Container::ResolveRaw(std::type_index type, bool warnIfUnbound) {
  for (Container* c = this; c; c = c->_parent) {
    auto it = c->_byType.find(type);
    if (it != c->_byType.end()) return c->Get(*it->second);
  }
  if (warnIfUnbound) Debug::LogWarning("Container: nothing is bound to ", Detail::ShortTypeName(type.name()));
  return nullptr;
}

void* Container::Get(Binding& b) {
  if (b.instance) {
    if (!b.tracked || b.handle.Get()) return b.instance;
    // Gone. A scene lookup may find a replacement; a made service is not remade.
    b.instance = nullptr;
    b.tracked = false;
    if (b.kind != Kind::Hierarchy) return nullptr;
    b.made = false;
  }
  // A make that produced nothing is not repeated, except for a hierarchy lookup, since a match may
  // have appeared since.
  if (b.made && b.kind != Kind::Hierarchy) return nullptr;
  // The make functions store the instance before injecting, so two services that inject each other
  // both resolve. Only a request before that point, say from a constructor or a resource factory,
  // ends here.
  if (b.creating) {
    Debug::LogWarning("Container: ", b.typeName, " was asked for while it was being made");
    return nullptr;
  }
  b.creating = true;
  Runtime::SafeInvoke(nullptr, "Container", [&] { b.make(*this, b); });
  b.creating = false;
  b.made = true;
  return b.instance;
}

void Container::InjectGameObject(GameObject* root) {
  if (!root) return;
  std::vector<Component*> comps;
  root->GetComponentsInChildren(comps, true);
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs) {
    Component* c = r.Get();  // an earlier Inject may have destroyed it
    // The cast gives null both for a destroyed component and for one that is not injectable, so
    // both are skipped.
    if (auto* target = dynamic_cast<IInjectable*>(c)) {
      Runtime::SafeInvoke(c, "Inject", [&] { target->Inject(*this); });
    }
  }
}

void Container::Clear() {
  // Newest first, so a service goes before the older ones it may rely on. Found and given
  // instances have neither createdObject nor owned and are merely forgotten.
  for (auto it = _bindings.rbegin(); it != _bindings.rend(); ++it) {
    Binding& b = **it;
    if (GameObject* g = b.createdObject.Get()) Object::Destroy(g);
    b.owned.reset();
  }
  _bindings.clear();
  _byType.clear();
  _installed = false;
}

void Container::KeepAcrossLoads(GameObject* g) {
  if (IsProject()) SceneManager::DontDestroyOnLoad(g);
}

// Handle 0 leaves the runtime's setting alone; otherwise the destructor puts the saved value back,
// so nested scopes unwind correctly.
Container::SceneForNewObjects::SceneForNewObjects(int handle)
    : saved(Runtime::Get().sceneForNewObjects), active(handle > 0) {
  if (active) Runtime::Get().sceneForNewObjects = handle;
}

Container::SceneForNewObjects::~SceneForNewObjects() {
  if (active) Runtime::Get().sceneForNewObjects = saved;
}

// ---- SceneContext ---------------------------------------------------------------

SceneContext::SceneContext(int sceneHandle)
    : _container(std::make_unique<Container>(&Container::Project(), sceneHandle)) {
  S().sceneContainers[sceneHandle] = _container.get();
}

SceneContext::~SceneContext() {
  auto& m = S().sceneContainers;
  auto it = m.find(_container->SceneHandle());
  // Compared by pointer, so a context that goes late does not remove a newer container registered
  // under the same handle.
  if (it != m.end() && it->second == _container.get()) m.erase(it);
}

}  // namespace Engine
