/*
 * Turns a thread that cannot start into a false return with a reason, so that the caller can go on
 * with the threads it has. An atomic counter lets a test bring about the same failure.
 */
#include "tools/job_threads.h"

#include <atomic>
#include <cerrno>
#include <iostream>
#include <system_error>

namespace orbitweave {
namespace {

// THREADING: set by a test, read by whichever thread starts jobs.
std::atomic<int> test_allowance{-1};

bool test_limit_reached() {
  int allowed = test_allowance.load();
  while (allowed >= 0) {
    if (allowed == 0) return true;
    // A failed exchange reloads allowed and the loop tests it afresh, so two starters cannot both
    // take the last place. From 2, two starts pass and later ones find 0; a negative allowance is
    // not counted down.
    if (test_allowance.compare_exchange_weak(allowed, allowed - 1)) return false;
  }
  return false;
}

}  // namespace

bool start_job_thread(std::vector<std::thread>& threads, std::function<void()> body, std::string& reason) {
  try {
    if (test_limit_reached()) throw std::system_error(EAGAIN, std::generic_category());
    threads.reserve(threads.size() + 1);  // so that a started thread always finds its place
    threads.emplace_back(std::move(body));
    return true;
  } catch (const std::system_error& error) {
    reason = error.code().message();
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  }
  return false;
}

void say_fewer_jobs(std::size_t started, std::size_t asked, std::size_t going_on_with, const std::string& reason) {
  std::cerr << "orbitweave-render: could only start " << started << " of " << asked << " jobs (" << reason
            << "): going on with " << going_on_with << '\n';
}

void limit_job_threads_for_testing(int allowed) { test_allowance.store(allowed); }

}  // namespace orbitweave
