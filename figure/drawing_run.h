// One drawing run of the figure: the built-in parameters, the path stepper
// and the steps of a run, in the order the program takes them.
//
//   DrawingRun run(surface, english_parameter_text());   // loads the parameters
//   run.draw_star();                                     // yellow, at the centre
//   run.start_path(degrees_to_radians(1), link);         // first point, current colour
//   while (no_key()) run.step_path();                    // dot in light cyan, or line in cyan
//   run.step_points(1000000);                            // or many at once, without keys
//   run.resume_path(increment, link, 5000000);           // or from the middle (a thread's share)
//
// The program pauses between the star and the first point; a caller without
// keys goes straight on. The constructor throws FatalError 2 or 4 for a bad
// parameter text; a point whose phase is beyond the sine throws FatalError 5.
//
// After the first point the block point engine (figure/point_engine.h)
// computes the points ahead, a block at a time; they are plotted one per
// step_path, so a run stopped after point k shows exactly k points, and the
// figure's phases are always those of the last point plotted. Nothing is
// allocated per point.
#pragma once

#include <cstdint>

#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "figure/point_engine.h"
#include "base/pc_colours.h"
#include "services/graphics/surface.h"

namespace orbitweave {

// The star, and the origin of the first arm.
inline constexpr double figure_centre_x = 320;
inline constexpr double figure_centre_y = 240;

// (degrees x pi) / 180, multiplied first, with pi computed as 4 x arctangent(1).
double degrees_to_radians(double degrees);

// The colour of every point of a run after the first (which takes the
// surface's current colour): dots light cyan, lines cyan.
constexpr int run_point_colour(bool link) { return link ? pc_colours::cyan : pc_colours::light_cyan; }

// Where a run stands after one of its points.
struct RunPoint {
  FigureParameters figure;  // that point's phases
  PathState path;           // its x and y; the run's increment, link and centre
};
// After point `point` (>= 1) of the run whose phases before its first point
// `before_first` holds: the phases through PhaseSteps, bit for bit those of
// a run stepped from the start, and x and y worked out from them by today's
// code. FatalError 5 when that point's phase is beyond the sine.
RunPoint run_after_point(const FigureParameters& before_first, double increment_radians, bool link,
                         std::uint64_t point);

class DrawingRun {
 public:
  DrawingRun(Surface& surface, const ParameterText& text);

  void draw_star() { surface_.draw_circle(figure_centre_x, figure_centre_y, 4, pc_colours::yellow); }
  // Resets the phases, so every run with the same increment draws the same.
  void start_path(double increment_radians, bool link);
  void step_path() {
    if (block_.next == block_.count) engine_.fill(path_, figure_, block_);
    const int i = block_.next++;
    ++points_;
    for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure_.phase[arm] = block_.phase[arm - 1][i];
    path_.x = block_.x[i];
    path_.y = block_.y[i];
    if (path_.link) {
      surface_.line_to(path_.x, path_.y, run_point_colour(true));
    } else {
      surface_.plot_point(path_.x, path_.y, run_point_colour(false));
    }
  }

  // The run taken up after point `point` (>= 1), as if points 1 to `point`
  // had been drawn: none of them is, but a line goes on from the last one.
  void resume_path(double increment_radians, bool link, std::uint64_t point);
  // The same as `count` calls of step_path, a block's points plotted in one go.
  void step_points(std::uint64_t count);

  // Points plotted since start_path, the first included.
  std::uint64_t points() const { return points_; }
  const FigureParameters& figure() const { return figure_; }
  const PathState& path() const { return path_; }
  const PointEngine& engine() const { return engine_; }

 private:
  Surface& surface_;
  ParameterReader reader_;
  FigureParameters figure_;
  PathState path_;
  PointEngine engine_;
  PointBlock block_;  // the points computed ahead; those before block_.next are plotted
  std::uint64_t points_ = 0;
};

}  // namespace orbitweave
