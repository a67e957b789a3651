#include "flow/paced_drawing.h"

#include "flow/point_pacer.h"

namespace orbitweave {

std::string draw_until_key(Platform& platform, Keyboard& keyboard, DrawingRun& run) {
  std::string key;
  if (platform.polls_may_be_spaced()) {
    do {
      run.step_points(points_per_spaced_poll);
      key = keyboard.poll_key();
    } while (key.empty());
    return key;
  }
  do {
    run.step_path();
    key = keyboard.poll_key();
  } while (key.empty());
  return key;
}

PacedStop draw_paced(Platform& platform, Keyboard& keyboard, DrawingRun& run, std::uint32_t points_per_second) {
  PointPacer pacer(points_per_second, platform.refresh_hz(), platform.steady_ns());
  PacedStop stop;
  stop.points = 1;
  std::uint64_t batch = 0;
  do {
    if (batch == 0) batch = pacer.take_batch(platform.steady_ns());
    if (batch > 0) {
      run.step_path();
      --batch;
      ++stop.points;
    } else {
      platform.wait_until(wake_on_key_queued | wake_on_deadline, 0, pacer.next_deadline_ns());
    }
    // After a wake-up as after a point: a key that woke the wait ends the
    // run now, not when the next point falls due.
    stop.key_text = keyboard.poll_key();
  } while (stop.key_text.empty());
  return stop;
}

}  // namespace orbitweave
