#pragma once
// Routines that belong to no scene component (tasks with ids, pause and stop), delayed
// actions and cancellable time-outs, and cached waits. All on the main thread, all in
// scaled game time: they stand still while the game is paused.
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/async/MonoBehaviour.h"
#include "engine/async/Routine.h"
#include "game/frame/Event.h"

namespace Thumperoo {

class CustomTaskManager : public Engine::MonoBehaviour {
 public:
  struct CustomTaskState {
    Engine::Routine coroutine;
    bool running = false;
    bool paused = false;
    bool stopped = false;
    Event<bool> Finished;  // raised once; true when the task ended through Stop

    bool Running() const { return running; }
    bool Paused() const { return paused; }
    void Start();
    void Stop();
    void Pause();
    void Unpause();

   private:
    friend class CustomTaskManager;
    Engine::Coroutine _inner;
    std::weak_ptr<CustomTaskState> _self;
  };

  // The host of every task's routine, made on first use on a new object "TaskManager"
  // in the active scene.
  static CustomTaskManager* Singleton();
  static std::shared_ptr<CustomTaskState> CreateTask(Engine::Routine routine);

 private:
  static Engine::Routine Wrapper(std::shared_ptr<CustomTaskState> state);
};

class CustomTask {
 public:
  CustomTask(Engine::Routine routine, bool autoStart = true);
  bool Running() const { return task->running; }
  bool Paused() const { return task->paused; }
  void Start() { task->Start(); }
  void Stop() { task->Stop(); }
  void Pause() { task->Pause(); }
  void Unpause() { task->Unpause(); }

  std::shared_ptr<CustomTaskManager::CustomTaskState> task;
  std::shared_ptr<Event<bool>> Finished = std::make_shared<Event<bool>>();
};

class Runner {
 public:
  // Starts the routine as a task at once and records it under a fresh random id.
  static int StartCoroutine(Engine::Routine routine);
  // Ends when the task has stopped running (checked once a second) and forgets its id.
  // An unknown id ends at once with a warning.
  static Engine::Routine WaitForCoroutine(int id);
  static void StopCoroutine(int id);
  static bool IsRecorded(int id) { return runningCoroutines.count(id) != 0; }

  static inline std::map<int, std::shared_ptr<CustomTask>> runningCoroutines;
};

class CoroutineUtils : public Engine::MonoBehaviour {
 public:
  // The host, made on first use on a new object "CoroutineUtilsRunner" kept for the run.
  static CoroutineUtils* Instance();
  static void DelayWork(int seconds, std::function<void()> action);
  // After `seconds`, forgets the id and runs the action with it, unless stopped before.
  static int Timeout(int seconds, std::function<void(int)> action);
  static void StopTimeout(int timeoutId);
  static bool IsPending(int timeoutId) { return _timeoutRoutines.count(timeoutId) != 0; }
  static void ResetForTests() {
    _timeoutRoutines.clear();
    _instance.Reset();
  }

 private:
  static Engine::Routine DelayRoutine(int seconds, std::function<void()> action);
  static Engine::Routine TimeoutRoutine(int seconds, int id, std::function<void(int)> action);
  static inline std::unordered_map<int, Engine::Coroutine> _timeoutRoutines;
  static inline Engine::Ref<CoroutineUtils> _instance;
};

struct MUtils {
  // One shared wait per duration, made on first use and kept.
  static const Engine::WaitForSeconds& GetWaitForSeconds(float t);
};

// Forgets the hosts and tables between tests.
void ResetTasksForTests();

}  // namespace Thumperoo
