// Cosine and sine of a double phase in extended precision (64-bit significand),
// as the figure's formulas need them.
//
//   long double s, c;
//   extended_sincos(phase, s, c);   // FatalError 5 when |phase| >= 2^63 or not finite
#pragma once

namespace orbitweave {

void extended_sincos(double phase, long double& sine, long double& cosine);

}  // namespace orbitweave
