// The tune timer's clock: something that makes the tone engine's samples as
// time passes, and so calls on_unit at each time unit. Two kinds: the sound
// card's callback (sound_card_timer.h) and, with no sound card or once it is
// lost, a silent thread on the steady clock (silent_timer.h).
//
//   TimerCore core;
//   core.closing = &closing;
//   core.units_ran = [&](std::uint64_t units) { count += units; };
//   std::string error;
//   std::unique_ptr<UnitTimer> timer = SoundCardTimer::open(core, error);
//   if (!timer) timer = std::make_unique<SilentTimer>(core);
//   {
//     RecursiveLock lock(core.lock);
//     timer->bring_to_now();
//     core.engine->start_units(listener, periods_to_first_unit);
//     timer->units_started();
//   }
//
// Everything but construction and destruction is called with core.lock held.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sound/tone_engine.h"
#include "base/thread_safety.h"

namespace orbitweave {

// What both kinds share, and what outlives a change from one to the other.
struct TimerCore {
  // The timer lock. Taken by the sound card's callback, the silent thread,
  // and the program (hold_units, set_tone ...); recursive, as on_unit's
  // calls into the platform take it again.
  RecursiveMutex lock;
  // Made by the first timer, kept by the next.
  std::unique_ptr<ToneEngine> engine GUARDED_BY(lock) PT_GUARDED_BY(lock);
  // Called by the timer, lock held, after each stretch of samples that ran
  // units or started or stopped them: how many units ran.
  std::function<void(std::uint64_t units)> units_ran;
  // THREADING: set once by whoever ends the run; the timers only read it.
  const std::atomic<bool>* closing = nullptr;
};

class UnitTimer {
 public:
  virtual ~UnitTimer() = default;

  // How many samples the engine's next sample lies ahead of this instant
  // (a sound card works up to a buffer ahead).
  virtual double samples_ahead() = 0;
  // Makes the engine's samples up to this instant, before units start.
  virtual void bring_to_now() = 0;
  // The engine's units have started: look at it again.
  virtual void units_started() = 0;
};

// Runs `render` on the engine and reports to units_ran when anything happened.
void run_engine(TimerCore& core, float* out, std::size_t count) REQUIRES(core.lock);

}  // namespace orbitweave
