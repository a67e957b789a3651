// The unit timer without a sound card: a thread that sleeps on the steady
// clock until the next unit is due and renders the engine silently up to
// then. It takes over a sound card's engine where that left off, so a tune's
// units go on counting when the device is lost.
//
//   auto timer = std::make_unique<SilentTimer>(core);          // no sound card
//   auto timer = std::make_unique<SilentTimer>(core, ahead);   // after one, core.lock held or not
#pragma once

#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/sound/unit_timer.h"

namespace orbitweave {

class SilentTimer final : public UnitTimer {
 public:
  // Makes core.engine when there is none; else keeps it, from now on silent,
  // with its next sample due `samples_ahead` from this instant (as the
  // sound card had it; negative: overdue, made at once).
  explicit SilentTimer(TimerCore& core, double samples_ahead = 0);
  ~SilentTimer() override;  // call with core.lock not held
  SilentTimer(const SilentTimer&) = delete;
  SilentTimer& operator=(const SilentTimer&) = delete;

  double samples_ahead() override { return 0; }
  void bring_to_now() override REQUIRES(core_.lock) { advance(); }
  void units_started() override { wake_.notify_all(); }

 private:
  void loop() EXCLUDES(core_.lock);
  void advance() REQUIRES(core_.lock);

  TimerCore& core_;
  // The thread sleeps on wake_ with core_.lock.
  std::condition_variable_any wake_;
  std::chrono::steady_clock::time_point origin_ GUARDED_BY(core_.lock){};  // where sample 0 lies
  bool quit_ GUARDED_BY(core_.lock) = false;
  std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace orbitweave
