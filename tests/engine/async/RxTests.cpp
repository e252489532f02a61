/*
 * Checks the reactive streams by pushing values by hand or by stepping the engine's frames, then
 * comparing what subscribers collected with exact lists. Time advances only when a test calls
 * Frames or RunFrame, at 1/60 s a frame for Frames, so periods turn into exact frame numbers: 0.5
 * s is 30 frames. Subscribers write into locals captured by reference, which must outlive the
 * frames that run them. The tests cover operators, disposal, re-entrant pushes, the game and real
 * clocks, ownership by objects and bags, and the path of errors.
 */
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Rx.h"
#include "support/EngineTest.h"

using namespace Engine;

class RxTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Install comes after the base SetUp, so the streams are hooked into an engine that is already
    // set up for this test.
    Rx::Install();
  }
};

namespace {
// Integer division drops the part frame: 200 ms gives 12, 240 ms gives 14 (from 14.4) and 300 ms
// gives 18. Against a quiet period of 0.25 s, or 15 frames, 240 ms therefore stays inside and 300
// ms falls outside.
int FramesFor(int ms) { return ms * 60 / 1000; }
std::string Tag(const char* name, int v) {
  std::string s = name;
  s += std::to_string(v);
  return s;
}
}  // namespace

TEST_F(RxTest, WhereSelectTakeAndFirst) {
  Subject<int> s;
  std::vector<std::string> out;
  bool completed = false;
  s.Where([](int v) { return v % 2 == 0; })
      .Select([](int v) { return std::to_string(v * 10); })
      .Take(2)
      .Subscribe([&](const std::string& v) { out.push_back(v); }, [&] { completed = true; });
  // 2 and 4 pass the filter and become "20" and "40". Take completes on the second, so 6 is even
  // but arrives after the end.
  for (int i = 1; i <= 6; ++i) s.OnNext(i);
  EXPECT_EQ(out, (std::vector<std::string>{"20", "40"}));
  EXPECT_TRUE(completed);
  EXPECT_FALSE(s.HasObservers()) << "Take lets go of its source when it has enough";

  Subject<int> t;
  std::vector<int> firsts;
  t.First().Subscribe([&](int v) { firsts.push_back(v); });
  t.OnNext(5);
  t.OnNext(6);
  EXPECT_EQ(firsts, (std::vector<int>{5}));

  Subject<int> empty;
  std::string error;
  empty.First().Subscribe([](int) {}, [&](const std::exception_ptr& e) { error = Rx::ErrorMessage(e); });
  // Completing without any value is an error for First, unlike for Take, because its subscriber
  // was promised one.
  empty.OnCompleted();
  EXPECT_NE(error.find("without a value"), std::string::npos);

  bool takeZeroDone = false;
  // Take(0) has nothing to wait for: it completes during Subscribe, before s emits again.
  s.Take(0).Subscribe([](int) {}, [&] { takeZeroDone = true; });
  EXPECT_TRUE(takeZeroDone);
}

TEST_F(RxTest, DisposeDuringEmissionIsSafeAndIdempotent) {
  Subject<int> s;
  std::vector<std::string> log;
  Subscription a, b, c;
  // The lambdas capture the handles by reference, so a can dispose b although b is assigned
  // further down. That works because nothing is emitted until all three are set.
  a = s.Subscribe([&](int v) {
    log.push_back(Tag("a", v));
    if (v == 1) {
      b.Dispose();
      a.Dispose();
      a.Dispose();
    }
  });
  b = s.Subscribe([&](int v) { log.push_back(Tag("b", v)); });
  c = s.Subscribe([&](int v) {
    log.push_back(Tag("c", v));
    // A subscriber added during an emission misses the value in flight, hence "late2" without
    // "late1". The returned handle is thrown away and the subscription lives on: dropping a handle
    // does not dispose it.
    if (v == 1) s.Subscribe([&](int w) { log.push_back(Tag("late", w)); });
  });
  s.OnNext(1);
  s.OnNext(2);
  // b was still waiting for its turn on value 1 when a disposed it, so there is no "b1".
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1", "c2", "late2"}));
  EXPECT_TRUE(a.IsDisposed());
  EXPECT_TRUE(b.IsDisposed());
  EXPECT_FALSE(c.IsDisposed());
  c.Dispose();
  c.Dispose();
  // A default handle holds no subscription and counts as already disposed.
  EXPECT_TRUE(Subscription{}.IsDisposed());
}

TEST_F(RxTest, ValuesPushedFromACallbackReachEveryoneInOrder) {
  ReactiveProperty<int> p(0);
  std::vector<int> seenA, seenB;
  p.Subscribe([&](int v) {
    seenA.push_back(v);
    // This nested push happens before the second watcher has seen 1. Delivered on the spot, 2
    // would overtake 1 there and seenB would read 0, 2, 1, so the change has to wait until 1 has
    // gone round.
    if (v == 1) p.SetValue(2);
  });
  p.Subscribe([&](int v) { seenB.push_back(v); });
  p.SetValue(1);
  EXPECT_EQ(p.Value(), 2);
  EXPECT_EQ(seenA, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(seenB, (std::vector<int>{0, 1, 2})) << "the last watcher ends on the latest value";
}

TEST_F(RxTest, ReactivePropertyEmitsItsValueOnSubscribeThenEachChange) {
  ReactiveProperty<bool> down(false);
  std::vector<int> seen;
  Subscription sub = down.Subscribe([&](bool v) { seen.push_back(v); });
  // Equal to the current value, so nothing is emitted. Of the four sets up to the Dispose only the
  // second and the last are changes, which with the initial 0 gives 0, 1, 0.
  down.SetValue(false);
  down.SetValue(true);
  down.SetValue(true);
  down.SetValue(false);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));
  sub.Dispose();
  // Nobody is listening, yet the property still stores the value: the next subscriber starts with
  // 1.
  down.SetValue(true);
  EXPECT_EQ(seen.size(), 3u);
  std::vector<int> late;
  down.Subscribe([&](bool v) { late.push_back(v); });
  EXPECT_EQ(late, (std::vector<int>{1}));
  down.SetValueAndForceNotify(true);
  EXPECT_EQ(late, (std::vector<int>{1, 1}));
}

TEST_F(RxTest, SubjectEndsReachLateSubscribersAndUnhandledErrorsAreLogged) {
  Subject<int> s;
  std::vector<int> got;
  int completions = 0;
  s.Subscribe([&](int v) { got.push_back(v); }, [&] { ++completions; });
  s.OnNext(1);
  s.OnCompleted();
  s.OnNext(2);
  // Subscribing after the end yields the completion at once and no values. The 2 pushed after
  // OnCompleted is lost to both subscribers.
  s.Subscribe([&](int v) { got.push_back(v); }, [&] { ++completions; });
  EXPECT_EQ(got, (std::vector<int>{1}));
  EXPECT_EQ(completions, 2);

  Subject<Unit> ads;
  std::string handled;
  ads.Subscribe([] {}, [&](const std::exception_ptr& e) { handled = Rx::ErrorMessage(e); });
  // With no error handler given, the error goes to the log instead; the other subscriber's handler
  // does not cover for this one.
  ads.Subscribe([] {});
  ads.OnError("NoAds");
  EXPECT_EQ(handled, "NoAds");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Unhandled stream error: NoAds"));
}

TEST_F(RxTest, DoubleTapIsTwoPressesWithNoThirdWithinTheQuietPeriod) {
  // Gaps become press frames counted from frame 1. {200, 400, 200} gives 1, 13, 37, 49: the 24
  // frame gap splits them into two lists of two, so two double taps. {240, 240, 240} gives 1, 15,
  // 29, 43, with no gap reaching 15 frames, so one list of four counts once.
  struct Case {
    std::vector<int> gapsMs;  // between presses
    int doubleTaps;
  };
  const Case cases[] = {
      {{200}, 1}, {{300}, 0}, {{100, 100}, 1}, {{200, 400, 200}, 2}, {{}, 0}, {{240, 240, 240}, 1},
  };
  // Both spellings of the grouping must agree on the whole table.
  for (bool viaThrottle : {false, true}) {
    for (const Case& c : cases) {
      Application::ResetForTests();
      std::set<int64_t> pressFrames{1};
      // The set is sorted, so rbegin is the latest press and gaps add up from there.
      for (int gap : c.gapsMs) pressFrames.insert(*pressFrames.rbegin() + FramesFor(gap));
      auto presses = Rx::EveryUpdate().Where([&](int64_t frame) { return pressFrames.count(frame) > 0; });
      auto buffers = viaThrottle ? presses.Buffer(presses.Throttle(0.25f)) : presses.BufferUntilQuiet(0.25f);
      int doubles = 0;
      size_t buffered = 0;
      // The filter also counts the presses, because lists of one are dropped here and would not
      // reach the subscriber.
      buffers.Where([&](const std::vector<int64_t>& b) {
               buffered += b.size();
               return b.size() > 1;
             })
          .Subscribe([&] { ++doubles; });
      // 30 frames after the last press is twice the quiet period, enough for the last list to be
      // closed and delivered.
      Frames(*pressFrames.rbegin() + 30);
      std::string what = (viaThrottle ? "Buffer(Throttle) " : "BufferUntilQuiet ") + std::to_string(c.gapsMs.size());
      EXPECT_EQ(doubles, c.doubleTaps) << what;
      EXPECT_EQ(buffered, pressFrames.size()) << what << ": every press lands in one list";
    }
  }
}

TEST_F(RxTest, ThrottleFirstLetsOneValueThroughPerPeriodOnItsClock) {
  struct Case {
    RxTime time;
    float timeScale;
    std::vector<int64_t> frames;
  };
  // The period is 30 frames at normal speed. At half speed game time needs 60 frames for it, so 1
  // and 61 pass within 100 frames. At scale 0 the game clock never ends the first period, while
  // the real clock carries on.
  const Case cases[] = {
      {RxTime::Game, 1, {1, 31, 61, 91}},
      {RxTime::Game, 0, {1}},
      {RxTime::Real, 0, {1, 31, 61, 91}},
      {RxTime::Game, 0.5f, {1, 61}},
  };
  for (const Case& c : cases) {
    Application::ResetForTests();
    std::vector<int64_t> got;
    Rx::EveryUpdate().ThrottleFirst(0.5f, c.time).Subscribe([&](int64_t f) { got.push_back(f); });
    Time::timeScale = c.timeScale;
    Frames(100);
    EXPECT_EQ(got, c.frames) << "scale " << c.timeScale;
  }
}

TEST_F(RxTest, DelayKeepsOrderOutlivesItsSourceAndFollowsItsClock) {
  std::vector<std::pair<int, int>> got;
  int completedAt = -1;
  {
    Subject<int> s;
    s.Delay(0.5f).Subscribe([&](int v) { got.push_back({v, Time::frameCount}); }, [&] { completedAt = Time::frameCount; });
    s.OnNext(7);
    Frames(10);
    s.OnNext(8);
    // Completion is delayed like a value: sent at frame 10, it arrives at 40 with the 8 and not
    // ahead of the 7 due at 30.
    s.OnCompleted();
  }  // the subject is gone; what is on its way still arrives
  Frames(40);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{7, 30}, {8, 40}}));
  EXPECT_EQ(completedAt, 40);

  Subject<int> p;
  std::vector<int> game, real;
  p.Delay(0.5f).Subscribe([&](int v) { game.push_back(v); });
  p.Delay(0.5f, RxTime::Real).Subscribe([&](int v) { real.push_back(v); });
  // Pushes the negated value, so a delivery that slipped past the Dispose would show up as -1 in
  // the list.
  Subscription cancelled = p.Delay(0.5f, RxTime::Real).Subscribe([&](int v) { real.push_back(-v); });
  Time::timeScale = 0;
  p.OnNext(1);
  cancelled.Dispose();
  Frames(60);
  EXPECT_TRUE(game.empty());
  EXPECT_EQ(real, (std::vector<int>{1}));
  Time::timeScale = 1;
  // The game clock stood still for 60 frames, so the whole half second is still to run.
  Frames(30);
  EXPECT_EQ(game, (std::vector<int>{1}));
}

TEST_F(RxTest, TimersFireOnTheirFramesAndStopWhenDisposed) {
  std::vector<std::pair<int64_t, int>> periodic, once;
  bool onceDone = false;
  // First value after 60 frames, then one every 30. The Dispose at frame 100 comes before the
  // third at 120.
  Subscription p = Rx::Timer(1.0f, 0.5f).Subscribe([&](int64_t v) { periodic.push_back({v, Time::frameCount}); });
  Rx::Timer(0.25f).Subscribe([&](int64_t v) { once.push_back({v, Time::frameCount}); }, [&] { onceDone = true; });
  std::vector<int> interval;
  Rx::Interval(0.5f).Take(3).Subscribe([&](int64_t) { interval.push_back(Time::frameCount); });
  int fastTicks = 0;
  Rx::Interval(0.001f).Take(10).Subscribe([&] { ++fastTicks; });
  Frames(5);
  // Missed periods are not made up: a frame spans about 16 periods of 1 ms, yet five frames give
  // five values, short of the ten Take would allow.
  EXPECT_EQ(fastTicks, 5) << "a period shorter than a frame gives one value a frame";
  Frames(95);
  p.Dispose();
  Frames(100);
  EXPECT_EQ(periodic, (std::vector<std::pair<int64_t, int>>{{0, 60}, {1, 90}}));
  EXPECT_EQ(once, (std::vector<std::pair<int64_t, int>>{{0, 15}}));
  EXPECT_TRUE(onceDone);
  EXPECT_EQ(interval, (std::vector<int>{30, 60, 90}));
}

TEST_F(RxTest, AddToDisposesWhenTheOwnerIsDestroyedAndNothingReachesItAfter) {
  struct Listener : Behaviour {
    int got = 0;
  };
  Subject<int> s;
  auto* l = GameObject::Create("listener")->AddComponent<Listener>();
  Subscription sub = s.Subscribe([l](int) { ++l->got; }).AddTo(l);
  // Kept outside the listener so that it can still be read once the listener is destroyed.
  int ticks = 0;
  Subscription timer = Rx::Timer(0.5f).Subscribe([l, &ticks](int64_t) {
                         ++ticks;
                         ++l->got;
                       }).AddTo(l->gameObject());
  s.OnNext(1);
  EXPECT_EQ(l->got, 1);
  Object::Destroy(l->gameObject());
  // Destroy takes effect at the end of a frame, so one has to run before the handles read as
  // disposed.
  Frames(1);
  EXPECT_TRUE(sub.IsDisposed());
  EXPECT_TRUE(timer.IsDisposed());
  EXPECT_FALSE(s.HasObservers());
  s.OnNext(2);
  // Carries the clock past frame 30, when the timer would have fired.
  Frames(40);
  EXPECT_EQ(ticks, 0);

  // Destroyed in the middle of a frame: emissions before the end of the frame skip it too.
  auto* m = GameObject::Create("immediate")->AddComponent<Listener>();
  s.Subscribe([m](int) { ++m->got; }).AddTo(m);
  Object::DestroyImmediate(m->gameObject());
  // A delivery here would write through a pointer to a destroyed component.
  s.OnNext(3);

  // With no owner to follow, the subscription is ended at once and a warning logged, not left
  // running unowned.
  Subscription orphan = s.Subscribe([](int) {}).AddTo(nullptr);
  EXPECT_TRUE(orphan.IsDisposed());
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "AddTo"));
}

TEST_F(RxTest, CompositeDisposableEndsWhatItHolds) {
  Subject<int> s;
  int got = 0;
  Subscription kept;
  {
    CompositeDisposable bag;
    s.Subscribe([&](int) { ++got; }).AddTo(bag);
    kept = s.Subscribe([&](int) { ++got; });
    // The bag and kept refer to the same subscription, so what the bag ends also reads as disposed
    // through kept.
    kept.AddTo(bag);
    s.OnNext(1);
    EXPECT_EQ(got, 2);
    bag.Clear();
    s.OnNext(2);
    EXPECT_EQ(got, 2);
    s.Subscribe([&](int) { ++got; }).AddTo(bag);
    s.OnNext(3);
    EXPECT_EQ(got, 3) << "a cleared bag stays usable";
  }
  s.OnNext(4);
  EXPECT_EQ(got, 3) << "a destroyed bag disposed its subscriptions";

  CompositeDisposable bag;
  // Dispose is final where Clear is not: from here on the bag ends whatever is added.
  bag.Dispose();
  Subscription late = s.Subscribe([&](int) { ++got; });
  late.AddTo(bag);
  EXPECT_TRUE(late.IsDisposed()) << "added after Dispose: disposed at once";
  EXPECT_TRUE(kept.IsDisposed());
}

TEST_F(RxTest, ExceptionsEndOnlyTheirSubscriptionOrBecomeTheStreamError) {
  Subject<int> s;
  int good = 0;
  Subscription bad = s.Subscribe([](int) { throw std::runtime_error("subscriber broke"); });
  s.Subscribe([&](int) { ++good; });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(good, 2);
  EXPECT_TRUE(bad.IsDisposed());
  // One log entry for two pushes: the first throw ended the subscription, so the second value did
  // not reach it.
  EXPECT_EQ(Log::Count("subscriber broke"), 1);

  std::string error;
  // A throw inside an operator travels down the stream to the error handler, unlike a throw in the
  // subscriber itself, which is logged.
  s.Where([](int v) -> bool {
     if (v == 3) throw std::runtime_error("filter broke");
     return true;
   }).Subscribe([](int) {}, [&](const std::exception_ptr& e) { error = Rx::ErrorMessage(e); });
  s.OnNext(3);
  EXPECT_EQ(error, "filter broke");
}

TEST_F(RxTest, FrameStreamsEmitInTheirPhases) {
  // Static because the member functions of a local class cannot use the test's automatic
  // variables. It outlives the test body, hence the clear.
  static std::vector<std::string> trace;
  trace.clear();
  struct Tracer : Behaviour {
    void Update() override { trace.push_back("Update"); }
    void LateUpdate() override { trace.push_back("LateUpdate"); }
    void FixedUpdate() override { trace.push_back("FixedUpdate"); }
  };
  GameObject::Create("t")->AddComponent<Tracer>();
  Rx::EveryFixedUpdate().Subscribe([] { trace.push_back("EveryFixedUpdate"); });
  Rx::EveryLateUpdate().Subscribe([] { trace.push_back("EveryLateUpdate"); });
  Rx::EveryUpdate().Subscribe([](int64_t f) { trace.push_back(Tag("EveryUpdate ", static_cast<int>(f))); });
  Application::RunFrame(0.04f);  // two fixed steps
  // EveryUpdate comes after the behaviours' Update, but EveryLateUpdate comes before their
  // LateUpdate. The fixed pair repeats once per step.
  EXPECT_EQ(trace, (std::vector<std::string>{"Update", "EveryUpdate 1", "EveryLateUpdate", "LateUpdate", "FixedUpdate",
                                              "EveryFixedUpdate", "FixedUpdate", "EveryFixedUpdate"}));
}

TEST_F(RxTest, CreateRunsPerSubscriberAndCleansUpWhenItEnds) {
  int subscribed = 0, cleaned = 0;
  Observer<std::string> last;
  auto ad = Observable<std::string>::Create([&](Observer<std::string> o) {
    ++subscribed;
    // The second Subscribe overwrites this, so the pushes through last below reach only the second
    // subscriber.
    last = o;
    o.OnNext("ads_opened");
    return Subscription::FromAction([&] { ++cleaned; });
  });
  std::vector<std::string> events;
  Subscription first = ad.Subscribe([&](const std::string& e) { events.push_back(e); });
  ad.Subscribe([&](const std::string& e) { events.push_back(std::string("2:").append(e)); }, [&] { events.push_back("2:end"); });
  last.OnNext("ads_completed");
  last.OnCompleted();
  last.OnNext("ignored");
  first.Dispose();
  first.Dispose();
  EXPECT_EQ(subscribed, 2);
  // One cleanup came from the completion of the second subscription, one from disposing the first;
  // the repeated Dispose adds none.
  EXPECT_EQ(cleaned, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"ads_opened", "2:ads_opened", "2:ads_completed", "2:end"}));
}
