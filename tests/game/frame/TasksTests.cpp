/*
 * Steps the game clock to test timeouts, delayed work and the numbered tasks of Runner, along with
 * small helpers for lookups, random picks and angles. Timeouts and tasks are known by an id that
 * is dropped once they end or are stopped, so the tests check both the effect and whether the id
 * is still on record. Durations are chosen slightly to either side of a deadline, to keep frame
 * rounding from deciding a result.
 */
#include <vector>

#include "engine/core/Engine.h"
#include "game/frame/Utilities.h"
#include "support/GameTest.h"

using namespace Engine;
using namespace Thumperoo;

using TasksTest = GameTest;

namespace {
// Adds one after each wait, so the counter equals the full seconds run. The routine keeps only the
// pointer, and the int must live as long as the routine can still step.
Routine CountSeconds(int* counter, int times) {
  for (int i = 0; i < times; ++i) {
    co_await MUtils::GetWaitForSeconds(1.0f);
    ++*counter;
  }
}
// Shows from outside when a task has ended: the flag stays false until the wait on its id returns.
Routine WaitThenFlag(int id, bool* done) {
  co_await Runner::WaitForCoroutine(id);
  *done = true;
}
struct Entry {
  std::string id;
};
}  // namespace

TEST_F(TasksTest, TimeoutStoppedBeforeItFiresNeverRuns) {
  bool ran = false;
  int id = CoroutineUtils::Timeout(20, [&](int) { ran = true; });
  Seconds(5);
  EXPECT_TRUE(CoroutineUtils::IsPending(id));
  CoroutineUtils::StopTimeout(id);
  EXPECT_FALSE(CoroutineUtils::IsPending(id));
  // Brings the total to 25 seconds, past the 20 at which the action would have run.
  Seconds(20);
  EXPECT_FALSE(ran);
  CoroutineUtils::StopTimeout(12345);  // unknown ids are ignored
}

TEST_F(TasksTest, TimeoutForgetsItsIdBeforeItsActionRuns) {
  int firedWith = 0;
  bool pendingInside = true;
  int id = CoroutineUtils::Timeout(2, [&](int got) {
    firedWith = got;
    // The id is already gone at this point, so an action may start a new timeout or stop its own
    // without disturbing the record.
    pendingInside = CoroutineUtils::IsPending(got);
    CoroutineUtils::StopTimeout(got);  // a no-op now
  });
  Seconds(2.1f);
  EXPECT_EQ(firedWith, id);
  EXPECT_FALSE(pendingInside);
}

TEST_F(TasksTest, DelayWorkCountsGameTimeAndStandsStillWhilePaused) {
  bool done = false;
  CoroutineUtils::DelayWork(2, [&] { done = true; });
  Seconds(1);
  // The five paused seconds add nothing: 1 + 0.9 makes 1.9 of the 2 seconds, and the last 0.2
  // passes the mark.
  Time::timeScale = 0;
  Seconds(5);
  EXPECT_FALSE(done);
  Time::timeScale = 1;
  Seconds(0.9f);
  EXPECT_FALSE(done);
  Seconds(0.2f);
  EXPECT_TRUE(done);
  EXPECT_NE(FindGameObject("CoroutineUtilsRunner"), nullptr);
}

TEST_F(TasksTest, CachedWaitsAreShared) {
  // Compares addresses, not durations: equal times must return the same cached object.
  EXPECT_EQ(&MUtils::GetWaitForSeconds(0.5f), &MUtils::GetWaitForSeconds(0.5f));
  EXPECT_NE(&MUtils::GetWaitForSeconds(0.5f), &MUtils::GetWaitForSeconds(0.25f));
}

TEST_F(TasksTest, RunnerTasksRunPauseStopAndCanBeAwaited) {
  int count = 0;
  int id = Runner::StartCoroutine(CountSeconds(&count, 5));
  ASSERT_TRUE(Runner::IsRecorded(id));
  EXPECT_NE(FindGameObject("TaskManager"), nullptr);
  Seconds(2.1f);
  EXPECT_EQ(count, 2);
  // Keeps hold of the task itself, because its id leaves the map on stopping while Finished is
  // still needed.
  auto task = Runner::runningCoroutines[id];
  task->Pause();
  Seconds(3);
  EXPECT_EQ(count, 2);
  task->Unpause();
  Frames(2);  // the wait that ran out during the pause ends at once
  EXPECT_EQ(count, 3);
  bool manual = false;
  // The argument is true when the task was stopped by hand.
  task->Finished->AddListener([&](bool m) { manual = m; });
  Runner::StopCoroutine(id);
  EXPECT_FALSE(Runner::IsRecorded(id));
  Seconds(3);
  EXPECT_EQ(count, 3) << "a stopped task takes no further step";
  EXPECT_TRUE(manual);
}

TEST_F(TasksTest, WaitForCoroutineEndsAfterTheTaskAndForgetsItsId) {
  int count = 0;
  int id = Runner::StartCoroutine(CountSeconds(&count, 2));
  bool done = false;
  auto* host = GameObject::Create("host")->AddComponent<CoroutineUtils>();
  host->StartCoroutine(WaitThenFlag(id, &done));
  // The task needs two seconds, so the waiter is still held at 1.5 and released by 3.5.
  Seconds(1.5f);
  EXPECT_FALSE(done);
  Seconds(2);
  EXPECT_TRUE(done);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(Runner::IsRecorded(id));
}

TEST_F(TasksTest, LookupsAndRandomPicks) {
  std::vector<Entry> entries{{"a"}, {"b"}, {"c"}};
  EXPECT_EQ(ArrayUtilities::FirstOrDefault(entries, "b")->id, "b");
  // An unknown id falls back to the first entry here, while First gives null. An empty list gives
  // null even with the fallback.
  EXPECT_EQ(ArrayUtilities::FirstOrDefault(entries, "zz")->id, "a");
  EXPECT_EQ(ArrayUtilities::First(entries, "zz"), nullptr);
  EXPECT_EQ(ArrayUtilities::First(entries, "B"), nullptr) << "ids compare case-sensitively";
  std::vector<Entry> none;
  EXPECT_EQ(ArrayUtilities::FirstOrDefault(none, "a"), nullptr);
  std::vector<Entry> one{{"only"}};
  // With one element the only valid index is 0; ten draws would probably expose a range that
  // reaches too far.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(CustomExtensions::GetRandomElement(one)->id, "only");
}

TEST_F(TasksTest, LookRotation2DAngles) {
  struct Case {
    Vector2 to;
    float degrees;
  } cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, -90}};
  for (auto& c : cases) {
    float z = MathUtilities::LookRotation2D({0, 0}, c.to).ZAngle();
    // DeltaAngle measures the short way round, so -90 and 270, or 180 and -180, count as equal.
    EXPECT_NEAR(Mathf::DeltaAngle(z, c.degrees), 0, 1e-3f) << c.to.x << "," << c.to.y;
  }
}
