#include "figure/drawing_run.h"

#include <algorithm>
#include <cmath>

#include "figure/phase_steps.h"

namespace orbitweave {

double degrees_to_radians(double degrees) {
  // Computed, not written as a literal, so that pi is whatever the library's
  // arctangent makes of it, once.
  static const double pi = 4 * std::atan(1.0);
  return (degrees * pi) / 180;
}

RunPoint run_after_point(const FigureParameters& before_first, double increment_radians, bool link,
                         std::uint64_t point) {
  RunPoint at{before_first, {}};
  at.path.increment_radians = increment_radians;
  at.path.link = link;
  at.path.centre_x = figure_centre_x;
  at.path.centre_y = figure_centre_y;
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) {
    PhaseSteps steps(increment_radians, at.figure.rate[arm], at.figure.phase[arm]);
    steps.advance(point);
    at.figure.phase[arm] = steps.phase();
  }
  // An increment of 0 leaves the phases as they are (0 x rate + phase is
  // the phase) and works out the point's x and y from them.
  FigureParameters figure = at.figure;
  PathState path = at.path;
  path.increment_radians = 0;
  advance_arms(path, figure);
  at.path.x = path.x;
  at.path.y = path.y;
  return at;
}

DrawingRun::DrawingRun(Surface& surface, const ParameterText& text) : surface_(surface), reader_(text) {
  load_figure_parameters(reader_, figure_);
}

void DrawingRun::start_path(double increment_radians, bool link) {
  path_.increment_radians = increment_radians;
  path_.link = link;
  path_.centre_x = figure_centre_x;
  path_.centre_y = figure_centre_y;
  // Nothing computed ahead for an earlier run is left to plot.
  block_.count = block_.next = 0;
  engine_ = PointEngine();
  reset_phases(reader_, figure_);
  advance_arms(path_, figure_);
  engine_.start(path_, figure_);
  // The first point is a dot in the current colour even in link mode, so a
  // run's first line never starts at the star or at the previous run.
  surface_.plot_point(path_.x, path_.y);
  points_ = 1;
}

void DrawingRun::resume_path(double increment_radians, bool link, std::uint64_t point) {
  block_.count = block_.next = 0;
  engine_ = PointEngine();
  reset_phases(reader_, figure_);
  const RunPoint at = run_after_point(figure_, increment_radians, link, point);
  figure_ = at.figure;
  path_ = at.path;
  engine_.start(path_, figure_);
  surface_.move_to(path_.x, path_.y);
  points_ = point;
}

void DrawingRun::step_points(std::uint64_t count) {
  while (count > 0) {
    if (block_.next == block_.count) engine_.fill(path_, figure_, block_);
    const int first = block_.next;
    const int n = static_cast<int>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(block_.count - first)));
    const int last = first + n - 1;
    block_.next += n;
    count -= static_cast<std::uint64_t>(n);
    points_ += static_cast<std::uint64_t>(n);
    for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure_.phase[arm] = block_.phase[arm - 1][last];
    path_.x = block_.x[last];
    path_.y = block_.y[last];
    if (path_.link) {
      surface_.lines_to(block_.x + first, block_.y + first, n, run_point_colour(true));
    } else {
      surface_.plot_points(block_.x + first, block_.y + first, n, run_point_colour(false));
    }
  }
}

}  // namespace orbitweave
