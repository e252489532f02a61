#pragma once
// Work that may run beside the main thread. A browser build without threads has none to
// give, and a thread may fail to start anywhere: then the work is done on the main thread
// when it is needed, as it would be without a worker.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace Engine {

// Starts `work` on `thread`; false where no thread could be had.
template <class F>
bool StartThread(std::thread& thread, F&& work) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)thread;
  (void)work;
  return false;
#else
  try {
    thread = std::thread(std::forward<F>(work));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
#endif
}

// A job for a JobQueue: derive from it with the inputs, `R Make() const` (touching no
// shared state: it may run on the worker) and `static void Free(R&)`.
template <class R>
struct QueuedJob {
  using Result = R;
  enum class State { Queued, Running, Done, Taken, Dropped };
  State state = State::Queued;  // under the queue's lock
  R result{};
};

// Jobs made in turn by one worker thread, each taken on the main thread at its first use:
// waited for while the worker makes it, made there and then when the worker has not come to
// it (or no thread can be had). So what a job gives, and when, never depends on the worker.
template <class Job>
class JobQueue {
 public:
  using Result = typename Job::Result;
  using State = typename Job::State;

  void Queue(const std::shared_ptr<Job>& job) {
    std::lock_guard<std::mutex> lock(_m);
    if (!_worker.joinable()) {
      if (_noThread) return;  // the job stays queued: Take() makes it
      _stop = false;
      if (!StartThread(_worker, [this] { Work(); })) {
        _noThread = true;
        return;
      }
    }
    _queue.push_back(job);
    _cv.notify_all();
  }

  // The job's result, now; the caller owns it.
  Result Take(Job& job) {
    std::unique_lock<std::mutex> lock(_m);
    _cv.wait(lock, [&] { return job.state != State::Running; });
    const bool done = job.state == State::Done;
    job.state = State::Taken;
    if (done) return std::exchange(job.result, Result{});
    lock.unlock();
    return job.Make();
  }

  // The job is no longer wanted: what was made is freed (by the worker if it is on it).
  void Drop(Job& job) {
    std::lock_guard<std::mutex> lock(_m);
    if (job.state == State::Done) Job::Free(job.result);
    if (job.state != State::Running) job.result = Result{};
    job.state = State::Dropped;
  }

  // The worker finishes the job it is on and stops; the jobs left wait for Take().
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(_m);
      _stop = true;
      _cv.notify_all();
    }
    if (_worker.joinable()) _worker.join();
    std::lock_guard<std::mutex> lock(_m);
    _queue.clear();
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(_m);
    for (;;) {
      _cv.wait(lock, [&] { return _stop || !_queue.empty(); });
      if (_stop) return;
      std::shared_ptr<Job> job = std::move(_queue.front());
      _queue.pop_front();
      if (job->state != State::Queued) continue;  // taken or dropped meanwhile
      job->state = State::Running;
      lock.unlock();
      Result made = job->Make();
      lock.lock();
      if (job->state == State::Dropped) {
        Job::Free(made);
      } else {
        job->result = std::move(made);
        job->state = State::Done;
      }
      _cv.notify_all();
    }
  }

  std::mutex _m;
  std::condition_variable _cv;
  std::deque<std::shared_ptr<Job>> _queue;
  std::thread _worker;
  bool _stop = false;
  bool _noThread = false;  // none to be had here: every job is made when it is taken
};

}  // namespace Engine
