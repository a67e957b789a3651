#include "platform/sdl/signal_watch.h"

#include <pthread.h>

#include "platform/files/stop_signals.h"

namespace orbitweave {

// Blocked in every thread (SDL's included, which inherit the mask), so that
// only sigwait sees them and no handler runs in the middle of a lock.
SignalWatch::SignalWatch() {
  sigemptyset(&signals_);
  for (const int signal_number : stop_signals) {
    if (signal_number != SIGPIPE) sigaddset(&signals_, signal_number);
  }
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  // For good, not only while watching: what the program says after the
  // run goes to the same standard error.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

SignalWatch::~SignalWatch() {
  stop();
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void SignalWatch::start(std::function<void()> handler) {
  thread_ = std::thread([this, handler = std::move(handler)] {
    for (;;) {
      int signal_number = 0;
      if (sigwait(&signals_, &signal_number) != 0) continue;
      if (stopping_.load()) return;
      int none = 0;
      received_.compare_exchange_strong(none, signal_number);
      handler();
    }
  });
}

void SignalWatch::stop() {
  if (!thread_.joinable()) return;
  stopping_.store(true);
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}

}  // namespace orbitweave
