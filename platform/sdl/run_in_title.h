// A drawing run as the window's title tells it, and the pace that the mouse
// wheel sets: the program thread says how the run goes, the main thread
// asks, as often as it likes, whether the title should change.
//
//   RunInTitle run(settings.points_per_second);        // the first run's pace
//   run.started(137.5, false);  run.progress(points);  run.stopped(points);  run.left();   // program thread
//   run.pace();                                        // program thread: points a second; 0: full speed
//   run.wheel(notches);                                // main thread; away from the user positive
//   std::optional<RunTitle> title;                     // main thread:
//   if (run.title_due(title)) window.set_title(title ? messages.run_title(name, *title) : "");
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/sdl/window/window_messages.h"

namespace orbitweave {

class RunInTitle {
 public:
  explicit RunInTitle(std::uint32_t pace) : pace_(pace) {}

  // --- Program thread -------------------------------------------------------
  void started(double increment_degrees, bool linked);
  void progress(std::uint64_t points) { points_.store(points, std::memory_order_relaxed); }
  void stopped(std::uint64_t points);
  void left();
  std::uint32_t pace() const { return pace_.load(std::memory_order_relaxed); }

  // --- Main thread ----------------------------------------------------------
  // Up (away from the user) is faster. Only a run that is drawing changes
  // pace; the pace it leaves is the next run's.
  void wheel(int notches);
  // True when the title is to change: to `title`, or to the program's own
  // title when there is no run (`title` empty). The count a few times a
  // second while the run goes, the rest at once.
  bool title_due(std::optional<RunTitle>& title);

 private:
  // THREADING: the program writes the increment, the link and the count,
  // then the phase (release); the main thread reads the phase first
  // (acquire). The wheel (main thread) sets the pace, the program reads it.
  enum Phase : int { no_run, run_going, run_stopped };
  std::atomic<int> phase_{no_run};
  std::atomic<double> increment_{0};
  std::atomic<bool> linked_{false};
  std::atomic<std::uint64_t> points_{0};
  std::atomic<std::uint32_t> pace_;

  // Main thread only: what the title shows.
  int title_phase_ = no_run;
  std::uint32_t title_pace_ = 0;
  std::chrono::steady_clock::time_point title_count_due_{};
};

}  // namespace orbitweave
