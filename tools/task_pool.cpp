/*
 * Each round is published under the mutex and announced by a new round_; helpers and caller then
 * claim task numbers from next_ without locking. run waits until busy_ is zero, so the task it
 * points to outlives its use.
 */
#include "tools/task_pool.h"

#include <string>

#include "tools/job_threads.h"

namespace orbitweave {

// The calling thread is a job too.
TaskPool::TaskPool(unsigned helpers) {
  std::string reason;
  for (unsigned i = 0; i < helpers; ++i) {
    if (!start_job_thread(helpers_, [this] { help(); }, reason)) break;
  }
  if (helpers_.size() < helpers) say_fewer_jobs(helpers_.size() + 1, helpers + 1, helpers_.size() + 1, reason);
}

TaskPool::~TaskPool() {
  {
    Lock lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

// Each number is handed out once. Every thread overshoots by one: 16 tasks and 4 threads leave
// next_ at 20.
void TaskPool::take(const std::function<void(unsigned)>& task, unsigned tasks) {
  for (unsigned i = next_++; i < tasks; i = next_++) task(i);
}

void TaskPool::run(unsigned tasks, const std::function<void(unsigned)>& task) {
  if (helpers_.empty() || tasks <= 1) {
    for (unsigned i = 0; i < tasks; ++i) task(i);
    return;
  }
  {
    Lock lock(mutex_);
    task_ = &task;
    tasks_ = tasks;
    next_ = 0;
    busy_ = helpers_.size();
    ++round_;
  }
  wake_.notify_all();
  take(task, tasks);
  Lock lock(mutex_);
  while (busy_ != 0) done_.wait(lock);
}

void TaskPool::help() {
  // Matches the initial round_, so a helper that starts late still joins the first round.
  std::uint64_t seen = 0;
  for (;;) {
    const std::function<void(unsigned)>* task = nullptr;
    unsigned tasks = 0;
    {
      Lock lock(mutex_);
      while (!quit_ && round_ == seen) wake_.wait(lock);
      if (quit_) return;
      seen = round_;
      task = task_;
      tasks = tasks_;
    }
    take(*task, tasks);
    Lock lock(mutex_);
    if (--busy_ == 0) done_.notify_all();
  }
}

}  // namespace orbitweave
