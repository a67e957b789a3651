// The path of the end of the third arm, stepped and plotted.
//
//   PathStepper path(surface, reader, figure);
//   path.draw_star(320, 240);
//   path.start_path(increment_radians, link, 320, 240);   // first point, current colour
//   while (no_key()) path.step_path();                     // dot in 11, or line in 3
//
// Nothing is allocated per point; the phases are never reduced modulo 2 pi.
// After the first point the block point engine (figure/point_engine.h)
// computes the points ahead, a block at a time; they are plotted one per
// step_path, so a run stopped after point k shows exactly k points, and the
// figure's phases are always those of the last point plotted.
#pragma once

#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"
#include "figure/point_engine.h"
#include "services/graphics/surface.h"

namespace orbitweave {

struct PathState {
  double increment_radians = 0;
  bool link = false;
  double centre_x = 320, centre_y = 240;
  // The end of the third arm. From the block engine's fast path these are
  // within 2^-40 of what advance_arms gives and round to the same pixel.
  double x = 320, y = 240;
};

// Advances every arm by increment x rate and computes the end of the third
// arm from the centre. Intermediates are extended precision, rounded to
// double at each store; `sincos` gives the long double sine and cosine.
template <class SinCos>
inline void advance_arms_with(PathState& path, FigureParameters& figure, SinCos&& sincos) {
  double x = path.centre_x;
  double y = path.centre_y;
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) {
    figure.phase[arm] = static_cast<double>(static_cast<long double>(path.increment_radians) * figure.rate[arm] +
                                            figure.phase[arm]);
    long double sine, cosine;
    sincos(figure.phase[arm], sine, cosine);
    x = static_cast<double>(cosine * figure.radius[arm] * 2 + x);
    y = static_cast<double>(sine * figure.radius[arm] * 2 + y);
  }
  path.x = x;
  path.y = y;
}

inline void advance_arms(PathState& path, FigureParameters& figure) {
  advance_arms_with(path, figure, extended_sincos);
}

class PathStepper {
 public:
  PathStepper(Surface& surface, ParameterReader& reader, FigureParameters& figure)
      : surface_(surface), reader_(reader), figure_(figure) {}

  void draw_star(double centre_x, double centre_y);
  void start_path(double increment_radians, bool link, double centre_x, double centre_y);
  void step_path() {
    if (block_.next == block_.count) engine_.fill(path_, figure_, block_);
    const int i = block_.next++;
    for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) figure_.phase[arm] = block_.phase[arm - 1][i];
    path_.x = block_.x[i];
    path_.y = block_.y[i];
    if (path_.link) {
      surface_.line_to(path_.x, path_.y, 3);
    } else {
      surface_.plot_point(path_.x, path_.y, 11);
    }
  }

  const PathState& state() const { return path_; }
  const PointEngine& engine() const { return engine_; }

 private:
  Surface& surface_;
  ParameterReader& reader_;
  FigureParameters& figure_;
  PathState path_;
  PointEngine engine_;
  PointBlock block_;  // the points computed ahead; those before block_.next are plotted
};

}  // namespace orbitweave
