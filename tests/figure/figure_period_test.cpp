// The figure's exact period against fractions worked out beforehand:
// increment x rate / 360 in lowest terms for the rates 0.5, 3.123 and 10.23.
#include "figure/figure_period.h"

#include <gtest/gtest.h>

#include <string>

namespace orbitweave {
namespace {

// Checks how an increment given as text turns into the number of points after which each arm, and
// the whole figure, repeats. An arm's count is the denominator of increment x rate / 360 in lowest
// terms, and the figure's is the least common multiple of the three. The tests cover a table of
// counts, results too large for 64 bits, and texts that must be refused.
struct PeriodCase {
  const char* increment;
  std::uint64_t arm1, arm2, arm3, figure;
};

TEST(FigurePeriod, ATableOfIncrementsInBothBuilds) {
  // For "721" arm 2 turns 721 x 3.123 / 360 = 250187/40000 of a circle per point, so its count is
  // 40000, just as for "1".
  const PeriodCase cases[] = {
      {"1", 720, 40000, 12000, 360000},
      {"721", 720, 40000, 12000, 360000},
      {"3600", 1, 100, 10, 100},
      {"3600.1", 7200, 400000, 120000, 3600000},
      {"90", 8, 4000, 400, 4000},
      {"360", 2, 1000, 100, 1000},
      {"720", 1, 500, 50, 500},
      {"0.25", 2880, 160000, 48000, 1440000},
      {"-0.25", 2880, 160000, 48000, 1440000},
      {"1e-3", 720000, 40000000, 12000000, 360000000},
      {".001", 720000, 40000000, 12000000, 360000000},
      {"1.5e2", 24, 800, 80, 2400},
      {"+7.77", 24000, 4000000, 400000, 12000000},
      {"123.456789", 80000000, 40000000000, 4000000000, 40000000000},
      {"0.0000000000001", 7200000000000000, 400000000000000000, 120000000000000000, 3600000000000000000},
  };
  for (const ParameterText* text : {&english_parameter_text(), &dutch_parameter_text()}) {
    for (const PeriodCase& c : cases) {
      SCOPED_TRACE(c.increment);
      FigurePeriod period;
      ASSERT_TRUE(figure_period(c.increment, *text, period));
      EXPECT_TRUE(period.fits);
      EXPECT_EQ(period.arm_points[1], c.arm1);
      EXPECT_EQ(period.arm_points[2], c.arm2);
      EXPECT_EQ(period.arm_points[3], c.arm3);
      EXPECT_EQ(period.points, c.figure);
    }
  }
}

TEST(FigurePeriod, PastTwoToTheSixtyFourIsSaid) {
  FigurePeriod period;
  // The multiple is 3.6 x 10^19, above 2^64 (about 1.8 x 10^19); the table's last increment, ten
  // times larger, still fits.
  ASSERT_TRUE(figure_period("1e-14", english_parameter_text(), period));
  EXPECT_FALSE(period.fits);
  EXPECT_TRUE(period.arm_fits[2]) << "each arm's period fits, their multiple does not";
  EXPECT_EQ(period.arm_points[2], 4000000000000000000u);
  EXPECT_EQ(period_text(period.exponents), "2^20 x 3^2 x 5^18");
  // As a double 1e-400 would be zero. The exponents 406 and 404 are the 6 and 4 of increment 1
  // plus 400, so the text has to be read exactly.
  ASSERT_TRUE(figure_period("1e-400", english_parameter_text(), period));
  EXPECT_FALSE(period.fits);
  EXPECT_EQ(period_text(period.exponents), "2^406 x 3^2 x 5^404");
}

TEST(FigurePeriod, TextsAndRefusals) {
  FigurePeriod period;
  ASSERT_TRUE(figure_period("1", english_parameter_text(), period));
  EXPECT_EQ(period_text(period.exponents), "360000 = 2^6 x 3^2 x 5^4");
  EXPECT_EQ(period_text({}), "1");
  EXPECT_EQ(period_text({1, 0, 0}), "2");
  ASSERT_TRUE(figure_period("0", english_parameter_text(), period));
  EXPECT_EQ(period.points, 1u) << "a figure that does not move";
  // inf, nan and 0x10 are here because strtod would accept them.
  for (const char* bad : {"", "-", ".", "1e", "1e+", "1.2.3", "x", "1 ", "inf", "nan", "0x10"}) {
    EXPECT_FALSE(figure_period(bad, english_parameter_text(), period)) << bad;
  }
  EXPECT_FALSE(figure_period(std::string(1001, '1'), english_parameter_text(), period));
}

}  // namespace
}  // namespace orbitweave
