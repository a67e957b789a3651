// Points of a run counted per pixel of a density grid, exactly: each point's
// pixel is the one its exact doubles (today's advance_arms) fall in, on
// every path of the block point engine and for any number of threads.
//
//   DensityCounts counts(density_grid(1920, 1080));
//   count_density({.increment_degrees = 721}, 1000000, 1, counts);   // points 1 .. 10^6
//   counts.at(column, row);   counts.highest();
//
// A fast point's x and y are within 2^-40 of the exact ones
// (figure/point_engine.h); when the grid puts x - delta and x + delta (and
// the same for y) in one cell, with delta the engine's guard band, the exact
// point is in that cell too, since the cell is monotone in x. Otherwise the
// point is worked out again by today's code from its phases. With several
// jobs each thread jumps to its own range of points (figure/phase_steps.h)
// and adds into the shared counts atomically; sums do not depend on order.
//
// FatalError 5 for a phase beyond the sine comes from the earliest failing
// range, as from a run stepped alone.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "explore/density/density_grid.h"
#include "figure/figure_parameters.h"
#include "figure/point_engine.h"

namespace orbitweave {

struct DensityRun {
  double increment_degrees = 1;
  const ParameterText* parameters = &english_parameter_text();
  // The band around the grid's boundaries; a wider one sends more points
  // through today's code (the tests').
  double guard_delta = engine_guard_delta;
};

class DensityCounts {
 public:
  explicit DensityCounts(const DensityGrid& grid)
      : grid_(grid), counts_(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height)) {}

  const DensityGrid& grid() const { return grid_; }
  std::uint32_t at(int column, int row) const { return counts_[static_cast<std::size_t>(row) * grid_.width + column]; }
  std::uint32_t* data() { return counts_.data(); }
  const std::uint32_t* data() const { return counts_.data(); }
  std::size_t size() const { return counts_.size(); }
  std::uint32_t highest() const;
  void clear();

 private:
  DensityGrid grid_;
  std::vector<std::uint32_t> counts_;
};

struct PathState;
struct PointBlock;

// The cell of point i of a block the engine filled for `path` and `figure`,
// as the point's exact doubles give it (column and row may lie outside the
// grid): from the fast x and y when the band around them is in one cell,
// else from today's code on the point's phases.
void exact_point_cell(const DensityGrid& grid, const PointBlock& block, int i, const PathState& path,
                      const FigureParameters& figure, double guard_delta, double& column, double& row);

// At most this many points in one count: a pixel's count is 32 bits.
inline constexpr std::uint64_t max_density_points = 4294967295;

// Adds points first .. last (the run's first point is 1) to `counts` on this
// thread. `keep_going(points so far)` is asked every block or so; false
// stops the count (returning false, the counts unfinished).
bool count_density_range(const DensityRun& run, std::uint64_t first, std::uint64_t last, DensityCounts& counts,
                         const std::function<bool(std::uint64_t)>& keep_going = {});

// Points 1 .. points, on `jobs` threads (1: this one alone). keep_going is
// called on this thread every few milliseconds with the points counted.
bool count_density(const DensityRun& run, std::uint64_t points, unsigned jobs, DensityCounts& counts,
                   const std::function<bool(std::uint64_t)>& keep_going = {});

}  // namespace orbitweave
