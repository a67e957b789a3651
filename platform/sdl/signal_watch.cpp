#include "platform/sdl/signal_watch.h"

#include <pthread.h>

namespace orbitweave {

// Blocked in every thread (SDL's included, which inherit the mask), so that
// only sigwait sees them and no handler runs in the middle of a lock.
SignalWatch::SignalWatch() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  sigaddset(&signals_, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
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
