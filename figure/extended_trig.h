// Cosine and sine of a double phase in extended precision (64-bit significand),
// as the figure's formulas need them.
//
//   long double s, c;
//   extended_sincos(phase, s, c);   // FatalError 5 when |phase| >= 2^63 or not finite
//   std::puts(extended_trig_implementation());   // which of the two ways below is built
//
// With the x87's 80-bit long double the phase is reduced exactly by pi/2 in
// integer arithmetic and a polynomial in long double works on the remainder,
// several times as fast as sincosl; elsewhere sincosl does the work. Either
// way the results are within 2 units in the last place for every phase below
// 2^63.
#pragma once

namespace orbitweave {

void extended_sincos(double phase, long double& sine, long double& cosine);

// "long double polynomial with exact reduction" or "sincosl fallback".
const char* extended_trig_implementation();

}  // namespace orbitweave
