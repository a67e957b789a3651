#include "services/number/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "base/program_stop.h"
#include "tests/support/fatal_error_check.h"

namespace orbitweave {
namespace {

struct FormatCase {
  double value;
  const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FormatNumberTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTable, GivesDisplayText) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(format_number(c.value), c.text) << "value " << std::hexfloat << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FormatNumberTable,
    ::testing::Values(
        // Whole numbers, and where they stop fitting without an exponent.
        FormatCase{721, " 721 "}, FormatCase{-721, "-721 "}, FormatCase{360, " 360 "},
        FormatCase{100, " 100 "}, FormatCase{1e14, " 100000000000000 "},
        FormatCase{123456789012345.0, " 123456789012345 "},
        FormatCase{999999999999999.0, " 999999999999999 "},
        FormatCase{1e15, " 1E+15 "}, FormatCase{1e22, " 1E+22 "}, FormatCase{1e100, " 1E+100 "},
        FormatCase{1234567890123456.0, " 1.23456789012346E+15 "},
        FormatCase{123456789012345678.0, " 1.23456789012346E+17 "},
        // Fractions: no "0" before the point, at most 15 places after it.
        FormatCase{0.5, " .5 "}, FormatCase{-0.5, "-.5 "}, FormatCase{0.25, " .25 "},
        FormatCase{3600.1, " 3600.1 "}, FormatCase{12345.678, " 12345.678 "},
        FormatCase{0.001, " .001 "}, FormatCase{-0.00001, "-.00001 "},
        FormatCase{2.5e-10, " .00000000025 "}, FormatCase{1.23e-13, " .000000000000123 "},
        FormatCase{1e-15, " .000000000000001 "}, FormatCase{1.5e-15, " 1.5E-15 "},
        FormatCase{-1.5e-15, "-1.5E-15 "}, FormatCase{1.234e-13, " 1.234E-13 "},
        FormatCase{1e-16, " 1E-16 "}, FormatCase{1e-300, " 1E-300 "},
        FormatCase{0.0123456789012345, " 1.23456789012345E-2 "},
        FormatCase{1.0 / 3.0, " .333333333333333 "}, FormatCase{2.0 / 3.0, " .666666666666667 "},
        FormatCase{0.1 + 0.2, " .3 "},
        // Zero of either sign.
        FormatCase{0.0, " 0 "}, FormatCase{-0.0, " 0 "}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatNumberTable,
    ::testing::Values(
        FormatCase{123456789012345.6, " 123456789012346 "},
        // A 16th digit of exactly 5 rounds up (ties to even would not).
        FormatCase{1234567890123445.0, " 1.23456789012345E+15 "},
        FormatCase{999999999999999.5, " 1E+15 "},
        // The exact digits are ...488499993...: only the 18-digit rounding
        // first makes the 16th digit a 5.
        FormatCase{3.139298297954885e+124, " 3.13929829795489E+124 "},
        // Carries out of the first digit, moving into another layout.
        FormatCase{9999999999999999.0, " 1E+16 "}, FormatCase{999999999999999.9, " 1E+15 "},
        FormatCase{0.9999999999999999, " 1 "}, FormatCase{-0.9999999999999999, "-1 "},
        FormatCase{4.0 * std::atan(1.0), " 3.14159265358979 "},
        // The ends of the double range.
        FormatCase{std::numeric_limits<double>::max(), " 1.79769313486232E+308 "},
        FormatCase{-std::numeric_limits<double>::max(), "-1.79769313486232E+308 "},
        FormatCase{std::numeric_limits<double>::min(), " 2.2250738585072E-308 "},
        FormatCase{std::numeric_limits<double>::denorm_min(), " 4.94065645841247E-324 "}));

TEST(FormatNumber, NonFiniteIsOverflow) {
  for (double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(stops_with(error_overflow, [&] { format_number(x); })) << "for " << x;
  }
}

}  // namespace
}  // namespace orbitweave
