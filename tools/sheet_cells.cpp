#include "tools/sheet_cells.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <thread>

#include "flow/headless_run.h"
#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "base/thread_safety.h"
#include "tools/job_threads.h"

namespace orbitweave {
namespace {

// Points a job draws between two looks at the stop flag: a few milliseconds.
constexpr std::uint64_t points_per_look = 16384;
constexpr auto watch_interval = std::chrono::milliseconds(50);

}  // namespace

// What the jobs share. Each job writes only its own cells' pixels.
class SheetCells::Jobs {
 public:
  explicit Jobs(int cells) : cells_(cells), drawn_(static_cast<std::size_t>(cells), false) {}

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
  void drawn(int cell) EXCLUDES(mutex_) {
    Lock lock(mutex_);
    drawn_[static_cast<std::size_t>(cell)] = true;
    changed_.notify_all();
  }
  void fail(int cell, const FatalError& error) EXCLUDES(mutex_) {
    Lock lock(mutex_);
    if (cell < first_failed_.load()) {
      first_failed_.store(cell);
      code_ = error.code();
      cause_ = error.cause();
    }
    changed_.notify_all();
  }
  // Anything else a job ran into (no memory): every job stops, and finish
  // passes the first one on.
  void fail_otherwise(std::exception_ptr error) EXCLUDES(mutex_) {
    Lock lock(mutex_);
    if (!other_error_) other_error_ = std::move(error);
    stop = true;
    changed_.notify_all();
  }
  std::exception_ptr other_error() EXCLUDES(mutex_) {
    Lock lock(mutex_);
    return other_error_;
  }
  void job_done() EXCLUDES(mutex_) {
    Lock lock(mutex_);
    ++jobs_done_;
    changed_.notify_all();
  }
  // Waits for cells first to last to be drawn, or for the interval to pass:
  // true when they are, false when not yet; `failed` when one failed.
  bool wait_for_cells(int first, int last, bool& failed) EXCLUDES(mutex_) {
    const auto give_up_at = std::chrono::steady_clock::now() + watch_interval;
    Lock lock(mutex_);
    for (;;) {
      failed = first_failed_.load() < cells_ || other_error_;
      if (failed) return false;
      if (std::all_of(drawn_.begin() + first, drawn_.begin() + last + 1, [](bool d) { return d; })) return true;
      if (changed_.wait_until(lock, give_up_at) == std::cv_status::timeout) return false;
    }
  }
  // Waits until `jobs` have ended or the interval has passed.
  bool wait_for_jobs(int jobs) EXCLUDES(mutex_) {
    const auto give_up_at = std::chrono::steady_clock::now() + watch_interval;
    Lock lock(mutex_);
    while (jobs_done_ != jobs) {
      if (changed_.wait_until(lock, give_up_at) == std::cv_status::timeout) return jobs_done_ == jobs;
    }
    return true;
  }
  void report(SheetOutcome& outcome) EXCLUDES(mutex_) {
    Lock lock(mutex_);
    if (first_failed_.load() < cells_) {
      outcome.failed_cell = first_failed_.load();
      outcome.error_code = code_;
      outcome.error_cause = cause_;
    }
  }

  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> points_done{0};
  std::vector<std::thread> threads;
  std::uint64_t next_watch_ns = 0;

 private:
  const int cells_;
  std::atomic<int> next_{0};
  std::atomic<int> first_failed_{INT32_MAX};
  Mutex mutex_;  // also taken for every change of first_failed_
  std::vector<bool> drawn_ GUARDED_BY(mutex_);
  int code_ GUARDED_BY(mutex_) = 0;
  std::string cause_ GUARDED_BY(mutex_);
  int jobs_done_ GUARDED_BY(mutex_) = 0;
  std::exception_ptr other_error_ GUARDED_BY(mutex_);
  std::condition_variable_any changed_;
};

std::uint64_t SheetCells::total_points() const {
  const std::uint64_t cells = request_.increments.size();
  // Saturates: a bar for more than 2^64 points has nothing more to say.
  return cells != 0 && request_.points > UINT64_MAX / cells ? UINT64_MAX : request_.points * cells;
}

SheetCells::SheetCells(SheetRequest request, const SheetLayout& layout)
    : request_(std::move(request)),
      layout_(layout),
      // Each job writes its cells' pixels; nothing clears the whole picture.
      pixels_(std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(layout.width * layout.height))) {}

SheetCells::~SheetCells() {
  if (!jobs_) return;
  jobs_->stop = true;
  for (std::thread& thread : jobs_->threads) thread.join();
}

void SheetCells::draw_cell(int cell, SimPlatform& platform, const SheetWatch* watch) {
  Jobs& jobs = *jobs_;
  try {
    HeadlessDrawing drawing(platform, {.increment_degrees = request_.increments[static_cast<std::size_t>(cell)],
                                       .link = request_.link,
                                       .parameters = request_.parameters});
    jobs.points_done.fetch_add(1, std::memory_order_relaxed);
    while (drawing.points_drawn() < request_.points && jobs.cell_still_wanted(cell)) {
      const std::uint64_t before = drawing.points_drawn();
      drawing.draw_to(request_.points - before > points_per_look ? before + points_per_look : request_.points);
      jobs.points_done.fetch_add(drawing.points_drawn() - before, std::memory_order_relaxed);
      if (watch != nullptr && !keep_watching(*watch)) return;
    }
  } catch (const FatalError& error) {
    jobs.fail(cell, error);
    return;
  }
  if (!jobs.cell_still_wanted(cell)) return;
  const std::uint8_t* screen = platform.pixels();
  for (int y = 0; y < screen_height; ++y) {
    std::memcpy(&pixels_[static_cast<std::size_t>((layout_.cell_top(cell) + y) * layout_.width +
                                                  layout_.cell_left(cell))],
                screen + y * screen_width, screen_width);
  }
  jobs.drawn(cell);
}

void SheetCells::draw_cells() {
  try {
    SimPlatform platform;
    for (int cell = jobs_->take(); cell >= 0; cell = jobs_->take()) draw_cell(cell, platform, nullptr);
  } catch (...) {
    jobs_->fail_otherwise(std::current_exception());
  }
  jobs_->job_done();
}

void SheetCells::draw_here(int last, const SheetWatch& watch) {
  if (!here_) here_ = std::make_unique<SimPlatform>();
  for (int cell = jobs_->take(); cell >= 0; cell = jobs_->take()) {
    draw_cell(cell, *here_, &watch);
    if (cell >= last) return;
  }
}

void SheetCells::start(int jobs) {
  const int cells = static_cast<int>(request_.increments.size());
  jobs = std::clamp(jobs, 1, std::max(cells, 1));
  jobs_ = std::make_unique<Jobs>(cells);
  std::string reason;
  for (int job = 0; job < jobs; ++job) {
    if (!start_job_thread(jobs_->threads, [this] { draw_cells(); }, reason)) {
      // With none, the calling thread draws each row's cells as it waits for them.
      const std::size_t started = jobs_->threads.size();
      say_fewer_jobs(started, static_cast<std::size_t>(jobs), std::max<std::size_t>(started, 1), reason);
      break;
    }
  }
}

bool SheetCells::keep_watching(const SheetWatch& watch) {
  if (!stopped_ && !watch(jobs_->points_done.load(std::memory_order_relaxed))) {
    stopped_ = true;
    jobs_->stop = true;
  }
  return !stopped_;
}

bool SheetCells::wait_for_row(long long y, const SheetWatch& watch) {
  // The grid row that reaches into picture row y; a border row waits for
  // the row below it, or, at the bottom, for the last one.
  const long long pitch = layout_.cell_height + sheet_border_px;
  const int grid_row = static_cast<int>(std::clamp((y - sheet_border_px) / pitch, 0LL, layout_.rows - 1LL));
  const int first = grid_row * layout_.columns;
  const int last = std::min(first + layout_.columns, layout_.cells) - 1;
  if (jobs_->threads.empty()) draw_here(last, watch);
  bool failed = false;
  while (!jobs_->wait_for_cells(first, last, failed)) {
    if (failed || !keep_watching(watch)) return false;
  }
  return true;
}

bool SheetCells::drawing_here() const { return jobs_ && jobs_->threads.empty(); }

bool SheetCells::wait_for_rows(long long first, long long last) {
  if (!jobs_) return true;  // finished: every cell that was to be drawn is
  const long long pitch = layout_.cell_height + sheet_border_px;
  const auto grid_row = [&](long long y) {
    return static_cast<int>(std::clamp((y - sheet_border_px) / pitch, 0LL, layout_.rows - 1LL));
  };
  const int first_cell = grid_row(first) * layout_.columns;
  const int last_cell = std::min((grid_row(last) + 1) * layout_.columns, layout_.cells) - 1;
  bool failed = false;
  while (!jobs_->wait_for_cells(first_cell, last_cell, failed)) {
    if (failed || jobs_->stop.load(std::memory_order_relaxed)) return false;
  }
  return true;
}

SheetOutcome SheetCells::finish(const SheetWatch& watch) {
  const int jobs = static_cast<int>(jobs_->threads.size());
  if (jobs == 0) draw_here(layout_.cells - 1, watch);
  bool all_done = false;
  while (!all_done) {
    all_done = jobs_->wait_for_jobs(jobs);
    if (!all_done) keep_watching(watch);
  }
  watch(jobs_->points_done.load(std::memory_order_relaxed));
  for (std::thread& thread : jobs_->threads) thread.join();
  jobs_->threads.clear();
  if (const std::exception_ptr error = jobs_->other_error()) std::rethrow_exception(error);
  SheetOutcome outcome;
  outcome.stopped = stopped_;
  jobs_->report(outcome);
  jobs_.reset();
  return outcome;
}

}  // namespace orbitweave
