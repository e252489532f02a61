/*
 * Exercises the service container from binding to teardown: when services are made, how a scene's
 * container leans on the project's, and how objects are handed what they need. The small services
 * below append to one shared event list as they are made, injected or woken, which lets a test
 * compare the exact order. A typical run binds services, either directly or in a scene installer,
 * ends the installing step or loads the scene, and then resolves. Dependencies travel through
 * Inject, where each type asks the container for the others and stores plain pointers that the
 * tests compare with what the container itself returns.
 */
#include "engine/services/Container.h"

#include <string>
#include <vector>

#include "engine/services/Pool.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Shared by all tests here, so the fixture empties it before each one; otherwise the exact-order
// comparison would see entries from an earlier test.
std::vector<std::string> events;

// Services record when they are made, injected and woken.
class Touch : public Behaviour, public IInjectable {
 public:
  Touch() { events.push_back("Touch made"); }
  void Inject(Container&) override { events.push_back("Touch injected"); }
  void Awake() override { events.push_back("Touch awake"); }
};

class Audio : public Behaviour {
 public:
  Audio() { events.push_back("Audio made"); }
};

// Has no base class and no Inject, so being made is the one step it can record.
struct Flow {
  Flow() { events.push_back("Flow made"); }
};

// A plain service with injected fields (neither a component nor an IInjectable).
struct Data {
  Touch* touch = nullptr;
  Flow* flow = nullptr;
  // Constructions minus destructions. It is static and SetUp does not reset it, so a test that
  // expects 1 relies on earlier tests having released their Data.
  static inline int alive = 0;
  Data() {
    ++alive;
    events.push_back("Data made");
  }
  ~Data() { --alive; }
  // Not an override, since Data has no base class: the container has to recognise the method by
  // its shape. It records no event either, so tests prove the call happened by looking at the two
  // pointers.
  void Inject(Container& c) {
    touch = c.Resolve<Touch>();
    flow = c.Resolve<Flow>();
  }
};

// Lives in a scene; asks for services, and checks they arrived before it woke.
class Registry : public Behaviour, public IInjectable {
 public:
  Data* data = nullptr;
  Touch* touch = nullptr;
  int injections = 0;
  // Stays false until Awake runs, so it says nothing about an object that has not been woken yet.
  bool injectedBeforeAwake = false;
  void Inject(Container& c) override {
    ++injections;
    data = c.Resolve<Data>();
    touch = c.Resolve<Touch>();
  }
  // Exactly one is required: zero would mean Awake came before injection, and two would mean the
  // object was injected twice.
  void Awake() override { injectedBeforeAwake = injections == 1; }
};

class Character : public Behaviour {};

// Never asks for injection itself, so a null touch shows that nobody has injected it yet.
class Effects : public Behaviour, public IInjectable {
 public:
  Touch* touch = nullptr;
  void Inject(Container& c) override { touch = c.Resolve<Touch>(); }
};

class ContainerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Clearing after the base setup also drops anything recorded while that setup ran.
    events.clear();
  }
  // For checks where only presence matters; order is checked by comparing the whole list.
  static bool Has(const std::string& e) { return std::find(events.begin(), events.end(), e) != events.end(); }
};

TEST_F(ContainerTest, EagerServicesAreMadeInBindingOrderWhenInstallingEnds) {
  Container& c = Container::Project();
  c.BindNewObject<Touch>(Creation::Eager);
  c.BindNewObject<Audio>(Creation::Lazy);
  c.BindPlain<Flow>(Creation::Eager);
  // Bound after Touch and Flow, both of which its Inject resolves.
  c.BindPlain<Data>(Creation::Eager);
  EXPECT_TRUE(events.empty()) << "nothing is made while installing";
  c.FinishInstalling();
  // Touch goes through all three steps before Flow is made, so eager services are completed one at
  // a time. Audio is bound second but is lazy, so it is missing from the list.
  EXPECT_EQ(events, (std::vector<std::string>{"Touch made", "Touch injected", "Touch awake", "Flow made",
                                              "Data made"}));
  Data* data = c.Resolve<Data>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->touch, c.Resolve<Touch>());
  EXPECT_EQ(data->flow, c.Resolve<Flow>());

  // Resolving other services must not make a lazy one as a side effect; the request on the next
  // line is what creates it.
  EXPECT_FALSE(Has("Audio made"));
  Audio* audio = c.Resolve<Audio>();
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(Has("Audio made"));
  EXPECT_EQ(c.Resolve<Audio>(), audio) << "a single instance";
  // A new object is named after its service and carries only it.
  EXPECT_EQ(audio->gameObject()->name, "Audio");
  EXPECT_EQ(audio->gameObject()->Components().size(), 2u);  // with its Transform
}

TEST_F(ContainerTest, ProjectServicesSurviveSceneLoadsAndSceneContainersGoWithTheirScene) {
  Container& project = Container::Project();
  project.BindNewObject<Touch>(Creation::Eager);
  project.FinishInstalling();
  // A Ref tests false once its object is destroyed, so it can be checked after a scene change
  // where a raw pointer could not.
  Ref<Touch> touch = project.Resolve<Touch>();

  SceneManager::AddToBuild(0, "boot", [] {});
  SceneManager::AddToBuild(1, "game", [] {});
  // Registered for build index 0 only, and before the load, because loading the scene is what runs
  // it. Scene 1 gets no installer, which the last check depends on.
  Container::AddSceneInstaller(0, [](Container& c) {
    c.BindPlain<Data>(Creation::Eager);
    c.BindNewObject<Audio>(Creation::Eager);
  });
  SceneManager::LoadScene(0);
  Scene boot = SceneManager::GetActiveScene();
  Container* bootContainer = Container::OfScene(boot.handle);
  ASSERT_NE(bootContainer, nullptr);
  EXPECT_EQ(bootContainer->Parent(), &project);
  EXPECT_EQ(bootContainer->Resolve<Touch>(), touch.Get()) << "lookups fall back to the project";
  // Data belongs to the scene container while Touch belongs to the project, so injection uses the
  // same fallback as a direct lookup.
  EXPECT_EQ(bootContainer->Resolve<Data>()->touch, touch.Get());
  Ref<Audio> bootAudio = bootContainer->Resolve<Audio>();
  EXPECT_EQ(Data::alive, 1);

  SceneManager::LoadScene(1);
  // Destroyed objects last until the end of the frame, so a frame has to pass before the
  // references are checked.
  Frames(1);
  EXPECT_TRUE(touch);
  EXPECT_EQ(Container::OfScene(boot.handle), nullptr);
  EXPECT_EQ(Data::alive, 0) << "the scene container's plain objects go with it";
  EXPECT_FALSE(bootAudio);
  EXPECT_EQ(Container::OfScene(SceneManager::GetActiveScene().handle), nullptr) << "no installer, no container";
}

TEST_F(ContainerTest, SceneObjectsAreInjectedOnceBeforeTheyWake) {
  Container::Project().BindNewObject<Touch>(Creation::Lazy);
  Container::Project().FinishInstalling();
  Registry* registry = nullptr;
  SceneManager::AddToBuild(1, "game", [&] {
    GameObject* root = GameObject::Create("Stuff");
    GameObject* off = GameObject::Create("Off", root->transform());
    // Switched off before the component is added, so Registry cannot wake during the load and
    // injection can be observed on its own.
    off->SetActive(false);
    registry = off->AddComponent<Registry>();
  });
  Container::AddSceneInstaller(1, [](Container& c) { c.BindPlain<Data>(Creation::Eager); });
  SceneManager::LoadScene(1);
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->injections, 1) << "inactive objects are injected too";
  EXPECT_NE(registry->data, nullptr);
  EXPECT_NE(registry->touch, nullptr) << "a lazy project service, made on request";
  // Activation triggers the postponed Awake, which compares the injection count at that moment.
  registry->gameObject()->SetActive(true);
  EXPECT_TRUE(registry->injectedBeforeAwake);
}

TEST_F(ContainerTest, HierarchyBindingFindsInactiveComponentsOfItsOwnScene) {
  Ref<Character> inScene;
  SceneManager::AddToBuild(1, "game", [&] {
    GameObject* g = GameObject::Create("Plonk");
    g->AddComponent<Character>();
    g->SetActive(false);
    inScene = g->GetComponent<Character>();
  });
  // A decoy: a lookup that searched beyond its own scene could return this Character instead.
  GameObject* elsewhere = GameObject::Create("Elsewhere");  // made before any scene
  elsewhere->AddComponent<Character>();
  // Keeps the decoy alive through the load; without it the scene change would remove the object
  // and the test would prove little.
  SceneManager::DontDestroyOnLoad(elsewhere);
  Container::AddSceneInstaller(1, [](Container& c) {
    c.BindInHierarchy<Character>(Creation::Eager);
    c.BindInHierarchy<Audio>(Creation::Eager);
  });
  SceneManager::LoadScene(1);
  Container* c = Container::OfScene(SceneManager::GetActiveScene().handle);
  EXPECT_EQ(c->Resolve<Character>(), inScene.Get());
  // Missing from the scene: empty, and nothing is reported.
  EXPECT_EQ(c->Resolve<Audio>(), nullptr);
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Container"));
  // ...until one appears.
  GameObject::Create("LateAudio")->AddComponent<Audio>();
  // The earlier empty result was not remembered, so the same binding searches again on each
  // request until it finds something.
  EXPECT_NE(c->Resolve<Audio>(), nullptr);
  // A destroyed instance is looked up again rather than handed out.
  Object::DestroyImmediate(inScene.Get());
  // The decoy still exists at this point, so an empty answer also shows that the repeated search
  // stays inside the scene.
  EXPECT_EQ(c->Resolve<Character>(), nullptr);
}

TEST_F(ContainerTest, ResourceBindingBuildsTheNamedTreeOnFirstRequest) {
  // Counts factory runs, which separates a tree built on request from one built during
  // installation or built twice.
  int built = 0;
  Resources::Register("ParticleFx", [&] {
    ++built;
    GameObject* root = GameObject::Create("ParticleFx");
    // The component sits on a child, so the binding has to search the built tree and not just its
    // root.
    GameObject::Create("Core", root->transform())->AddComponent<Effects>();
    return root;
  });
  Container& c = Container::Project();
  c.BindNewObject<Touch>(Creation::Lazy);
  c.BindResource<Effects>("ParticleFx", Creation::Lazy);
  c.BindResource<Character>("NoSuchThing", Creation::Lazy);
  c.FinishInstalling();
  EXPECT_EQ(built, 0);
  Effects* fx = c.Resolve<Effects>();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(fx->gameObject()->name, "Core");
  EXPECT_NE(fx->touch, nullptr) << "the tree is injected";
  EXPECT_EQ(c.Resolve<Effects>(), fx);
  // A resource made by the project container is placed with the objects that outlive scene loads,
  // matching the container's own lifetime.
  EXPECT_EQ(fx->transform()->Root()->gameObject()->SceneHandle(), SceneManager::kDontDestroyOnLoadHandle);

  EXPECT_EQ(c.Resolve<Character>(), nullptr);
  EXPECT_EQ(Log::Count("no resource named \"NoSuchThing\""), 1);
  EXPECT_EQ(c.Resolve<Character>(), nullptr);
  EXPECT_EQ(Log::Count("no resource named \"NoSuchThing\""), 1) << "reported once, not on every request";
  EXPECT_EQ(Resources::Instantiate("Unknown"), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "no resource named \"Unknown\""));
}

// The static entry point a game installer offers to objects spawned later.
struct TestInstaller {
  // Not owned. The container goes away with its scene, so the pointer must be cleared before it
  // can be used from a later test.
  static inline Container* container = nullptr;
  template <class T>
  static void Inject(T* o) {
    // With no container set the call does nothing, so the object keeps its null pointers.
    if (container) container->Inject(o);
  }
};

class Bomb : public Behaviour, public IInjectable {
 public:
  Touch* touch = nullptr;
  void Inject(Container& c) override { touch = c.Resolve<Touch>(); }
  // Bombs are spawned after the scene was injected, so they ask for themselves: Awake calls the
  // static entry, which passes the object to the container, which calls Inject above.
  void Awake() override { TestInstaller::Inject(this); }
};

TEST_F(ContainerTest, SpawnedTreesAreInjectedThroughTheStaticEntryAndInjectGameObject) {
  SceneManager::AddToBuild(1, "game", [] {});
  Container::AddSceneInstaller(1, [](Container& c) {
    TestInstaller::container = &c;
    c.BindNewObject<Touch>(Creation::Eager);
  });
  SceneManager::LoadScene(1);
  Touch* touch = TestInstaller::container->Resolve<Touch>();
  Template bomb{"Bomb", [] {
                  GameObject* root = GameObject::Create("Bomb");
                  root->AddComponent<Bomb>();
                  GameObject* fuse = GameObject::Create("Fuse", root->transform());
                  fuse->AddComponent<Effects>();
                  fuse->SetActive(false);
                  return root;
                }};
  GameObject* b = Pool::Spawn(bomb, {0, 0, 0});
  EXPECT_EQ(b->GetComponent<Bomb>()->touch, touch) << "injected itself when it woke";
  auto* fuse = b->GetComponentInChildren<Effects>(true);
  // Bomb injected only itself, so its child is still without a Touch until the whole tree is
  // injected below.
  EXPECT_EQ(fuse->touch, nullptr);
  TestInstaller::container->InjectGameObject(b);
  EXPECT_EQ(fuse->touch, touch) << "children, inactive ones too";
  TestInstaller::container = nullptr;
}

TEST_F(ContainerTest, UnboundAndDuplicateBindingsAndGoneInstances) {
  Container& c = Container::Project();
  // TryResolve stays silent about a missing binding, while Resolve returns the same null but logs
  // a warning. The silent call comes first so that the log is still empty of such warnings.
  EXPECT_EQ(c.TryResolve<Audio>(), nullptr);
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Container"));
  EXPECT_EQ(c.Resolve<Audio>(), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "nothing is bound to Audio"));

  GameObject* g = GameObject::Create("Given");
  auto* given = g->AddComponent<Character>();
  c.BindInstance<Character>(given);
  c.BindNewObject<Character>(Creation::Eager);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Character is already bound"));
  c.FinishInstalling();
  EXPECT_EQ(c.Resolve<Character>(), given) << "the first binding stays";
  // Had the refused eager binding still run, a second Character would have been made when
  // installing ended.
  EXPECT_EQ(FindObjectsOfType<Character>().size(), 1u);
  Object::DestroyImmediate(g);
  EXPECT_EQ(c.Resolve<Character>(), nullptr) << "a destroyed instance reads as empty";

  // An eager binding after installation is made at once.
  c.BindPlain<Flow>(Creation::Eager);
  EXPECT_TRUE(Has("Flow made"));
}

}  // namespace
