// How the program's waits and the presenter's sleep meet, in one place.
//
// The program sleeps in its waits on one condition variable; whoever changes
// what a wait looks at (keys, the unit timer, closing) calls notify(). While
// the program is inside a wait that the presenter has already checked, the
// framebuffer cannot change, so the presenter may sleep too: until woken, or
// until the wait's deadline when the wait ends by itself then.
//
//   Program thread:
//     WakeProtocol::Wait wait(protocol, deadline);
//     protocol.wait_until(deadline, [&] { return !keys.empty(); });
//   Main thread, presenting:
//     const WakeProtocol::Look look = protocol.look();
//     copy_changes(framebuffer, shown, changes);
//     protocol.checked(look);
//   Main thread, sleeping:
//     SDL_WaitEventTimeout(&event, protocol.sleep_ms(repaint, frame_due));
//     protocol.awake();
//
// Lock order (take left before right, never the other way):
//   SDL's audio device lock -> the timer lock -> the wait mutex
//   SDL's event watch lock -> the request mutex
// The audio callback holds the device lock when it takes the timer lock;
// on_unit's calls then notify() under the timer lock. The request mutex and
// the screenshot mutex are never held together with the others, and
// wake_presenter (SDL_PushEvent, which takes SDL's queue and watch locks) is
// called with none of ours held.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>

#include "base/thread_safety.h"

namespace orbitweave {

class WakeProtocol {
 public:
  using Clock = std::chrono::steady_clock;
  // A default time point: a Wait without a deadline.
  static constexpr Clock::time_point no_deadline{};
  // For wait_until: no end but `ready`.
  static constexpr Clock::time_point forever = Clock::time_point::max();

  // `wake_presenter` ends the presenter's sleep (pushes an event); any thread.
  explicit WakeProtocol(std::function<void()> wake_presenter) : wake_presenter_(std::move(wake_presenter)) {}

  // --- Any thread ---------------------------------------------------------------
  // Something a wait looks at has changed.
  void notify() EXCLUDES(mutex_) {
    { const Lock lock(mutex_); }
    condition_.notify_all();
  }

  // --- Program thread -----------------------------------------------------------
  // Marks the program as blocked in a wait for its lifetime. A wait that
  // ends by `deadline` need not wake the presenter then, if it sleeps until
  // that time anyway. Make it before calling wait_until.
  class Wait {
   public:
    Wait(WakeProtocol& protocol, Clock::time_point deadline);
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

   private:
    WakeProtocol& protocol_;
    const Clock::time_point deadline_;
  };

  // Sleeps until `ready()` holds (true) or `deadline` has come (what
  // `ready()` then says). `ready` is asked with the wait mutex held, so a
  // change that is followed by notify() is never missed.
  template <class Ready>
  bool wait_until(Clock::time_point deadline, Ready ready) EXCLUDES(mutex_) {
    Lock lock(mutex_);
    while (!ready()) {
      if (deadline == forever) {
        condition_.wait(lock);
      } else if (condition_.wait_until(lock, deadline) == std::cv_status::timeout) {
        return ready();
      }
    }
    return true;
  }

  // --- Presenter (main thread) ----------------------------------------------------
  struct Look {
    bool waiting = false;
    std::uint64_t epoch = 0;
  };
  // Before copying the framebuffer: flag first, then epoch, so that a wait
  // that has begun is seen with its own epoch or a later one, and everything
  // drawn before it is in the copy.
  Look look() const {
    Look seen;
    seen.waiting = program_waiting_.load();
    seen.epoch = wait_epoch_.load();
    return seen;
  }
  // After the copy: the screen is final for that wait.
  void checked(const Look& seen) { checked_epoch_ = seen.waiting ? seen.epoch : no_epoch; }

  // How long the presenter may sleep, in SDL's terms: -1 until woken, else
  // milliseconds. `frame_due`: when the next frame is due, were the program
  // drawing; `repaint`: the window must be shown again at once.
  int sleep_ms(bool repaint, Clock::time_point frame_due);
  // Called once awake (after any event or timeout).
  void awake() { presenter_sleep_.store(Sleep::awake); }

 private:
  enum class Sleep { awake, until_woken, until_deadline };
  static constexpr std::uint64_t no_epoch = UINT64_MAX;

  bool settled() const { return program_waiting_.load() && wait_epoch_.load() == checked_epoch_; }

  const std::function<void()> wake_presenter_;
  // THREADING: every wait of the program sleeps on condition_; notify() takes
  // and drops mutex_ before notifying, so that no wake-up is lost. The mutex
  // guards no data: what the waits look at is atomic.
  Mutex mutex_;
  std::condition_variable_any condition_;
  // THREADING: the program writes these in Wait; the presenter reads them.
  std::atomic<bool> program_waiting_{false};
  std::atomic<std::uint64_t> wait_epoch_{0};
  std::atomic<Clock::rep> wait_deadline_{0};
  // THREADING: set by the presenter before it sleeps while the program
  // waits; taken (exchanged) by the program when that wait ends, which then
  // wakes it unless it wakes by itself in time.
  std::atomic<Sleep> presenter_sleep_{Sleep::awake};
  // Presenter only: the wait in which the last check found the screen final.
  std::uint64_t checked_epoch_ = no_epoch;
};

}  // namespace orbitweave
