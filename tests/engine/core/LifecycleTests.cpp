/*
 * Pins down the order in which the engine calls behaviours and the lifetime of objects and their
 * handles. Recorder components append their callbacks to one shared list, which the tests compare
 * or count after stepping frames with Frames or RunFrame. Destroy and Start wait for a frame,
 * while Awake, OnEnable and OnDisable come with the call that causes them, so the tests check the
 * list before and after a frame runs. The last two tests cover how a whole run ends and how its
 * time advances.
 */
#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace Engine;

namespace {
// Shared by all recorders so that the order between objects shows too. It lives as long as the
// program and has to be emptied for each test.
std::vector<std::string> calls;

class Recorder : public Behaviour {
 public:
  // Prefixes the entries, so that a test can tell one object's callbacks from another's.
  std::string tag;
  explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
  void Awake() override { calls.push_back(tag + ".Awake"); }
  void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
  void Start() override { calls.push_back(tag + ".Start"); }
  void Update() override { calls.push_back(tag + ".Update"); }
  void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
  void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

class Thrower : public Behaviour {
 public:
  // A handle, not a plain pointer: it knows when its object is gone, and using it then throws
  // instead of touching a dead object.
  Ref<GameObject> target;
  void Update() override { target->name = "boom"; }  // target is gone: throws
};

class SeesChildren : public Behaviour {
 public:
  bool sawChild = false;
  // The answer is taken in Awake and kept, so it tells what existed at that moment and not later.
  void Awake() override { sawChild = GetComponentInChildren<Recorder>() != nullptr; }
};
}  // namespace

class LifecycleTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    calls.clear();
  }
};

TEST_F(LifecycleTest, OrderOfCallbacksThroughAFrameAndDestroy) {
  GameObject* g = GameObject::Create("a");
  g->AddComponent<Recorder>();
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  calls.clear();
  Application::RunFrame(0.02f);
  // 0.02 s is exactly one fixed step, and it comes after LateUpdate. Start waits for the first
  // frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate", "r.FixedUpdate"}));
  calls.clear();
  Object::Destroy(g);
  EXPECT_TRUE(calls.empty()) << "destroy is deferred to the end of the frame";
  Application::RunFrame(0.0f);
  // A frame of no time still updates but owes no fixed step. The object gets this last frame in
  // full and is disabled before it is destroyed.
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject* g = GameObject::Create("a");
  g->SetActive(false);
  g->AddComponent<Recorder>();
  EXPECT_TRUE(calls.empty());
  Frames(1);
  EXPECT_TRUE(calls.empty());
  g->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g->SetActive(false);
  g->SetActive(true);
  // Awake runs once in a lifetime: switching off and on again adds only OnDisable and OnEnable to
  // the first two calls.
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], "r.OnDisable");
  EXPECT_EQ(calls[3], "r.OnEnable");
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButIsNotEnabledOrUpdated) {
  GameObject* g = GameObject::Create("a");
  // Inactive first, so that the behaviour can be disabled before it wakes. On an active object
  // AddComponent would already have called OnEnable.
  g->SetActive(false);
  auto* r = g->AddComponent<Recorder>();
  r->SetEnabled(false);
  g->SetActive(true);
  Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake"}));
  r->SetEnabled(true);
  // OnEnable came with SetEnabled; Start needs this frame.
  Frames(1);
  EXPECT_EQ(calls[1], "r.OnEnable");
  EXPECT_EQ(calls[2], "r.Start");
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenOnlyWhileTheyAreActive) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>("c");
  calls.clear();
  parent->SetActive(false);
  // The child's own flag stays set while its parent is off; only the combined state changes.
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(calls.size(), 1u) << "a child inactive by itself stays off";
}

TEST_F(LifecycleTest, BuildScopeLetsAwakeSeeTheWholeTree) {
  SeesChildren* s = nullptr;
  {
    // Holds Awake back until the block closes. Otherwise it would run inside AddComponent, before
    // the child is created.
    ObjectBuildScope scope;
    GameObject* root = GameObject::Create("root");
    s = root->AddComponent<SeesChildren>();
    GameObject::Create("child", root->transform())->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_TRUE(s->sawChild);
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestroyAndSecondDestroyIsHarmless) {
  GameObject* g = GameObject::Create("a");
  auto* r = g->AddComponent<Recorder>();
  Ref<GameObject> rg(g);
  Ref<Recorder> rr(r);
  Object::Destroy(g);
  // The object is already marked to go, so it still gets a single OnDestroy.
  Object::Destroy(g);
  EXPECT_TRUE(rg) << "still there until the end of the frame";
  Frames(1);
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rr);
  EXPECT_TRUE(rg == nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.OnDestroy"), 1);
  // Slot reuse must not resurrect the old handle.
  GameObject* again = GameObject::Create("b");
  EXPECT_FALSE(rg);
  // The new object may take the freed slot, so the id has to differ even then, or rg would come to
  // mean "b".
  EXPECT_NE(rg.Id(), Ref<GameObject>(again).Id());
  Object::Destroy(rg.Get());  // empty handle: warning, no-op
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Destroy called on an empty object"));
}

TEST_F(LifecycleTest, ExceptionFromGameCodeIsLoggedAndOthersStillRun) {
  GameObject* victim = GameObject::Create("victim");
  Ref<GameObject> dead(victim);
  // Immediate, so that the handle is already empty when the thrower first updates.
  Object::DestroyImmediate(victim);
  auto* t = GameObject::Create("thrower")->AddComponent<Thrower>();
  t->target = dead;
  // Created after the thrower, to show that the exception does not cut the frame short for the
  // behaviours that remain.
  GameObject::Create("after")->AddComponent<Recorder>("after");
  Frames(1);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "after.Update"), calls.end());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Exception in thrower.Update"));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject* g = GameObject::Create("a");
  Ref<GameObject> r(g);
  Object::Destroy(g, 0.5f);
  // 0.5 s is 30 frames. The checks at 20 and 35 leave room on both sides, so rounding of the
  // summed frame times cannot tip them.
  Frames(20);
  EXPECT_TRUE(r);
  Frames(15);
  EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndDetachesFromGrandparent) {
  GameObject* gp = GameObject::Create("gp");
  GameObject* p = GameObject::Create("p", gp->transform());
  GameObject* c = GameObject::Create("c", p->transform());
  c->AddComponent<Recorder>("c");
  Ref<GameObject> rc(c);
  Object::Destroy(p);
  Frames(1);
  EXPECT_FALSE(rc);
  // The grandparent must not keep an entry for the destroyed child.
  EXPECT_EQ(gp->transform()->ChildCount(), 0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "c.OnDestroy"), calls.end());
}

TEST_F(LifecycleTest, FindByTypeHonoursInactiveFlag) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Recorder>();
  b->SetActive(false);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
  // The search begins at the object itself, so the recorder on b is found, but only when inactive
  // ones are asked for.
  EXPECT_EQ(b->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(b->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndCap) {
  GameObject::Create("a")->AddComponent<Recorder>();
  Frames(1);
  calls.clear();
  // No game time passes, so no fixed steps are owed, though frames still run.
  Time::timeScale = 0;
  Frames(10);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.FixedUpdate"), 0);
  Time::timeScale = 1;
  calls.clear();
  // One second owes 50 steps of 0.02 s. Were the other 42 carried over, the short frame below
  // would run more than its single step.
  Application::RunFrame(1.0f);  // a hitch: at most 8 steps
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.FixedUpdate"), 8);
  calls.clear();
  Application::RunFrame(0.02f);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.FixedUpdate"), 1) << "the debt of the hitch is dropped";
}

// A host that owns the loop (the browser) steps the run itself: it must end exactly where
// Run would, at the frame budget or on Quit, and run nothing after.
TEST_F(LifecycleTest, AHostSteppedRunEndsAtItsFrameBudgetOrOnQuit) {
  struct Case {
    const char* what;
    int budget;
    // Compared with a count that starts at 1, so -1 never matches.
    int quitAfter;  // frames; -1 never
    int framesRun;
  };
  const Case cases[] = {
      {"budget of three", 3, -1, 3},
      {"quit asked in the second frame", -1, 2, 2},
      {"no frames at all", 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Application::ResetForTests();
    Application::options.frames = c.budget;
    auto* g = GameObject::Create("g");
    int updates = 0;
    struct Counter : Behaviour {
      int* n = nullptr;
      int quitAfter = -1;
      void Update() override {
        // Quit does not cut the frame off: this update is counted, and the step that contains it
        // returns false.
        if (++*n == quitAfter) Application::Quit(7);
      }
    };
    auto* counter = g->AddComponent<Counter>();
    counter->n = &updates;
    counter->quitAfter = c.quitAfter;
    Application::BeginRun();
    bool goesOn = true;
    // Ten is more than any case needs. A run that fails to end stops here with goesOn still true
    // and fails the check.
    for (int i = 0; i < 10 && goesOn; ++i) goesOn = Application::StepRun(1.0f / 60.0f);
    EXPECT_FALSE(goesOn) << "the step of the last frame says the run is over";
    EXPECT_EQ(updates, c.framesRun);
    EXPECT_FALSE(Application::StepRun(1.0f / 60.0f)) << "a run that is over stays over";
    EXPECT_EQ(updates, c.framesRun);
    // The code given to Quit comes back; a run that ends on its budget reports 0.
    EXPECT_EQ(Application::ExitCode(), c.quitAfter > 0 ? 7 : 0);
  }
}

TEST_F(LifecycleTest, FixedStepFlagMakesEveryFrameOfAWindowedRunTheHeadlessFrameTime) {
  Application::options.frames = 4;
  Application::options.flags.emplace_back("--fixed-step", "");
  EXPECT_EQ(Application::Run(), 0);
  EXPECT_EQ(Time::frameCount, 4);
  // Depends on the number of frames alone, not on how long they took.
  EXPECT_FLOAT_EQ(Time::time, 4 * Application::headlessFrameTime);
}
