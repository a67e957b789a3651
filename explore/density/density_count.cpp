/*
 * Counts a run's points into a grid of pixels, on one thread or several. The points are cut into
 * consecutive ranges; each range jumps its phases to the point before its first, then has the
 * engine fill block after block and adds every point inside the grid to its cell. Threads share
 * the cells, a progress total and a stop flag, while phases and engine belong to each range. The
 * calling thread reports progress, joins all threads, and only then passes on an exception or a
 * result.
 */
#include "explore/density/density_count.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <version>

#include "figure/drawing_run.h"
#include "figure/path_stepper.h"
#include "figure/phase_steps.h"
#include "figure/point_engine.h"

namespace orbitweave {
namespace {

// Below this many points a range is not shared out.
constexpr std::uint64_t min_shared_points = 65536;
// The waiting loop wakes about every millisecond but asks keep_going no more often than this.
constexpr auto look_interval = std::chrono::milliseconds(10);

// The cell of the exact point within delta of (x, y), when one cell holds
// that whole square; false when the square straddles a boundary.
bool decided_cell(const DensityGrid& grid, double x, double y, double delta, double& column, double& row) {
  // Column and row are written even when the answer is false, so the caller must then replace
  // them. At scale 1 and centre 320.5, x = 320.5 lies on a boundary: its lower end gives column
  // 320 and its upper end 321.
  column = grid.column_of(x - delta);
  row = grid.row_of(y - delta);
  return column == grid.column_of(x + delta) && row == grid.row_of(y + delta);
}

}  // namespace

void exact_point_cell(const DensityGrid& grid, const PointBlock& block, int i, const PathState& path,
                      const FigureParameters& figure, double guard_delta, double& column, double& row) {
  if (decided_cell(grid, block.x[i], block.y[i], guard_delta, column, row)) return;
  // Today's code from the point's phases (an increment of 0 leaves them be).
  FigureParameters exact = figure;
  // The block numbers its arms from 0, the figure from 1.
  for (int arm = 0; arm < 3; ++arm) exact.phase[arm + 1] = block.phase[arm][i];
  PathState point = path;
  point.increment_radians = 0;
  advance_arms(point, exact);
  column = grid.column_of(point.x);
  row = grid.row_of(point.y);
}

namespace {

enum class Adding { plain, atomic };

// The way of adding is fixed at compile time, so a count on one thread pays nothing for atomics.
template <Adding adding>
bool count_range(const DensityRun& run, std::uint64_t first, std::uint64_t last, DensityCounts& counts,
                 const std::function<bool(std::uint64_t)>& keep_going) {
  ParameterReader reader(*run.parameters);
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment_radians = degrees_to_radians(run.increment_degrees);
  path.centre_x = figure_centre_x;
  path.centre_y = figure_centre_y;
  // The phases of point first - 1, as a run stepped from the start has them.
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) {
    PhaseSteps steps(path.increment_radians, figure.rate[arm], figure.phase[arm]);
    steps.advance(first - 1);
    figure.phase[arm] = steps.phase();
  }
  const DensityGrid& grid = counts.grid();
  std::uint32_t* cells = counts.data();
  PointEngine engine;
  engine.start(path, figure);
  PointBlock block;
  std::uint64_t counted = 0;
  for (std::uint64_t next = first; next <= last;) {
    engine.fill(path, figure, block);
    // Cuts the last block to the range, whose end is inclusive: with next 901 and last 1000, at
    // most 100 points are taken.
    const int count = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(block.count), last - next + 1));
    for (int i = 0; i < count; ++i) {
      double column, row;
      exact_point_cell(grid, block, i, path, figure, run.guard_delta, column, row);
      // Written as a negated test so that a NaN is refused too. It must come before the casts,
      // since a negative double has no defined value as size_t.
      if (!(column >= 0 && column < grid.width && row >= 0 && row < grid.height)) continue;
      std::uint32_t& cell = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.width) +
                                  static_cast<std::size_t>(column)];
      if constexpr (adding == Adding::atomic) {
#ifdef __cpp_lib_atomic_ref
        // Relaxed order is enough: only the sums matter, and joining the threads makes them
        // visible to the caller.
        std::atomic_ref<std::uint32_t>(cell).fetch_add(1, std::memory_order_relaxed);
#else
        // emscripten's libc++ has no atomic_ref (and its page no threads).
        __atomic_fetch_add(&cell, 1u, __ATOMIC_RELAXED);
#endif
      } else {
        ++cell;
      }
    }
    // The next block goes on from the last point counted.
    for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure.phase[arm] = block.phase[arm - 1][count - 1];
    next += static_cast<std::uint64_t>(count);
    counted += static_cast<std::uint64_t>(count);
    if (keep_going && !keep_going(counted)) return false;
  }
  return true;
}

}  // namespace

std::uint32_t DensityCounts::highest() const {
  std::uint32_t high = 0;
  for (const std::uint32_t count : counts_) high = std::max(high, count);
  return high;
}

void DensityCounts::clear() { std::fill(counts_.begin(), counts_.end(), 0u); }

bool count_density_range(const DensityRun& run, std::uint64_t first, std::uint64_t last, DensityCounts& counts,
                         const std::function<bool(std::uint64_t)>& keep_going) {
  // An empty range is a finished count, so 0 points give true without asking keep_going.
  if (first > last) return true;
  return count_range<Adding::plain>(run, first, last, counts, keep_going);
}

bool count_density(const DensityRun& run, std::uint64_t points, unsigned jobs, DensityCounts& counts,
                   const std::function<bool(std::uint64_t)>& keep_going) {
  // With 8 jobs, 200,000 points make 3 chunks and 1,000,000 make 8. The upper bound is at least 1,
  // as clamp needs.
  const std::uint64_t chunks = std::clamp<std::uint64_t>(points / min_shared_points, 1, std::max(jobs, 1u));
  if (chunks == 1) {
    std::uint64_t looked = 0;
    return count_density_range(run, 1, points, counts, [&](std::uint64_t counted) {
      if (!keep_going || counted - looked < min_shared_points / 4) return true;
      looked = counted;
      return keep_going(counted);
    });
  }
  std::atomic<std::uint64_t> progress{0};
  std::atomic<bool> stop{false};
  std::vector<std::exception_ptr> errors(chunks);
  std::vector<std::thread> threads;
  // The first `extra` chunks take one point more: 200,000 points in 3 chunks give 1 to 66,667,
  // 66,668 to 133,334 and 133,335 to 200,000.
  const std::uint64_t base = points / chunks, extra = points % chunks;
  // A chunk's count, on whichever thread runs it.
  auto count_chunk = [&](std::uint64_t i, std::uint64_t first, std::uint64_t last) {
    try {
      std::uint64_t reported = 0;
      count_range<Adding::atomic>(run, first, last, counts, [&](std::uint64_t counted) {
        // `counted` is the chunk's running total, so only its growth since the last report is
        // added.
        progress.fetch_add(counted - reported, std::memory_order_relaxed);
        reported = counted;
        return !stop.load(std::memory_order_relaxed);
      });
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept in the
      // chunk's own slot, which needs no lock.
      errors[i] = std::current_exception();
      stop = true;
    }
  };
  // Chunks the system gives no thread for are counted here, after the rest have started.
  std::vector<std::uint64_t> here;
  std::uint64_t first = 1;
  std::vector<std::uint64_t> firsts(chunks);
  for (std::uint64_t i = 0; i < chunks; ++i) {
    firsts[i] = first;
    const std::uint64_t last = first + base + (i < extra ? 1 : 0) - 1;
    try {
      // After one refusal no more threads are asked for.
      if (here.empty()) threads.emplace_back(count_chunk, i, first, last);
      else here.push_back(i);
    } catch (const std::system_error&) {
      here.push_back(i);
    }
    first = last + 1;
  }
  for (const std::uint64_t i : here) {
    const std::uint64_t last = i + 1 < chunks ? firsts[i + 1] - 1 : points;
    if (!stop.load()) count_chunk(i, firsts[i], last);
  }
  bool going = true;
  std::exception_ptr look_error;
  // A chunk that fails never brings progress up to the total, so the stop flag has to end the wait
  // as well.
  auto all_done = [&] { return progress.load(std::memory_order_relaxed) >= points || stop.load(); };
  auto last_look = std::chrono::steady_clock::now();
  while (keep_going && going && !all_done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (std::chrono::steady_clock::now() - last_look < look_interval) continue;
    last_look = std::chrono::steady_clock::now();
    try {
      going = keep_going(progress.load(std::memory_order_relaxed));
    } catch (...) {
      // Held back until the threads are joined: they use this function's locals, and destroying a
      // joinable std::thread ends the program.
      look_error = std::current_exception();
      going = false;
    }
    if (!going) stop = true;
  }
  for (std::thread& thread : threads) thread.join();
  if (look_error) std::rethrow_exception(look_error);
  // Slots are in point order, so the lowest failed range's exception is the one thrown.
  for (const std::exception_ptr& error : errors) {
    if (error) std::rethrow_exception(error);
  }
  if (!going) return false;
  // The last call reports the full total, and its answer still decides the result.
  return !keep_going || keep_going(points);
}

}  // namespace orbitweave
