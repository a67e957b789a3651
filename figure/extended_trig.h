// Cosine and sine of a double phase in extended precision (64-bit significand),
// as the figure's formulas need them.
//
//   long double s, c;
//   extended_sincos(phase, s, c);   // FatalError 5 when |phase| >= 2^63 or not finite
//   ExtendedFloat se, ce;
//   extended_sincos_integer(phase, se, ce);  // the same bits where long double is the x87's
//   FigureReal sf, cf;
//   figure_sincos(phase, sf, cf);    // whichever of the two is the target's FigureReal
//   std::puts(extended_trig_implementation());   // which way the figure's type is built
//
// The phase is reduced exactly by pi/2 in integer arithmetic and a polynomial
// works on the remainder, in the x87's long double or in ExtendedFloat, its
// format in integers; both give the same bits, within 2 units in the last
// place for every phase below 2^63. Where long double is not the x87's, its
// overload is the library's sincosl.
#pragma once

#include "figure/extended_float.h"
#include "figure/figure_real.h"

namespace orbitweave {

void extended_sincos(double phase, long double& sine, long double& cosine);
void extended_sincos_integer(double phase, ExtendedFloat& sine, ExtendedFloat& cosine);

// Names of their own, not overloads, so that each can be passed as a function.
inline void figure_sincos(double phase, FigureReal& sine, FigureReal& cosine) {
#ifdef ORBITWEAVE_FIGURE_REAL_IS_LONG_DOUBLE
  extended_sincos(phase, sine, cosine);
#else
  extended_sincos_integer(phase, sine, cosine);
#endif
}

// "long double polynomial with exact reduction" where FigureReal is long
// double, "integer extended polynomial with exact reduction" elsewhere.
const char* extended_trig_implementation();

}  // namespace orbitweave
