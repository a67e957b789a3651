// After how many points a figure closes, in exact arithmetic: each arm
// turns by increment x rate / 360 turns a step, a rational number for a
// decimal increment and the decimal rates of the built-in parameter text,
// so arm i comes back to its start after the denominator of that fraction
// in lowest terms, and the figure after the least common multiple of the
// arms'. The program itself steps its phases in binary floating point,
// whose rounding the exact figure leaves out: a drawn figure may drift
// from its exact closing point over very many periods.
//
//   FigurePeriod period;
//   if (figure_period("1", english_parameter_text(), period)) {
//     period.fits;              // true: below 2^64 points
//     period.points;            // 360000
//     period.arm_points[2];     // 40000: arm 2 (rate 3.123) closes after so many
//   }
//   figure_period("0.1e-30", english_parameter_text(), period);   // period.fits == false
//   period_text(period.arm_exponents[3]);                       // "2^5 x 3 x 5^3"
//
// False when the increment is not a decimal number (the grammar of
// read_decimal: sign, digits with at most one ".", an exponent) or longer
// than max_period_increment_length characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "figure/figure_parameters.h"

namespace orbitweave {

inline constexpr std::size_t max_period_increment_length = 1000;

// A period as 2^two x 3^three x 5^five: every period is of that form, as
// the fractions' denominators divide 360 times a power of ten.
struct PeriodExponents {
  std::int64_t two = 0, three = 0, five = 0;
};

struct FigurePeriod {
  static constexpr int arm_count = FigureParameters::arm_count;
  bool fits = true;           // the figure's period is below 2^64 points
  std::uint64_t points = 1;   // when it fits
  PeriodExponents exponents;  // always
  std::array<bool, arm_count + 1> arm_fits{};  // index 0 unused
  std::array<std::uint64_t, arm_count + 1> arm_points{};
  std::array<PeriodExponents, arm_count + 1> arm_exponents{};
};

bool figure_period(std::string_view increment, const ParameterText& parameters, FigurePeriod& period);

// "360000 = 2^6 x 3^2 x 5^4"; for a period past 2^64, "2^80 x 3^2 x 5^81".
std::string period_text(const PeriodExponents& exponents);

}  // namespace orbitweave
