/*
 * Drives coroutine routines through simulated engine frames and checks when they resume, what ends
 * them and when their memory is freed. The tests start small routines on a component that owns
 * them, advance the clock by whole frames, then compare counters, handles and logs. Three
 * file-wide records carry the evidence: a trace of named steps, a count of live coroutine frames
 * and a count of heap allocations. The fixture installs the routine system after the base set-up
 * and clears the trace and the live count, so a test starts from zero.
 */
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/async/Routine.h"
#include "support/EngineTest.h"

using namespace Engine;

// Counts heap allocations while `counting` is set, for the steady-state allocation test.
// Every plain form is replaced, so each block is freed by the family that made it.
namespace {
// Switched on only around the measured frames, so set-up and the test framework's own allocations
// stay out of the count.
bool counting = false;
long allocations = 0;
void* Allocate(std::size_t n) noexcept {
  if (counting) ++allocations;
  // malloc(0) may return null, which the throwing forms would take for a failure, so an empty
  // request asks for one byte.
  return std::malloc(n ? n : 1);
}
}  // namespace
void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
// The nothrow forms hand a null result back to the caller instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {
std::vector<std::string> trace;

// Owner for most routines here. Its callbacks stay silent unless asked, so a trace normally holds
// only what the routines wrote.
class Host : public MonoBehaviour {
 public:
  bool traceCallbacks = false;
  void Update() override {
    if (traceCallbacks) trace.push_back("Update");
  }
  void LateUpdate() override {
    if (traceCallbacks) trace.push_back("LateUpdate");
  }
  void FixedUpdate() override {
    if (traceCallbacks) trace.push_back("FixedUpdate");
  }
};

// Counts live frames: a probe lives in a frame (as a local or a by-value parameter) and
// its destructor runs when the frame is freed.
int liveFrames = 0;
// The copy constructor counts too, because a by-value parameter is copied into the coroutine
// frame. Declaring it also suppresses the implicit move, so a move goes through the same count and
// each construction is matched by one destructor.
struct FrameProbe {
  FrameProbe() { ++liveFrames; }
  FrameProbe(const FrameProbe&) { ++liveFrames; }
  ~FrameProbe() { --liveFrames; }
};

// The name is taken by value so that the frame owns it; a reference to a temporary would dangle
// after the first wait.
Routine Tick(std::string name, int times) {
  for (int i = 0; i < times; ++i) {
    trace.push_back(name);
    co_await NextFrame();
  }
}

// The first step runs during the start itself, so after n resumed frames the counter reads n + 1.
// The counter belongs to the caller and must outlive the routine.
Routine Forever(int* steps, FrameProbe = {}) {
  while (true) {
    ++*steps;
    co_await NextFrame();
  }
}

// Writes the frame number only once the wait is over. Callers start the target at -1, so -1
// afterwards means the routine never got past its wait.
Routine MarkAfter(float seconds, bool realtime, int* frame) {
  if (realtime)
    co_await WaitRealtime(seconds);
  else
    co_await Wait(seconds);
  *frame = Time::frameCount;
}

Host* MakeHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<Host>(); }
}  // namespace

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Routines::Install();
    trace.clear();
    liveFrames = 0;
  }
};

// Both write once at the start and once in each of the next two frames, which makes six entries. A
// third frame is needed for the loops to see that they are done and end.
TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrameInStartOrder) {
  Host* h = MakeHost();
  h->StartCoroutine(Tick("a", 3));
  h->StartCoroutine(Tick("b", 3));
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
  Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a", "b"}));
  Frames(5);
  EXPECT_EQ(trace.size(), 6u) << "each ran its three steps and ended";
  EXPECT_EQ(Routines::LiveCount(), 0u);
}

// The routines are started in the reverse of the order their phases come in, so the expected trace
// can only come from the phases and not from the start order.
TEST_F(RoutineTest, ResumesInTheFramePhaseItsWaitNames) {
  Host* h = MakeHost();
  h->traceCallbacks = true;
  struct Phases {
    static Routine Next() {
      co_await NextFrame();
      trace.push_back("NextFrame");
    }
    static Routine Fixed() {
      co_await WaitForFixedUpdate();
      trace.push_back("AfterFixedStep");
    }
    static Routine End() {
      co_await WaitForEndOfFrame();
      trace.push_back("EndOfFrame");
    }
    static Routine StartsAnother(Host* h) {
      co_await NextFrame();
      trace.push_back("starter");
      // The new routine takes its first step inside this call, but its NextFrame wait must not be
      // met by the pass now running. Its second step therefore shows up alone in the next frame.
      h->StartCoroutine(Tick("started in the pass", 2));
    }
  };
  h->StartCoroutine(Phases::End());
  h->StartCoroutine(Phases::Fixed());
  h->StartCoroutine(Phases::Next());
  h->StartCoroutine(Phases::StartsAnother(h));
  Application::RunFrame(0.02f);  // exactly one fixed step
  EXPECT_EQ(trace, (std::vector<std::string>{"Update", "NextFrame", "starter", "started in the pass", "LateUpdate",
                                              "FixedUpdate", "AfterFixedStep", "EndOfFrame"}));
  trace.clear();
  h->traceCallbacks = false;
  Application::RunFrame(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"started in the pass"}));
}

// At 60 frames a second 0.25 s is 15 frames. Zero and negative times still cost one frame. The
// rows with 20000 and 40000 earlier frames guard against rounding that builds up in a clock: after
// 40000 frames it stands near 667 s, and a wait must still not end a frame early or late.
TEST_F(RoutineTest, TimedWaitsEndOnTheExactFrameEvenLateInALongRun) {
  struct Case {
    float seconds;
    int framesBefore;  // frames run before the wait starts
    int expectFrames;  // frames until it ends, at 60 a second
  };
  const Case cases[] = {{0.0f, 0, 1}, {0.1f, 0, 6}, {0.25f, 3, 15}, {0.5f, 0, 30}, {1.0f, 7, 60},
                        {0.5f, 20000, 30}, {0.1f, 40000, 6}, {-1.0f, 0, 1}};
  for (const Case& c : cases) {
    // Each row starts from a fresh engine, so frames and routines of the row before cannot
    // influence it.
    Application::ResetForTests();
    Host* h = MakeHost();
    Frames(c.framesBefore);
    int start = Time::frameCount, scaled = -1, real = -1;
    h->StartCoroutine(MarkAfter(c.seconds, false, &scaled));
    h->StartCoroutine(MarkAfter(c.seconds, true, &real));
    // The two spare frames let a late wake-up show its real frame number instead of a bare -1.
    Frames(c.expectFrames + 2);
    EXPECT_EQ(scaled - start, c.expectFrames) << c.seconds << " s after " << c.framesBefore << " frames";
    EXPECT_EQ(real - start, c.expectFrames) << c.seconds << " s real after " << c.framesBefore << " frames";
  }
}

TEST_F(RoutineTest, GameTimeWaitStandsStillWhilePausedRealTimeWaitDoesNot) {
  Host* h = MakeHost();
  int scaled = -1, real = -1;
  h->StartCoroutine(MarkAfter(0.5f, false, &scaled));
  h->StartCoroutine(MarkAfter(0.5f, true, &real));
  Frames(10);
  Time::timeScale = 0;
  Frames(40);
  // The real-time wait ends after 30 frames, 20 of which passed during the pause.
  EXPECT_EQ(real, 30);
  EXPECT_EQ(scaled, -1);
  Time::timeScale = 1;
  // Frame 69 is one short: game time has advanced for 10 + 19 = 29 of the 30 frames needed.
  Frames(19);
  EXPECT_EQ(scaled, -1);
  Frames(1);
  EXPECT_EQ(scaled, 70) << "10 frames before the pause and 20 after it";
}

// Disabling ends a routine in two stages: the handle reads as stopped at once, while the coroutine
// frame is released by the next pass.
TEST_F(RoutineTest, DisablingTheOwnerStopsItsRoutinesForGood) {
  Host* h = MakeHost();
  int steps = 0;
  Coroutine c = h->StartCoroutine(Forever(&steps));
  Frames(2);
  EXPECT_EQ(steps, 3);
  h->SetEnabled(false);
  EXPECT_FALSE(c.IsRunning());
  Frames(1);
  EXPECT_EQ(liveFrames, 0) << "the frame is freed at the next pass";
  h->SetEnabled(true);
  Frames(3);
  EXPECT_EQ(steps, 3) << "enabling again does not resurrect it";
  EXPECT_FALSE(c.IsRunning());

  // Deactivating the object does the same, also for owners that are plain components.
  GameObject* g = GameObject::Create("plain");
  struct Plain : Component {};
  int plainSteps = 0;
  Coroutine p = Routines::Start(g->AddComponent<Plain>(), Forever(&plainSteps));
  Frames(1);
  // Off and on again within one frame: the stop has to take hold at the deactivation itself, since
  // by the next pass the object looks active again. The count stays at 2, one step at the start
  // and one in the single frame before.
  g->SetActive(false);
  g->SetActive(true);
  Frames(2);
  EXPECT_EQ(plainSteps, 2);
  EXPECT_FALSE(p.IsRunning());
  EXPECT_EQ(Routines::LiveCount(), 0u);
}

// Since destruction waits for the end of the frame, the endless routine gets one more step, which
// makes two. The timed one would be due after 60 frames, so running 70 more shows that it is gone.
TEST_F(RoutineTest, DestroyedOwnerFreesTheFrameAndNothingResumes) {
  Host* h = MakeHost();
  int steps = 0, marked = -1;
  Coroutine c = h->StartCoroutine(Forever(&steps));
  h->StartCoroutine(MarkAfter(1.0f, false, &marked));
  Object::Destroy(h->gameObject());
  EXPECT_TRUE(c.IsRunning()) << "destroy is deferred to the end of the frame";
  Frames(1);
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(liveFrames, 0);
  EXPECT_EQ(Routines::LiveCount(), 0u);
  Frames(70);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(marked, -1);

  // An owner that is not a MonoBehaviour is found dead at the routine's next pass.
  struct Plain : Component {};
  GameObject* g = GameObject::Create("plain");
  int plainSteps = 0;
  Coroutine p = Routines::Start(g->AddComponent<Plain>(), Forever(&plainSteps));
  // The handle already reports the end here, before a pass has run; the frame count is checked
  // only after the passes that follow.
  Object::DestroyImmediate(g);
  EXPECT_FALSE(p.IsRunning());
  Frames(2);
  EXPECT_EQ(plainSteps, 1);
  EXPECT_EQ(liveFrames, 0);
}

// Calling a routine function only creates it suspended; starting it runs the body. A refused one
// therefore leaves the step counter at 0, yet its frame already holds a probe parameter, so the
// live count shows whether that frame was released.
TEST_F(RoutineTest, RefusedOnAnOwnerThatCannotRunIt) {
  struct Case {
    const char* what;
    void (*prepare)(Host*);
  };
  const Case cases[] = {
      {"disabled", [](Host* h) { h->SetEnabled(false); }},
      {"inactive object", [](Host* h) { h->gameObject()->SetActive(false); }},
      {"being destroyed", [](Host* h) { Object::Destroy(h); }},
  };
  for (const Case& c : cases) {
    // Cleared for each row, otherwise the warning from an earlier row would satisfy the check.
    Log::Clear();
    Host* h = MakeHost(c.what);
    c.prepare(h);
    int steps = 0;
    Coroutine r = h->StartCoroutine(Forever(&steps));
    EXPECT_EQ(steps, 0) << c.what;
    EXPECT_FALSE(r.IsRunning()) << c.what;
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "the routine was not started")) << c.what;
  }
  int steps = 0;
  EXPECT_FALSE(Routines::Start(nullptr, Forever(&steps)).IsRunning());
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(liveFrames, 0) << "refused routines are freed";
  EXPECT_EQ(Routines::LiveCount(), 0u);
}

// Awake has run by the time AddComponent returns, so the first step is already taken. Two frames
// later the count is 3.
TEST_F(RoutineTest, StartingFromAwakeRuns) {
  struct Eager : MonoBehaviour {
    int steps = 0;
    Coroutine c;
    void Awake() override { c = StartCoroutine(Forever(&steps)); }
  };
  auto* e = GameObject::Create("eager")->AddComponent<Eager>();
  EXPECT_TRUE(e->c.IsRunning());
  Frames(2);
  EXPECT_EQ(e->steps, 3);
}

TEST_F(RoutineTest, StopCoroutineStopsOneAndWarnsAboutFinishedOrForeignOnes) {
  Host* a = MakeHost("a");
  Host* b = MakeHost("b");
  int sa = 0, sb = 0;
  Coroutine ca = a->StartCoroutine(Forever(&sa));
  Coroutine cb = b->StartCoroutine(Forever(&sb));

  // A handle works only through its own owner: asking the wrong one logs a warning and leaves the
  // routine running.
  a->StopCoroutine(cb);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "belongs to another owner"));
  EXPECT_TRUE(cb.IsRunning());

  a->StopCoroutine(ca);
  EXPECT_FALSE(ca.IsRunning());
  EXPECT_EQ(liveFrames, 1) << "stopped at once, not at the next pass";
  Log::Clear();
  a->StopCoroutine(ca);
  // An empty handle is treated like a finished one, with a warning, so together with the line
  // above two are logged.
  a->StopCoroutine(Coroutine{});
  EXPECT_EQ(Log::Count("the routine is not running"), 2);

  // A stale handle never reaches a later routine that reuses the slot.
  int sc = 0;
  Coroutine later = a->StartCoroutine(Forever(&sc));
  EXPECT_FALSE(ca.IsRunning());
  a->StopCoroutine(ca);
  EXPECT_TRUE(later.IsRunning());
  Frames(1);
  EXPECT_EQ(sb, 2);
  EXPECT_EQ(sc, 2);
}

// A coroutine's frame must not be destroyed while its body is executing, so a routine that stops
// itself runs on to its next wait and is released there. The routine started after the stop is not
// covered by it: it steps once at its start and once in each of the two later frames, giving 3.
TEST_F(RoutineTest, StopAllFromInsideARoutineEndsItAtItsNextWaitAndSparesNewOnes) {
  Host* h = MakeHost();
  int other = 0, fresh = 0, afterStop = 0;
  struct Local {
    static Routine Stopper(Host* h, int* fresh, int* afterStop) {
      FrameProbe probe;
      co_await NextFrame();
      h->StopAllCoroutines();
      h->StartCoroutine(Forever(fresh));
      ++*afterStop;  // still runs up to the next wait
      co_await NextFrame();
      ++*afterStop;
    }
  };
  h->StartCoroutine(Forever(&other));
  Coroutine stopper = h->StartCoroutine(Local::Stopper(h, &fresh, &afterStop));
  Frames(1);
  EXPECT_FALSE(stopper.IsRunning());
  EXPECT_EQ(afterStop, 1);
  EXPECT_EQ(liveFrames, 1) << "only the routine started after the stop is alive";
  Frames(2);
  EXPECT_EQ(other, 2) << "it ran earlier in the pass that stopped it";
  EXPECT_EQ(fresh, 3);
}

// Here the owner disappears beneath the running body. After the destroy the routine touches only
// the counter, which lives in the test, and it ends at the next wait, so the second increment is
// never reached.
TEST_F(RoutineTest, DestroyingItsOwnObjectInsideARoutineIsSafe) {
  Host* h = MakeHost();
  int steps = 0;
  struct Local {
    static Routine SelfDestruct(GameObject* g, int* after) {
      FrameProbe probe;
      co_await NextFrame();
      Object::DestroyImmediate(g);
      ++*after;
      co_await NextFrame();
      ++*after;
    }
  };
  Coroutine c = h->StartCoroutine(Local::SelfDestruct(h->gameObject(), &steps));
  Frames(3);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(liveFrames, 0);
  EXPECT_EQ(Routines::LiveCount(), 0u);
}

// A child without waits finishes inside the await, so the parent goes on in the same call. A child
// that did wait hands control back in the pass in which it ends: "slow ends" and "after slow" both
// fall in frame 2.
TEST_F(RoutineTest, NestedRoutinesRunToTheirEndInsideTheAwaitingOne) {
  Host* h = MakeHost();
  struct Local {
    static Routine Child(std::string name, int waits) {
      trace.push_back(name + " begins");
      for (int i = 0; i < waits; ++i) co_await NextFrame();
      trace.push_back(name + " ends");
    }
    static Routine Failing() {
      co_await NextFrame();
      throw std::runtime_error("child broke");
    }
    static Routine Parent() {
      co_await Child("instant", 0);
      trace.push_back("after instant");
      co_await Child("slow", 2);
      trace.push_back("after slow");
      try {
        // An exception leaving the child is rethrown at the await, so the parent can catch it like
        // one from an ordinary call.
        co_await Failing();
      } catch (const std::exception& e) {
        trace.push_back(std::string("caught ") + e.what());
      }
      // The routine is held in a local first and awaited by name, which must work just like
      // awaiting a temporary.
      Routine later = Child("stored", 1);
      co_await later;
      trace.push_back("parent ends");
    }
  };
  Coroutine c = h->StartCoroutine(Local::Parent());
  EXPECT_EQ(trace, (std::vector<std::string>{"instant begins", "instant ends", "after instant", "slow begins"}));
  Frames(1);
  EXPECT_EQ(trace.size(), 4u);
  Frames(1);
  EXPECT_EQ(trace.back(), "after slow");
  // Frame 3 brings the caught exception and "stored begins", frame 4 the last two entries; the
  // fifth frame is spare.
  Frames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"instant begins", "instant ends", "after instant", "slow begins",
                                              "slow ends", "after slow", "caught child broke", "stored begins",
                                              "stored ends", "parent ends"}));
  EXPECT_FALSE(c.IsRunning());
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "child broke")) << "the parent handled it";
}

// If every finished child resumed its parent through one more nested call, 200000 of them would
// exhaust the stack. The second loop covers children that suspend first and are resumed from a
// frame pass.
TEST_F(RoutineTest, LoopsOverNestedRoutinesKeepTheStackFlat) {
  Host* h = MakeHost();
  struct Local {
    static Routine Instant(int* n) {
      ++*n;
      co_return;
    }
    static Routine OneFrame(int* n) {
      co_await NextFrame();
      ++*n;
    }
    static Routine Loop(int* instant, int* slow) {
      for (int i = 0; i < 200000; ++i) co_await Instant(instant);
      for (int i = 0; i < 300; ++i) co_await OneFrame(slow);
    }
  };
  int instant = 0, slow = 0;
  Coroutine c = h->StartCoroutine(Local::Loop(&instant, &slow));
  EXPECT_EQ(instant, 200000);
  Frames(300);
  EXPECT_EQ(slow, 300);
  EXPECT_FALSE(c.IsRunning());
}

// The child is suspended inside the parent's await, so two probes are alive. Stopping the parent
// must release both at once, without a further frame.
TEST_F(RoutineTest, StoppingAParentFreesItsNestedChildren) {
  Host* h = MakeHost();
  struct Local {
    static Routine Child() {
      FrameProbe probe;
      while (true) co_await NextFrame();
    }
    static Routine Parent() {
      FrameProbe probe;
      co_await Child();
    }
  };
  Coroutine c = h->StartCoroutine(Local::Parent());
  Frames(2);
  EXPECT_EQ(liveFrames, 2);
  h->StopCoroutine(c);
  EXPECT_EQ(liveFrames, 0);
}

// The worker's 0.1 s is 6 frames. The waiter was started after it, so it can go on within the same
// pass, in frame 6.
TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsForItsEnd) {
  Host* h = MakeHost();
  struct Local {
    static Routine Waiter(Coroutine other, int* endedAt) {
      co_await other;
      *endedAt = Time::frameCount;
    }
    static Routine Self(Coroutine* self, bool* passed) {
      // The caller's handle is assigned only after the start returns, and the first step runs
      // before that. Waiting a frame makes sure the pointer leads to this routine's own handle.
      co_await NextFrame();
      // Waiting for its own end would never finish, so this await logs a warning and lets the
      // routine continue.
      co_await *self;
      *passed = true;
    }
  };
  int markedAt = -1, joined = -1, joinedStopped = -1, joinedDone = -1;
  Coroutine worker = h->StartCoroutine(MarkAfter(0.1f, false, &markedAt));
  h->StartCoroutine(Local::Waiter(worker, &joined));
  int steps = 0;
  Coroutine forever = h->StartCoroutine(Forever(&steps));
  h->StartCoroutine(Local::Waiter(forever, &joinedStopped));
  Frames(6);
  EXPECT_EQ(markedAt, 6);
  EXPECT_EQ(joined, 6) << "resumes in the pass in which the other ended";
  h->StopCoroutine(forever);
  Frames(1);
  EXPECT_EQ(joinedStopped, 7) << "a stopped routine counts as ended";

  h->StartCoroutine(Local::Waiter(worker, &joinedDone));
  EXPECT_EQ(joinedDone, Time::frameCount) << "waiting for a finished routine goes on at once";

  Coroutine self;
  bool passed = false;
  self = h->StartCoroutine(Local::Self(&self, &passed));
  Frames(1);
  EXPECT_TRUE(passed);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "cannot wait for itself"));
}

// The same duration yields the same shared object, so the progress of a wait must be kept per
// routine. With 15 frames a wait, the first loop wakes at 15, 30 and 45; the second, begun at
// frame 5, wakes at 20 and 35, and its next would be 50, past the 45 frames run.
TEST_F(RoutineTest, CachedWaitIsSharedAndEachRoutineWaitsItsOwnTime) {
  const WaitForSeconds& w = Waits::Seconds(0.25f);
  EXPECT_EQ(&w, &Waits::Seconds(0.25f));
  EXPECT_NE(&w, &Waits::Seconds(0.5f));
  struct Local {
    static Routine Loop(const WaitForSeconds& w, std::vector<int>* ends) {
      while (true) {
        co_await w;
        ends->push_back(Time::frameCount);
      }
    }
  };
  Host* h = MakeHost();
  std::vector<int> first, second;
  h->StartCoroutine(Local::Loop(w, &first));
  Frames(5);
  h->StartCoroutine(Local::Loop(w, &second));
  Frames(40);
  EXPECT_EQ(first, (std::vector<int>{15, 30, 45}));
  EXPECT_EQ(second, (std::vector<int>{20, 35}));
}

// Four hundred routines cycle through cached, next-frame, predicate, end-of-frame and timed waits.
// The ten frames before counting let buffers grow to their working size, so a later allocation
// points to a cost that recurs.
TEST_F(RoutineTest, SteadyStateRoutinesAllocateNothing) {
  struct Local {
    static Routine Cached() {
      while (true) co_await Waits::Seconds(0.05f);
    }
    static Routine Short() { co_await NextFrame(); }
    static Routine Mixed(int* n) {
      while (true) {
        co_await NextFrame();
        co_await WaitUntil([n] { return ++*n % 2 == 0; });
        co_await WaitForEndOfFrame();
        co_await Wait(0.03f);
      }
    }
  };
  Host* h = MakeHost();
  int n = 0;
  for (int i = 0; i < 200; ++i) {
    h->StartCoroutine(Local::Cached());
    h->StartCoroutine(Local::Mixed(&n));
  }
  Frames(10);
  allocations = 0;
  counting = true;
  Frames(60);
  // Counting stops before the check, because the test framework may allocate while reporting.
  counting = false;
  EXPECT_EQ(allocations, 0);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer build gives every frame its own block
  // Once the free lists are warm, routines that come and go allocate nothing either.
  auto churn = [h] {
    for (int i = 0; i < 50; ++i) h->StartCoroutine(Local::Short());
    // One frame is enough for all fifty short routines to end, so every round both creates and
    // frees its frames.
    Frames(1);
  };
  // Two uncounted rounds fill the free lists; the two counted ones must then get by with reused
  // blocks.
  churn();
  churn();
  allocations = 0;
  counting = true;
  churn();
  churn();
  counting = false;
  EXPECT_EQ(allocations, 0);
#endif
}

// The thrower fails in frame 1 while the other keeps stepping: one step at the start plus three
// frames gives 4. The error names the owner's object and is logged once, and the failed frame is
// released, leaving one alive.
TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  Host* h = MakeHost("thrower");
  struct Local {
    static Routine Throws() {
      FrameProbe probe;
      co_await NextFrame();
      throw std::runtime_error("boom in routine");
    }
  };
  int steps = 0;
  Coroutine bad = h->StartCoroutine(Local::Throws());
  Coroutine good = h->StartCoroutine(Forever(&steps));
  Frames(3);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_TRUE(good.IsRunning());
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(liveFrames, 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "thrower"));
  EXPECT_EQ(Log::Count("boom in routine"), 1);
}

TEST_F(RoutineTest, PredicateWaitsAreCheckedOncePerFrameFromTheNextOn) {
  Host* h = MakeHost();
  struct Local {
    static Routine Until(const bool* flag, int* checks, int* doneAt) {
      // The pointers are copied into the predicate, so it counts into the test's variable and sees
      // later changes of the flag.
      co_await WaitUntil([=] {
        ++*checks;
        return *flag;
      });
      *doneAt = Time::frameCount;
    }
    static Routine While(const bool* flag, int* doneAt) {
      co_await WaitWhile([=] { return *flag; });
      *doneAt = Time::frameCount;
    }
    static Routine Throws() {
      co_await WaitUntil([]() -> bool { throw std::runtime_error("bad predicate"); });
    }
  };
  bool flag = true;
  int checks = 0, untilAt = -1, whileAt = -1;
  h->StartCoroutine(Local::Until(&flag, &checks, &untilAt));
  h->StartCoroutine(Local::While(&flag, &whileAt));
  EXPECT_EQ(checks, 0) << "even a condition that holds waits a frame";
  Frames(1);
  EXPECT_EQ(untilAt, 1);
  EXPECT_EQ(checks, 1);
  // In frame 1 the flag was still true and held the second routine back. Clearing it now lets that
  // one go on in frame 2.
  flag = false;
  Frames(1);
  EXPECT_EQ(whileAt, 2);

  // An exception from the predicate counts as the waiting routine's own failure: the routine ends
  // and the message is logged.
  Coroutine t = h->StartCoroutine(Local::Throws());
  Frames(1);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad predicate"));
}

// A paused routine still counts as running. Its half second is over at frame 30 but it is held
// until the pause ends after frame 40, so it resumes in frame 41 and not 30 frames later.
TEST_F(RoutineTest, PauseHoldsTheRoutineWhileItsWaitKeepsCounting) {
  Host* h = MakeHost();
  int marked = -1, steps = 0;
  Coroutine timed = h->StartCoroutine(MarkAfter(0.5f, false, &marked));
  Coroutine ticking = h->StartCoroutine(Forever(&steps));
  timed.Pause();
  ticking.Pause();
  EXPECT_TRUE(timed.IsPaused());
  EXPECT_TRUE(timed.IsRunning());
  Frames(40);
  EXPECT_EQ(marked, -1);
  EXPECT_EQ(steps, 1);
  timed.Unpause();
  ticking.Unpause();
  Frames(1);
  EXPECT_EQ(marked, 41) << "its half second was over during the pause";
  EXPECT_EQ(steps, 2);
}

// No frame runs after the reset, so the routines must be freed by the call itself, for a plain
// component owner as well as a MonoBehaviour.
TEST_F(RoutineTest, ResetForTestsFreesEveryRoutine) {
  Host* h = MakeHost();
  int steps = 0;
  struct Plain : Component {};
  Routines::Start(GameObject::Create("p")->AddComponent<Plain>(), Forever(&steps));
  h->StartCoroutine(Forever(&steps));
  Application::ResetForTests();
  EXPECT_EQ(liveFrames, 0);
  EXPECT_EQ(Routines::LiveCount(), 0u);
}
