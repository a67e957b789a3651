// Threads that stay for many short rounds of tasks: the calling thread and
// the helpers take a round's tasks in turn, and run() returns when all are
// done. For work cut into pieces of a millisecond, where starting threads
// anew each time would cost as much as the work.
//
//   TaskPool pool(3);                         // three helpers (fewer if they cannot start)
//   pool.run(16, [&](unsigned band) { draw_band(band); });
//
// One thread at a time calls run. A helper that cannot start leaves its
// share to the others.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "base/thread_safety.h"

namespace orbitweave {

class TaskPool {
 public:
  explicit TaskPool(unsigned helpers);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void run(unsigned tasks, const std::function<void(unsigned)>& task) EXCLUDES(mutex_);

 private:
  void help() EXCLUDES(mutex_);
  void take(const std::function<void(unsigned)>& task, unsigned tasks);

  Mutex mutex_;
  std::condition_variable_any wake_, done_;
  const std::function<void(unsigned)>* task_ GUARDED_BY(mutex_) = nullptr;
  unsigned tasks_ GUARDED_BY(mutex_) = 0;
  std::uint64_t round_ GUARDED_BY(mutex_) = 0;
  std::size_t busy_ GUARDED_BY(mutex_) = 0;  // helpers still in this round
  bool quit_ GUARDED_BY(mutex_) = false;
  std::atomic<unsigned> next_{0};
  std::vector<std::thread> helpers_;
};

}  // namespace orbitweave
