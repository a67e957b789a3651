// extended_sincos against quad precision (libquadmath, where the compiler has
// it) over the whole domain below 2^63, next to multiples of pi/2 where a
// reduction loses the most bits, and at the domain's edge.
#include "figure/extended_trig.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "base/program_stop.h"
#include "tests/support/fatal_error_check.h"

#ifdef ORBITWEAVE_HAVE_QUADMATH
#include <quadmath.h>
#endif

namespace orbitweave {
namespace {

constexpr double largest_below_limit = 0x1.fffffffffffffp62;

#ifdef ORBITWEAVE_HAVE_QUADMATH

__extension__ typedef __float128 Quad;

// Distance in units of the last place of a 64-bit significand, the unit taken
// from the true value's own binade (so tiny values near a zero count relative
// to themselves).
double ulps(long double value, Quad truth) {
  int exponent;
  frexpq(truth, &exponent);
  return static_cast<double>(fabsq(static_cast<Quad>(value) - truth) / ldexpq(Quad(1), exponent - 64));
}

struct Worst {
  double error = 0;
  double phase = 0;
  const char* which = "";
};

// The largest error of sine and cosine over the phases.
Worst worst_error(const std::vector<double>& phases) {
  Worst worst;
  for (const double phase : phases) {
    long double sine, cosine;
    extended_sincos(phase, sine, cosine);
    const Quad q = phase;
    const double sine_error = ulps(sine, sinq(q)), cosine_error = ulps(cosine, cosq(q));
    if (sine_error > worst.error) worst = {sine_error, phase, "sine"};
    if (cosine_error > worst.error) worst = {cosine_error, phase, "cosine"};
  }
  return worst;
}

void expect_within_two_ulps(const std::vector<double>& phases) {
  const Worst worst = worst_error(phases);
  EXPECT_LE(worst.error, 2.0) << worst.which << " of " << std::hexfloat << worst.phase << std::defaultfloat
                              << " is off by " << worst.error << " ulp";
}

// The double nearest k pi/2 and three neighbours on each side, below 2^63.
void add_near_multiple(std::vector<double>& phases, std::uint64_t k) {
  const Quad half_pi = acosq(Quad(0));
  double phase = static_cast<double>(static_cast<Quad>(k) * half_pi);
  for (int i = 0; i < 3; ++i) phase = std::nextafter(phase, 0.0);
  for (int i = 0; i < 7; ++i, phase = std::nextafter(phase, HUGE_VAL)) {
    if (phase < 0x1p63) {
      phases.push_back(phase);
      phases.push_back(-phase);
    }
  }
}

TEST(ExtendedTrig, WithinTwoUlpsFromZeroTo2To63) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> log2_magnitude(-40, 63);
  std::vector<double> phases;
  for (int i = 0; i < 100000; ++i) {
    const double phase = std::exp2(log2_magnitude(random));
    if (phase < 0x1p63) {
      phases.push_back(phase);
      phases.push_back(-phase);
    }
  }
  expect_within_two_ulps(phases);
}

// For each binade the k whose k pi/2 comes closest to a double of it, from the
// continued fraction of pi/2: the phases where a reduction loses most bits.
constexpr std::uint64_t hardest_multiples[] = {
    29ull, 29327ull, 204551ull, 409102ull, 1081409ull, 9206271ull, 18412542ull, 36825084ull, 73650168ull,
    147300336ull, 294600672ull, 589201344ull, 3723104121ull, 20437252265ull, 27883460507ull,
    302915320655ull, 358682241669ull, 130569205703413ull, 261138411406826ull, 522276822813652ull,
    908245524057187ull, 1952799169684491ull, 3905598339368982ull, 7674888557167847ull, 15486085235905811ull,
    77157809936388821ull, 323844708738320861ull, 478160328611098503ull};

TEST(ExtendedTrig, WithinTwoUlpsNearMultiplesOfHalfPi) {
  std::vector<double> phases;
  for (const std::uint64_t k : hardest_multiples) add_near_multiple(phases, k);
  for (std::uint64_t k = 1; k <= 5000; ++k) add_near_multiple(phases, k);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> log2_k(12, 62.4);
  for (int i = 0; i < 5000; ++i)
    add_near_multiple(phases, static_cast<std::uint64_t>(std::exp2(log2_k(random))));
  expect_within_two_ulps(phases);
}

TEST(ExtendedTrig, WithinTwoUlpsAtTheEdges) {
  std::vector<double> phases = {0.0,    -0.0,     DBL_TRUE_MIN, DBL_MIN, 0x1p-30, 0.5, 1.0, largest_below_limit,
                                0x1p62, 0x1.8p62, -largest_below_limit};
  // Where the reduction starts: the doubles around pi/4.
  double phase = std::nextafter(0.7853981633974483, 0.0);
  for (int i = 0; i < 6; ++i, phase = std::nextafter(phase, 1.0)) {
    phases.push_back(phase);
    phases.push_back(-phase);
  }
  // Every binade boundary, where the reduction changes its window.
  for (int exponent = -2; exponent < 63; ++exponent) {
    phases.push_back(std::ldexp(1.0, exponent));
    phases.push_back(std::nextafter(std::ldexp(1.0, exponent), 0.0));
  }
  expect_within_two_ulps(phases);
}

#endif  // ORBITWEAVE_HAVE_QUADMATH

TEST(ExtendedTrig, StopsWithErrorFiveFrom2To63AndForNonFinitePhases) {
  for (const double phase :
       {0x1p63, -0x1p63, 0x1p64, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    long double sine = 0, cosine = 0;
    EXPECT_TRUE(stops_with(error_illegal_request, [&] { extended_sincos(phase, sine, cosine); })) << "for " << phase;
  }
  long double sine, cosine;
  EXPECT_NO_THROW(extended_sincos(largest_below_limit, sine, cosine));
  EXPECT_NO_THROW(extended_sincos(-largest_below_limit, sine, cosine));
}

TEST(ExtendedTrig, UsesTheFastWayWhereLongDoubleIsTheX87Format) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  if (std::numeric_limits<long double>::digits == 64) {
    EXPECT_STREQ(extended_trig_implementation(), "long double polynomial with exact reduction");
    return;
  }
#endif
  EXPECT_STREQ(extended_trig_implementation(), "integer extended polynomial with exact reduction");
}

}  // namespace
}  // namespace orbitweave
