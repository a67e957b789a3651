#include "tools/sheet_cells.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "flow/headless_run.h"
#include "platform/program_stop.h"
#include "platform/sim/sim_platform.h"

namespace orbitweave {
namespace {

// Points a job draws between two looks at the stop flag: a few milliseconds.
constexpr std::uint64_t points_per_look = 16384;
constexpr auto watch_interval = std::chrono::milliseconds(50);

// What the jobs share. Each job writes only its own cells' pixels.
class CellQueue {
 public:
  explicit CellQueue(int cells) : cells_(cells) {}

  // The next cell to draw, or -1 when there is none left worth drawing.
  int take() {
    if (stop.load(std::memory_order_relaxed)) return -1;
    const int cell = next_.fetch_add(1, std::memory_order_relaxed);
    // Cells after a failed one no longer matter: the first failure is reported.
    return cell < cells_ && cell < first_failed_.load(std::memory_order_relaxed) ? cell : -1;
  }
  bool cell_still_wanted(int cell) const {
    return !stop.load(std::memory_order_relaxed) && cell < first_failed_.load(std::memory_order_relaxed);
  }
  void fail(int cell, const FatalError& error) {
    std::lock_guard lock(mutex_);
    if (cell < first_failed_.load()) {
      first_failed_.store(cell);
      code_ = error.code();
      cause_ = error.cause();
    }
  }
  void job_done() {
    std::lock_guard lock(mutex_);
    ++jobs_done_;
    all_done_.notify_all();
  }
  // Waits until `jobs` have ended or the interval has passed.
  bool wait_for_jobs(int jobs) {
    std::unique_lock lock(mutex_);
    return all_done_.wait_for(lock, watch_interval, [&] { return jobs_done_ == jobs; });
  }
  void report(SheetOutcome& outcome) {
    std::lock_guard lock(mutex_);
    if (first_failed_.load() < cells_) {
      outcome.failed_cell = first_failed_.load();
      outcome.error_code = code_;
      outcome.error_cause = cause_;
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> points_done{0};

 private:
  const int cells_;
  std::atomic<int> next_{0};
  std::atomic<int> first_failed_{INT32_MAX};
  std::mutex mutex_;  // guards code_, cause_, jobs_done_ and the change of first_failed_
  int code_ = 0;
  std::string cause_;
  int jobs_done_ = 0;
  std::condition_variable all_done_;
};

}  // namespace

std::uint64_t SheetCells::total_points() const {
  const std::uint64_t cells = request_.increments.size();
  // Saturates: a bar for more than 2^64 points has nothing more to say.
  return cells != 0 && request_.points > UINT64_MAX / cells ? UINT64_MAX : request_.points * cells;
}

SheetCells::SheetCells(SheetRequest request, const SheetLayout& layout)
    : request_(std::move(request)),
      layout_(layout),
      pixels_(static_cast<std::size_t>(layout.width * layout.height), sheet_border_colour) {}

SheetOutcome SheetCells::draw(int jobs, const std::function<bool(std::uint64_t)>& watch) {
  const int cells = static_cast<int>(request_.increments.size());
  jobs = std::clamp(jobs, 1, std::max(cells, 1));
  CellQueue queue(cells);

  const auto draw_cells = [&] {
    SimPlatform platform;
    for (int cell = queue.take(); cell >= 0; cell = queue.take()) {
      try {
        HeadlessDrawing drawing(platform, {.increment_degrees = request_.increments[cell],
                                           .link = request_.link,
                                           .parameters = request_.parameters});
        queue.points_done.fetch_add(1, std::memory_order_relaxed);
        while (drawing.points_drawn() < request_.points && queue.cell_still_wanted(cell)) {
          const std::uint64_t before = drawing.points_drawn();
          drawing.draw_to(std::min(request_.points, before + points_per_look));
          queue.points_done.fetch_add(drawing.points_drawn() - before, std::memory_order_relaxed);
        }
      } catch (const FatalError& error) {
        queue.fail(cell, error);
        continue;
      }
      const std::uint8_t* screen = platform.pixels();
      for (int y = 0; y < screen_height; ++y) {
        std::memcpy(&pixels_[static_cast<std::size_t>((layout_.cell_top(cell) + y) * layout_.width +
                                                      layout_.cell_left(cell))],
                    screen + y * screen_width, screen_width);
      }
    }
    queue.job_done();
  };

  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs));
  for (int job = 0; job < jobs; ++job) threads.emplace_back(draw_cells);
  SheetOutcome outcome;
  bool all_done = false;
  while (!all_done) {
    all_done = queue.wait_for_jobs(jobs);
    if (!watch(queue.points_done.load(std::memory_order_relaxed)) && !all_done) {
      queue.stop = true;
      outcome.stopped = true;
    }
  }
  for (std::thread& thread : threads) thread.join();
  queue.report(outcome);
  return outcome;
}

}  // namespace orbitweave
