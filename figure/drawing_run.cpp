#include "figure/drawing_run.h"

#include <cmath>

namespace orbitweave {

double degrees_to_radians(double degrees) {
  // Computed, not written as a literal, so that pi is whatever the library's
  // arctangent makes of it, once.
  static const double pi = 4 * std::atan(1.0);
  return (degrees * pi) / 180;
}

DrawingRun::DrawingRun(Surface& surface, const ParameterText& text)
    : reader_(text), path_(surface, reader_, figure_) {
  load_figure_parameters(reader_, figure_);
}

}  // namespace orbitweave
