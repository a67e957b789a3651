// What a window shows beside its screen about a drawing run, and the pace
// its user chose: the program tells the watch how the run goes and asks it
// for the pace, which may change while the run goes on.
//
//   watch.run_started(137.5, false);          // the first point is plotted
//   watch.run_progress(points);               // a few times a second or more
//   if (watch.pace() != pace) ...;            // points a second; 0 at full speed
//   watch.run_stopped(points);                // a key ended it; the screen shows `points`
//   watch.run_left();                         // the run's screen is gone
//
//   pace = pace_step(pace, +1);               // one rung faster on the ladder
//
// Points count the run's first point. The program calls the watch from its
// own thread; the watch must be cheap to call.
#pragma once

#include <cstdint>
#include <span>

namespace orbitweave {

class RunWatch {
 public:
  virtual void run_started(double increment_degrees, bool linked) = 0;
  virtual void run_progress(std::uint64_t points) = 0;
  virtual void run_stopped(std::uint64_t points) = 0;
  virtual void run_left() = 0;
  virtual std::uint32_t pace() = 0;

 protected:
  ~RunWatch() = default;
};

// The paces a wheel steps through, from full speed (0) down to the slowest.
std::span<const std::uint32_t> pace_ladder();
// The pace `steps` rungs faster (positive) or slower (negative) than `pace`;
// a pace between rungs goes to the next rung that way. Full speed and the
// slowest rung are the ends.
std::uint32_t pace_step(std::uint32_t pace, int steps);

}  // namespace orbitweave
