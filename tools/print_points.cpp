/*
 * Hands out points in blocks from the engine: take refills the block when it runs dry, restores
 * each point's phases into figure_, and passes both to add_print_point, which appends one grid
 * pair.
 */
#include "tools/print_points.h"

#include "tools/print_geometry.h"

namespace orbitweave {

// From the fast doubles where they decide the grid point, else from the
// exact ones, which the point's phases give again.
void add_print_point(double x, double y, const PathState& path, const FigureParameters& figure,
                     std::vector<double>& piece) {
  bool x_sure = false, y_sure = false;
  x = on_print_grid(x, x_sure);
  y = on_print_grid(y, y_sure);
  if (!x_sure || !y_sure) {
    PathState exact = path;
    // With no increment the arms stay at this point's phases, so advance_arms works out the same
    // point, not the next one.
    exact.increment_radians = 0;
    FigureParameters phases = figure;
    advance_arms(exact, phases);
    x = on_print_grid(exact.x, x_sure);
    y = on_print_grid(exact.y, y_sure);
  }
  piece.push_back(x);
  piece.push_back(y);
}

void add_print_point(const DrawingRun& run, std::vector<double>& piece) {
  add_print_point(run.path().x, run.path().y, run.path(), run.figure(), piece);
}

PrintPoints::PrintPoints(const DrawingRun& run) : path_(run.path()), figure_(run.figure()) {
  engine_.start(path_, figure_);
}

void PrintPoints::take(std::uint64_t count, std::vector<double>& piece) {
  for (; count > 0; --count) {
    if (block_.next == block_.count) engine_.fill(path_, figure_, block_);
    const int i = block_.next++;
    // Arms count from 1 in figure_ and from 0 in the block.
    for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure_.phase[arm] = block_.phase[arm - 1][i];
    add_print_point(block_.x[i], block_.y[i], path_, figure_, piece);
  }
}

}  // namespace orbitweave
