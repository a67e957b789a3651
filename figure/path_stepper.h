// The path of the end of the third arm: one step of every arm, and where
// the third arm's end then lies. DrawingRun (drawing_run.h) plots it.
//
//   PathState path;
//   path.increment_radians = degrees_to_radians(1);
//   reset_phases(reader, figure);
//   advance_arms(path, figure);   // path.x, path.y: the next point
//
// Nothing is allocated per point; the phases are never reduced modulo 2 pi.
#pragma once

#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"

namespace orbitweave {

struct PathState {
  double increment_radians = 0;
  bool link = false;
  double centre_x = 320, centre_y = 240;
  // The end of the third arm. From the block point engine's fast path
  // (point_engine.h) these are within 2^-40 of what advance_arms gives and
  // round to the same pixel.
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

}  // namespace orbitweave
