/*
 * Runs routines that have no scene component of their own by starting them on two host objects
 * made on demand. Runner wraps a routine in a CustomTask, whose shared state is driven by Wrapper
 * on the task host; CoroutineUtils runs delayed actions and time-outs on the other host. Tables
 * map ids to running work, and removing an entry is what makes an id unknown. The tables have no
 * locks, so calls belong on the main thread.
 */
#include "game/frame/Tasks.h"

#include <climits>

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// A Ref rather than a raw pointer: the host lives in a scene and can be destroyed with it, after
// which Singleton makes a new one.
Ref<CustomTaskManager> taskHost;
std::map<float, std::unique_ptr<WaitForSeconds>> waitCache;

// Draws again until the id is free. The result may be negative or 0, so callers cannot use such
// values to mean "no task".
int DrawId(const std::function<bool(int)>& taken) {
  int id;
  do {
    id = Random::Range(INT_MIN, INT_MAX);  // INT_MIN .. INT_MAX - 1
  } while (taken(id));
  return id;
}
}  // namespace

// Drops the references and table entries but does not destroy the host objects. The cached waits
// are kept.
void ResetTasksForTests() {
  taskHost.Reset();
  Runner::runningCoroutines.clear();
  CoroutineUtils::ResetForTests();
}

// ---- tasks -------------------------------------------------------------------

CustomTaskManager* CustomTaskManager::Singleton() {
  if (auto* h = taskHost.Get()) return h;
  auto* g = GameObject::Create("TaskManager");
  taskHost = g->AddComponent<CustomTaskManager>();
  return taskHost.Get();
}

std::shared_ptr<CustomTaskManager::CustomTaskState> CustomTaskManager::CreateTask(Routine routine) {
  Singleton();
  auto s = std::make_shared<CustomTaskState>();
  s->coroutine = std::move(routine);
  // Weak, because a shared pointer to itself would keep the state alive for good. Start locks it
  // to hand Wrapper a shared owner, which holds the state while the routine runs.
  s->_self = s;
  return s;
}

void CustomTaskManager::CustomTaskState::Start() {
  auto* host = Singleton();
  // Starting a running task changes nothing, so there is one Wrapper at a time.
  if (running) return;
  running = true;
  host->StartCoroutine(Wrapper(_self.lock()));
}

void CustomTaskManager::CustomTaskState::Stop() {
  // This flag becomes the argument of Finished. A task stopped before its first step skips the
  // body in Wrapper and still raises Finished with true.
  stopped = true;
  running = false;
  // The wrapped routine takes no further step.
  if (auto* host = taskHost.Get(); host && _inner.IsRunning()) host->StopCoroutine(_inner);
}

void CustomTaskManager::CustomTaskState::Pause() {
  paused = true;
  // Before the routine has started there is nothing to pause here; the flag alone then holds
  // Wrapper in its waiting loop.
  if (_inner.IsRunning()) _inner.Pause();
}

void CustomTaskManager::CustomTaskState::Unpause() {
  paused = false;
  if (_inner.IsRunning()) _inner.Unpause();
}

Routine CustomTaskManager::Wrapper(std::shared_ptr<CustomTaskState> s) {
  // The wait of one frame lets the caller attach listeners, pause or stop the task before its
  // routine begins.
  co_await NextFrame();
  while (s->running && s->paused) co_await NextFrame();
  if (s->running && s->coroutine) {
    if (auto* host = taskHost.Get()) {
      s->_inner = host->StartCoroutine(std::move(s->coroutine));
      // If the routine pauses its own task during its first step, _inner may not be assigned yet
      // and Pause cannot reach it, so the flag is applied again here.
      if (s->paused) s->_inner.Pause();
      co_await s->_inner;
    }
  }
  // Cleared before the event, so listeners already see the task as ended.
  s->running = false;
  s->Finished.Invoke(s->stopped);
}

CustomTask::CustomTask(Routine routine, bool autoStart) : task(CustomTaskManager::CreateTask(std::move(routine))) {
  // The listener captures the shared event, not this, so it stays valid when the CustomTask is
  // destroyed before its routine ends.
  auto finished = Finished;
  task->Finished.AddListener([finished](bool manual) { finished->Invoke(manual); });
  if (autoStart) task->Start();
}

int Runner::StartCoroutine(Routine routine) {
  int id = DrawId([](int v) { return runningCoroutines.count(v) != 0; });
  // The record outlasts the routine: it is removed by WaitForCoroutine or StopCoroutine, not by
  // the task finishing.
  runningCoroutines[id] = std::make_shared<CustomTask>(std::move(routine), true);
  return id;
}

Routine Runner::WaitForCoroutine(int id) {
  auto it = runningCoroutines.find(id);
  if (it == runningCoroutines.end()) {
    Debug::LogWarning("WaitForCoroutine: no task with id ", id);
    co_return;
  }
  // A shared copy keeps the task alive if StopCoroutine erases the entry during the wait. The
  // iterator may be stale by then, so the entry is erased by id afterwards. With checks a second
  // apart, a task that ends after 1.2 s is noticed at about 2 s.
  auto task = it->second;
  while (task->Running()) co_await MUtils::GetWaitForSeconds(1.0f);
  runningCoroutines.erase(id);
}

void Runner::StopCoroutine(int id) {
  auto it = runningCoroutines.find(id);
  if (it == runningCoroutines.end()) return;
  // Copied before the erase, since the table may hold the last reference to the task.
  auto task = it->second;
  runningCoroutines.erase(it);
  task->Stop();
}

// ---- delayed work and time-outs ---------------------------------------------------

CoroutineUtils* CoroutineUtils::Instance() {
  if (auto* c = _instance.Get()) return c;
  auto* g = GameObject::Create("CoroutineUtilsRunner");
  // Kept across scene loads, so pending delays and time-outs outlive the scene that asked for
  // them.
  SceneManager::DontDestroyOnLoad(g);
  _instance = g->AddComponent<CoroutineUtils>();
  return _instance.Get();
}

Routine CoroutineUtils::DelayRoutine(int seconds, std::function<void()> action) {
  co_await MUtils::GetWaitForSeconds(static_cast<float>(seconds));
  if (action) action();
}

Routine CoroutineUtils::TimeoutRoutine(int seconds, int id, std::function<void(int)> action) {
  co_await MUtils::GetWaitForSeconds(static_cast<float>(seconds));
  _timeoutRoutines.erase(id);  // before the action, so a StopTimeout from inside it is a no-op
  if (action) action(id);
}

// Returns no id, so the action cannot be cancelled through this class; use Timeout when that is
// needed.
void CoroutineUtils::DelayWork(int seconds, std::function<void()> action) {
  Instance()->StartCoroutine(DelayRoutine(seconds, std::move(action)));
}

int CoroutineUtils::Timeout(int seconds, std::function<void(int)> action) {
  auto* host = Instance();
  int id = DrawId([](int v) { return _timeoutRoutines.count(v) != 0; });
  // Recorded before it starts: a zero wait still finishes on a later frame.
  _timeoutRoutines[id] = Coroutine();
  Coroutine c = host->StartCoroutine(TimeoutRoutine(seconds, id, std::move(action)));
  // Writes the handle only if the id is still recorded. Otherwise the assignment would create the
  // entry again and IsPending would go on answering true for finished work.
  if (_timeoutRoutines.count(id)) _timeoutRoutines[id] = c;
  return id;
}

void CoroutineUtils::StopTimeout(int timeoutId) {
  auto it = _timeoutRoutines.find(timeoutId);
  if (it == _timeoutRoutines.end()) return;
  // Takes the handle out before the erase destroys the entry. Ids that have fired or were stopped
  // are gone from the table, so stopping them again does nothing.
  Coroutine c = it->second;
  _timeoutRoutines.erase(it);
  if (auto* host = _instance.Get(); host && c.IsRunning()) host->StopCoroutine(c);
}

const WaitForSeconds& MUtils::GetWaitForSeconds(float t) {
  auto it = waitCache.find(t);
  // Keys are compared as exact floats, so nearly equal durations get separate entries. Entries are
  // not removed, which keeps the returned references valid.
  if (it == waitCache.end()) it = waitCache.emplace(t, std::make_unique<WaitForSeconds>(t)).first;
  return *it->second;
}

}  // namespace Thumperoo
