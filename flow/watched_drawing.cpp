#include "flow/watched_drawing.h"

#include <cstdint>

#include "flow/paced_drawing.h"
#include "flow/point_pacer.h"

namespace orbitweave {
namespace {

// At full speed the count is told, and the pace asked for, this often: a
// few thousand times a second at today's speeds, a cost lost in the points.
constexpr std::uint64_t full_speed_points_between_looks = 4096;

class WatchedLoop {
 public:
  WatchedLoop(Platform& platform, Keyboard& keyboard, DrawingRun& run, RunWatch& watch)
      : platform_(platform), keyboard_(keyboard), run_(run), watch_(watch) {}

  std::string draw() {
    std::uint32_t pace = watch_.pace();
    while (key_.empty()) {
      if (pace == 0) {
        full_speed();
      } else {
        paced(pace);
      }
      watch_.run_progress(run_.points());
      pace = watch_.pace();
    }
    watch_.run_stopped(run_.points());
    return key_;
  }

 private:
  // As draw_until_key: a poll after every point, or after every block of
  // points where the platform's polls may be spaced.
  void full_speed() {
    const std::uint64_t look_at = run_.points() + full_speed_points_between_looks;
    if (platform_.polls_may_be_spaced()) {
      do {
        run_.step_points(points_per_spaced_poll);
        key_ = keyboard_.poll_key();
      } while (key_.empty() && run_.points() < look_at);
      return;
    }
    do {
      run_.step_path();
      key_ = keyboard_.poll_key();
    } while (key_.empty() && run_.points() < look_at);
  }

  // As draw_paced, from now on; the pace is asked again between batches.
  void paced(std::uint32_t pace) {
    PointPacer pacer(pace, platform_.refresh_hz(), platform_.steady_ns());
    std::uint64_t batch = 0;
    do {
      if (batch == 0) {
        watch_.run_progress(run_.points());
        if (watch_.pace() != pace) return;
        batch = pacer.take_batch(platform_.steady_ns());
      }
      if (batch > 0) {
        run_.step_path();
        --batch;
      } else {
        platform_.wait_until(wake_on_key_queued | wake_on_deadline, 0, pacer.next_deadline_ns());
      }
      key_ = keyboard_.poll_key();
    } while (key_.empty());
  }

  Platform& platform_;
  Keyboard& keyboard_;
  DrawingRun& run_;
  RunWatch& watch_;
  std::string key_;
};

}  // namespace

std::string draw_watched(Platform& platform, Keyboard& keyboard, DrawingRun& run, RunWatch& watch,
                         const WatchedRun& about) {
  watch.run_started(about.increment_degrees, about.link);
  return WatchedLoop(platform, keyboard, run, watch).draw();
}

}  // namespace orbitweave
