#include "platform/files/stop_signals.h"

#include <unistd.h>

#include <atomic>

#include "platform/files/pending_temporaries.h"

namespace orbitweave {
namespace {

// THREADING: written by the handler (whichever thread it runs on), read by
// every thread; the first signal stays, and so does too_late once
// settle_stop has put it there.
std::atomic<int> caught{0};
constexpr int too_late = -1;
// THREADING: the number of StopWaits alive on all threads.
std::atomic<int> waits{0};

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");

// Async-signal-safe: atomics, unlink and _exit only.
[[noreturn]] void end_now() {
  remove_pending_temporaries();
  ::_exit(128 + caught.load());
}

extern "C" void on_stop_signal(int signal_number) {
  int none = 0;
  caught.compare_exchange_strong(none, signal_number);
  if (waits.load() > 0 && caught.load() > 0) end_now();
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  // One handler at a time; no SA_RESTART, so that a blocked call returns.
  sigemptyset(&action.sa_mask);
  for (const int signal_number : stop_signals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : stop_signals) {
    struct sigaction before {};
    if (signal_number == SIGHUP && sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

int stop_signal() {
  const int signal_number = caught.load();
  return signal_number > 0 ? signal_number : 0;
}

int stop_status() { return 128 + stop_signal(); }

bool settle_stop() {
  int none = 0;
  return !caught.compare_exchange_strong(none, too_late) && none > 0;
}

// The count first, then the look: a signal after the count sees the wait and
// ends the process; one before it is seen here.
StopWait::StopWait() {
  waits.fetch_add(1);
  if (caught.load() > 0) end_now();
}

StopWait::~StopWait() { waits.fetch_sub(1); }

}  // namespace orbitweave
