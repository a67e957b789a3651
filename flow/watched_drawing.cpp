#include "flow/watched_drawing.h"

#include <cstdint>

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
      watch_.run_progress(points_);
      pace = watch_.pace();
    }
    watch_.run_stopped(points_);
    return key_;
  }

 private:
  void full_speed() {
    const std::uint64_t look_at = points_ + full_speed_points_between_looks;
    do {
      run_.step_path();
      ++points_;
      key_ = keyboard_.poll_key();
    } while (key_.empty() && points_ != look_at);
  }

  // As draw_paced, from now on; the pace is asked again between batches.
  void paced(std::uint32_t pace) {
    PointPacer pacer(pace, platform_.refresh_hz(), platform_.steady_ns());
    std::uint64_t batch = 0;
    do {
      if (batch == 0) {
        watch_.run_progress(points_);
        if (watch_.pace() != pace) return;
        batch = pacer.take_batch(platform_.steady_ns());
      }
      if (batch > 0) {
        run_.step_path();
        --batch;
        ++points_;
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
  std::uint64_t points_ = 1;  // the first point, plotted by start_path
  std::string key_;
};

}  // namespace

std::string draw_watched(Platform& platform, Keyboard& keyboard, DrawingRun& run, RunWatch& watch,
                         const WatchedRun& about) {
  watch.run_started(about.increment_degrees, about.link);
  return WatchedLoop(platform, keyboard, run, watch).draw();
}

}  // namespace orbitweave
