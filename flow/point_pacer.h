// Spreads a steady rate of points over the display's refreshes, counted from
// the run's start, so that no rounding adds up however long the run lasts.
//
//   PointPacer pacer(3000, platform.refresh_hz(), platform.steady_ns());  // first point plotted
//   for (;;) {
//     std::uint64_t batch = pacer.take_batch(platform.steady_ns());
//     while (batch-- > 0) plot_next_point();
//     platform.wait_until(wake_on_deadline, 0, pacer.next_deadline_ns());
//   }
//
// Time is cut into frames of 1/refresh_hz second from the start; by frame f,
// floor(N * f / refresh_hz) + 1 points are due. A batch is what became due
// since the last one, at most ceil(N / refresh_hz) points and one a frame.
// A machine that falls behind keeps at most one batch of arrears and drops
// the rest, so that it never bursts to catch up after a stall.
//
// Pure arithmetic on an integer clock in nanoseconds; exact, 128-bit inside.
#pragma once

#include <cstdint>

namespace orbitweave {

class PointPacer {
 public:
  // points_per_second >= 1. A refresh rate below 1 counts as 60, one above
  // 1000 as 1000, which no display reaches.
  PointPacer(std::uint32_t points_per_second, int refresh_hz, std::uint64_t start_ns);

  // Points to plot at `now_ns`; 0 until next_deadline_ns() has been reached.
  std::uint64_t take_batch(std::uint64_t now_ns);
  // When the next batch is due: the first frame after the last batch in
  // which a point falls due.
  std::uint64_t next_deadline_ns() const;

  std::uint64_t batch_cap() const { return batch_cap_; }
  // Handed out so far, the first point included; saturates.
  std::uint64_t points_taken() const;

 private:
  // Counts of points and frames stay exact in 128 bits for any run, however
  // long and at any rate.
  __extension__ using Count = unsigned __int128;

  Count frame_at(std::uint64_t now_ns) const;

  Count points_per_second_;
  Count refresh_hz_;
  std::uint64_t start_ns_;
  std::uint64_t batch_cap_;
  Count taken_ = 1;
  Count dropped_ = 0;  // arrears given up after falling behind
  Count next_frame_ = 1;
};

}  // namespace orbitweave
