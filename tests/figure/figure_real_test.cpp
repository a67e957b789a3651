// The figure on the integer extended type against the figure on the x87's
// long double, where the build has both: the same bits of every phase, x and
// y over millions of points for a table of increments, and the same sine and
// cosine for phases across the whole domain.
#include "figure/figure_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "figure/drawing_run.h"
#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"

namespace orbitweave {
namespace {

#ifdef ORBITWEAVE_FIGURE_REAL_IS_LONG_DOUBLE

bool same_double(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_value(const ExtendedFloat& ours, long double x87) {
  if (x87 == 0) return ours.significand() == 0 && ours.negative() == std::signbit(x87);
  int exponent;
  const long double fraction = std::frexp(std::fabs(x87), &exponent);
  return ours.significand() == static_cast<std::uint64_t>(std::ldexp(fraction, 64)) &&
         ours.exponent() == exponent - 64 && ours.negative() == std::signbit(x87);
}

struct Figures {
  FigureParameters x87, integer;
  PathState x87_path, integer_path;
};

Figures start(double degrees) {
  ParameterReader reader(english_parameter_text());
  Figures f;
  load_figure_parameters(reader, f.x87);
  f.integer = f.x87;
  f.x87_path.increment_radians = f.integer_path.increment_radians = degrees_to_radians(degrees);
  return f;
}

TEST(FigureReal, BothTypesGiveTheSamePointsForATableOfIncrements) {
  constexpr int points_per_increment = 500'000;
  for (const double degrees : {1.0, 721.0, 0.1, 33.3, -59.9, 1e-7, 123456.789, 3.6e13}) {
    Figures f = start(degrees);
    for (int point = 1; point <= points_per_increment; ++point) {
      advance_arms_with<long double>(f.x87_path, f.x87, extended_sincos);
      advance_arms_with<ExtendedFloat>(f.integer_path, f.integer, extended_sincos_integer);
      bool same = same_double(f.x87_path.x, f.integer_path.x) && same_double(f.x87_path.y, f.integer_path.y);
      for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) {
        same = same && same_double(f.x87.phase[arm], f.integer.phase[arm]);
      }
      ASSERT_TRUE(same) << "increment " << degrees << " degrees, point " << point << std::hexfloat << ": x "
                        << f.x87_path.x << " / " << f.integer_path.x << ", y " << f.x87_path.y << " / "
                        << f.integer_path.y;
    }
  }
}

TEST(FigureReal, BothTypesGiveTheSameSineAndCosine) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 1'000'000; ++i) {
    // Phases of every binade below 2^63, both signs.
    const double phase = std::ldexp(std::generate_canonical<double, 53>(random) * 2 - 1,
                                    static_cast<int>(random() % 90) - 26);
    long double sine, cosine;
    ExtendedFloat our_sine, our_cosine;
    extended_sincos(phase, sine, cosine);
    extended_sincos_integer(phase, our_sine, our_cosine);
    ASSERT_TRUE(same_value(our_sine, sine) && same_value(our_cosine, cosine)) << std::hexfloat << phase;
  }
}

TEST(FigureReal, TheTargetUsesLongDoubleWhereItIsTheX87s) {
  EXPECT_TRUE(figure_real_is_long_double);
}

#else

TEST(FigureReal, TheTargetUsesTheIntegerTypeWhereLongDoubleIsNotTheX87s) {
  EXPECT_FALSE(figure_real_is_long_double);
}

#endif

// Either type: the worked example's first point of an increment of 1 degree.
TEST(FigureReal, TheIntegerTypeDrawsTheWorkedExample) {
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment_radians = degrees_to_radians(1);
  advance_arms_with<ExtendedFloat>(path, figure, extended_sincos_integer);
  EXPECT_NEAR(path.x, 463.134366, 5e-7);
  EXPECT_NEAR(path.y, 363.292435, 5e-7);
  EXPECT_NEAR(figure.phase[3], 2.1785471825, 5e-11);
}

}  // namespace
}  // namespace orbitweave
