// The signals that end the program the normal way (the stop signals of
// platform/files/stop_signals.h: SIGINT, SIGTERM, SIGHUP when the terminal
// goes away, and the others), taken on a thread of their own by sigwait,
// which may then use locks. SIGPIPE is ignored from then on: a standard
// error that went away must not end the window; what is written to it is lost.
//
//   SignalWatch signals;                 // first: blocks them in every thread made after
//   signals.start([&] { request_close(); });
//   ...
//   signals.stop();                      // or the destructor; the mask is as it was
//   signals.received();                  // the first signal taken, 0 for none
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
  int received() const { return received_.load(); }

 private:
  sigset_t signals_{};
  sigset_t previous_{};
  std::thread thread_;
  // THREADING: set by the main thread at the end, read by the signal thread.
  std::atomic<bool> stopping_{false};
  // THREADING: set by the signal thread, read by the main thread.
  std::atomic<int> received_{0};
};

}  // namespace orbitweave
