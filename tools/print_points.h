// A run's points as prints take them: on the prints' grid of 2^-20 screen
// pixel (tools/print_geometry.h), rounded from the block point engine's fast
// doubles where those decide the grid point and from the exact doubles
// (worked out again from the point's phases) where they do not. So every
// print, SVG and PDF is the same bytes on every path of the engine.
//
//   HeadlessDrawing drawing(sim, run);            // echo, star, first point
//   std::vector<double> xy;
//   add_print_point(drawing.run(), xy);           // the point the run is at
//   PrintPoints points(drawing.run());            // the points after it
//   points.take(65536, xy);                       // x, y pairs appended
//
// take throws FatalError as the run's points would (5 for a phase beyond
// the sine), from the same point.
#pragma once

#include <cstdint>
#include <vector>

#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "figure/point_engine.h"

namespace orbitweave {

// The point at x, y whose phases `figure` holds (path: the run's centre).
void add_print_point(double x, double y, const PathState& path, const FigureParameters& figure,
                     std::vector<double>& xy);
// The point the run is at.
void add_print_point(const DrawingRun& run, std::vector<double>& xy);

class PrintPoints {
 public:
  explicit PrintPoints(const DrawingRun& run);
  void take(std::uint64_t count, std::vector<double>& xy);

 private:
  PathState path_;
  FigureParameters figure_;
  PointEngine engine_;
  PointBlock block_;
};

}  // namespace orbitweave
