/*
 * Carries a run's state to the window title through atomics, without a lock. The program thread
 * stores the details and then the phase; title_due compares phase and pace with those last shown
 * to decide on a new title.
 */
#include "platform/sdl/run_in_title.h"

#include "platform/run_watch.h"

namespace orbitweave {

void RunInTitle::started(double increment_degrees, bool linked) {
  increment_.store(increment_degrees, std::memory_order_relaxed);
  linked_.store(linked, std::memory_order_relaxed);
  points_.store(1, std::memory_order_relaxed);
  // Stored last, with release: a title_due that reads run_going also sees the increment and link
  // stored above.
  phase_.store(run_going, std::memory_order_release);
}

void RunInTitle::stopped(std::uint64_t points) {
  points_.store(points, std::memory_order_relaxed);
  phase_.store(run_stopped, std::memory_order_release);
}

void RunInTitle::left() { phase_.store(no_run, std::memory_order_release); }

void RunInTitle::wheel(int notches) {
  if (notches == 0 || phase_.load(std::memory_order_acquire) != run_going) return;
  // Only the sign counts: 3 notches in one event move the pace one step.
  pace_.store(pace_step(pace_.load(), notches > 0 ? 1 : -1));
}

bool RunInTitle::title_due(std::optional<RunTitle>& title) {
  constexpr auto count_period = std::chrono::milliseconds(250);
  const int phase = phase_.load(std::memory_order_acquire);
  const std::uint32_t pace = pace_.load();
  const auto now = std::chrono::steady_clock::now();
  // During a run, an unchanged pace 100 ms after the last title gives false; a new phase or pace
  // passes at once.
  if (phase == title_phase_ && (phase != run_going || (pace == title_pace_ && now < title_count_due_))) return false;
  title_phase_ = phase;
  title_pace_ = pace;
  title_count_due_ = now + count_period;
  title.reset();
  if (phase == no_run) return true;
  title = RunTitle{.increment_degrees = increment_.load(std::memory_order_relaxed),
                   .linked = linked_.load(std::memory_order_relaxed),
                   .points = points_.load(std::memory_order_relaxed),
                   .stopped = phase == run_stopped,
                   .pace = pace};
  return true;
}

}  // namespace orbitweave
