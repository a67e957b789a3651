// The signals that end the program the normal way (SIGINT, SIGTERM, and
// SIGHUP when the terminal goes away), taken
// on a thread of their own by sigwait, which may then use locks.
//
//   SignalWatch signals;                 // first: blocks them in every thread made after
//   signals.start([&] { request_close(); });
//   ...
//   signals.stop();                      // or the destructor; the mask is as it was
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace orbitweave {

class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  void start(std::function<void()> handler);
  void stop();

 private:
  sigset_t signals_{};
  sigset_t previous_{};
  std::thread thread_;
  // THREADING: set by the main thread at the end, read by the signal thread.
  std::atomic<bool> stopping_{false};
};

}  // namespace orbitweave
