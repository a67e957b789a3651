// The notes waiting to sound and the tune timer's countdown that sounds them.
//
//   NoteQueue queue(platform);
//   { UnitHold hold(platform); if (!queue.full()) starting = queue.push(note); }
//   if (starting) platform.start_units(queue);    // outside the hold
//   // the platform then calls queue.on_unit() once per time unit
//
// The program's side (every member but on_unit) must be called with units
// held; on_unit runs in the platform's timer context, also with units held.
// The queue switches the output off by itself one to two clock ticks after it
// has run dry.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "services/tune/tune_settings.h"

namespace orbitweave {

class NoteQueue final : public UnitListener {
 public:
  static constexpr int capacity = 32;
  // A foreground tune returns once this little of its last phase is left.
  static constexpr int foreground_slack_units = 10;

  explicit NoteQueue(Platform& platform) : platform_(platform) {}

  bool full() const { return count_ == capacity; }
  // Appends a note to a queue that is not full. True when the output was off:
  // the caller must then start the units, after releasing its hold.
  bool push(const QueuedNote& note);
  // Nothing waits and what sounds has at most foreground_slack_units left in
  // its phase: a foreground tune may return.
  bool all_but_over() const;
  // Nothing waits and nothing sounds, gaps included.
  bool all_sounded() const;
  bool running() const { return phase_ != Phase::off; }
  // Silences the output, stops the units and forgets waiting notes.
  void switch_off();

  void on_unit() override;

 private:
  enum class Phase {
    off,      // no units running
    lead_in,  // units started; the first entry starts at the next unit
    tone,     // the entry's divisor sounds
    gap,      // the entry's silent end
    idle,     // running and silent with nothing queued, until the switch-off
  };

  void start_next_entry();
  void end_entry();

  Platform& platform_;

  // THREADING: the ring and its positions are shared with the timer. The
  // program appends (write_, count_ up) with units held; only on_unit takes
  // (read_, count_ down).
  std::array<QueuedNote, capacity> ring_{};
  int count_ = 0;
  int read_ = 0;
  int write_ = 0;

  // THREADING: the playback state is the timer's; the program reads it, and
  // moves it out of off or into off, only with units held.
  QueuedNote current_{};
  Phase phase_ = Phase::off;
  int units_left_ = 0;        // in the current tone or gap phase, this unit included
  int unit_in_tick_ = 0;      // 0 on a clock tick boundary: units start on one
  int idle_boundaries_ = 0;   // tick boundaries passed since going idle
};

}  // namespace orbitweave
