// One drawing run of the figure: the built-in parameters, the path stepper
// and the steps of a run, in the order the program takes them.
//
//   DrawingRun run(surface, english_parameter_text());   // loads the parameters
//   run.draw_star();                                     // colour 14 at the centre
//   run.start_path(degrees_to_radians(1), link);         // first point, current colour
//   while (no_key()) run.step_path();                    // dot in 11, or line in 3
//
// The program pauses between the star and the first point; a caller without
// keys goes straight on. The constructor throws FatalError 2 or 4 for a bad
// parameter text; a point whose phase is beyond the sine throws FatalError 5.
#pragma once

#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "services/graphics/surface.h"

namespace orbitweave {

// The star, and the origin of the first arm.
inline constexpr double figure_centre_x = 320;
inline constexpr double figure_centre_y = 240;

// (degrees x pi) / 180, multiplied first, with pi computed as 4 x arctangent(1).
double degrees_to_radians(double degrees);

class DrawingRun {
 public:
  DrawingRun(Surface& surface, const ParameterText& text);
  // The stepper holds on to this run's own parameters.
  DrawingRun(const DrawingRun&) = delete;
  DrawingRun& operator=(const DrawingRun&) = delete;

  void draw_star() { path_.draw_star(figure_centre_x, figure_centre_y); }
  // Resets the phases, so every run with the same increment draws the same.
  void start_path(double increment_radians, bool link) {
    path_.start_path(increment_radians, link, figure_centre_x, figure_centre_y);
  }
  void step_path() { path_.step_path(); }

  const FigureParameters& figure() const { return figure_; }
  const PathState& path() const { return path_.state(); }
  const PointEngine& engine() const { return path_.engine(); }

 private:
  ParameterReader reader_;
  FigureParameters figure_;
  PathStepper path_;
};

}  // namespace orbitweave
