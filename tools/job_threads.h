// Threads for the render tool's jobs, as many as the system lets start. A
// process limit (ulimit -u, a container's pids.max) or a lack of memory
// makes std::thread throw; a job that cannot start is not an error, the
// work goes on with the threads there are.
//
//   std::vector<std::thread> threads;
//   std::string reason;
//   for (int job = 0; job < jobs; ++job)
//     if (!start_job_thread(threads, [this] { work(); }, reason)) break;
//   if (threads.size() < jobs) say_fewer_jobs(threads.size(), jobs, std::max<std::size_t>(threads.size(), 1), reason);
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orbitweave {

// Starts `body` on a new thread at the end of `threads`; false, with the
// system's reason, when it cannot be started (and `threads` is as it was).
bool start_job_thread(std::vector<std::thread>& threads, std::function<void()> body, std::string& reason);

// "orbitweave-render: could only start 3 of 8 jobs (REASON): going on with 3"
// on standard error.
void say_fewer_jobs(std::size_t started, std::size_t asked, std::size_t going_on_with, const std::string& reason);

// For tests: after `allowed` more threads have started, every start fails as
// at a process limit; a negative number lifts the limit.
void limit_job_threads_for_testing(int allowed);

}  // namespace orbitweave
