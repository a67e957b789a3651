// The number type of the figure's intermediates: 64-bit significand, one
// rounding per operation. The x87's long double where the target has it,
// ExtendedFloat (the same format in integers) everywhere else.
//
//   FigureReal product = FigureReal(increment) * rate;   // rounded once
//   double phase = static_cast<double>(product + phase);  // and once more, stored
#pragma once

#include <cfloat>

#include "figure/extended_float.h"

namespace orbitweave {

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define ORBITWEAVE_FIGURE_REAL_IS_LONG_DOUBLE 1
inline constexpr bool figure_real_is_long_double = true;
using FigureReal = long double;
#else
inline constexpr bool figure_real_is_long_double = false;
using FigureReal = ExtendedFloat;
#endif

}  // namespace orbitweave
