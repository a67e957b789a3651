#include "figure/path_stepper.h"

namespace orbitweave {

void PathStepper::draw_star(double centre_x, double centre_y) { surface_.draw_circle(centre_x, centre_y, 4, 14); }

void PathStepper::start_path(double increment_radians, bool link, double centre_x, double centre_y) {
  path_.increment_radians = increment_radians;
  path_.link = link;
  path_.centre_x = centre_x;
  path_.centre_y = centre_y;
  // Nothing computed ahead for an earlier run is left to plot.
  block_.count = block_.next = 0;
  engine_ = PointEngine();
  reset_phases(reader_, figure_);
  advance_arms(path_, figure_);
  engine_.start(path_, figure_);
  // The first point is a dot in the current colour even in link mode, so a
  // run's first line never starts at the star or at the previous run.
  surface_.plot_point(path_.x, path_.y);
}

}  // namespace orbitweave
