#pragma once
// Work that may run beside the main thread. A browser build without threads has none to
// give, and a thread may fail to start anywhere: the caller then does the work on the main
// thread when it is needed, as it would without a worker.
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

}  // namespace Engine
