// ExtendedFloat against the x87's long double, where the build has it: the
// same bits for every product, sum, difference and store to double over
// millions of operands from the whole double range, near cancellation, near
// the edges of the double and x87 ranges, and for the special values.
#include "figure/extended_float.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "figure/figure_real.h"

namespace orbitweave {
namespace {

#ifdef ORBITWEAVE_FIGURE_REAL_IS_LONG_DOUBLE

using u64 = std::uint64_t;

// The x87 value's own bits, normalised as ExtendedFloat keeps them.
ExtendedFloat from_long_double(long double v) {
  if (v == 0) return ExtendedFloat::from_parts(std::signbit(v), 0, 0);
  int exponent;
  const long double fraction = std::frexp(std::fabs(v), &exponent);
  const u64 significand = static_cast<u64>(std::ldexp(fraction, 64));
  const int lead = __builtin_clzll(significand);
  return ExtendedFloat::from_parts(std::signbit(v), significand << lead, exponent - 64 - lead);
}

bool double_bits_equal(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Equal as the x87 holds it, or both the same infinity, or both NaN.
::testing::AssertionResult same(const ExtendedFloat& ours, long double x87) {
  const double stored = static_cast<double>(ours);
  if (std::isnan(x87) || std::isinf(x87)) {
    if (double_bits_equal(stored, static_cast<double>(x87))) return ::testing::AssertionSuccess();
  } else if (same_bits(ours, from_long_double(x87))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hexfloat << "ours " << static_cast<long double>(ours.significand())
                                       << " * 2^" << ours.exponent() << (ours.negative() ? " (negative)" : "")
                                       << ", x87 " << x87;
}

class Operands {
 public:
  explicit Operands(u64 seed) : random_(seed) {}

  // Doubles of any exponent, of nearby exponents (where sums cancel and
  // round), or subnormal.
  double next() {
    for (;;) {
      u64 bits = random_();
      switch (random_() % 4) {
        case 0: bits = (bits & 0x800fffffffffffff) | (static_cast<u64>(1023 + random_() % 80 - 40) << 52); break;
        case 1: bits = (bits & 0x800fffffffffffff) | (static_cast<u64>(1023 + random_() % 8 - 4) << 52); break;
        case 2: bits &= 0x800fffffffffffff; break;
        default: break;
      }
      double d;
      std::memcpy(&d, &bits, sizeof d);
      if (!std::isnan(d)) return d;
    }
  }

  // An x87 value with a full 64-bit significand and an exponent in [low, high).
  long double extended(int low, int high) {
    const long double fraction = std::ldexp(static_cast<long double>(random_() | (u64{1} << 63)), -64);
    const long double sign = (random_() & 1) ? -1 : 1;
    return sign * std::ldexp(fraction, low + static_cast<int>(random_() % static_cast<u64>(high - low)));
  }

 private:
  std::mt19937_64 random_;
};

TEST(ExtendedFloat, EveryOperationRoundsAsTheX87Does) {
  Operands operands(1);
  for (int i = 0; i < 2'000'000; ++i) {
    const double a = operands.next(), b = operands.next(), c = operands.next();
    const long double la = a, lb = b, lc = c;
    const ExtendedFloat ea(a), eb(b), ec(c);
    ASSERT_TRUE(same(ea, la)) << std::hexfloat << a;
    const long double product = la * lb;
    const ExtendedFloat our_product = ea * eb;
    ASSERT_TRUE(same(our_product, product)) << std::hexfloat << a << " * " << b;
    const long double sum = product + lc;
    const ExtendedFloat our_sum = our_product + ec;
    ASSERT_TRUE(same(our_sum, sum)) << std::hexfloat << product << " + " << c;
    // A product of three against one of two: long operands, deep cancellation.
    const long double difference = product * lc - la * lb * lc;
    ASSERT_TRUE(same(our_product * ec - ea * eb * ec, difference));
    ASSERT_TRUE(same(our_sum - our_product * ExtendedFloat(1.0 + 0x1p-52) + our_product * ExtendedFloat(0x1p-52),
                     sum - product * (1 + 0x1p-52L) + product * 0x1p-52L));
    ASSERT_TRUE(double_bits_equal(static_cast<double>(our_sum), static_cast<double>(sum))) << std::hexfloat << sum;
  }
}

TEST(ExtendedFloat, RoundsAtTheEdgesOfTheDoubleAndX87Ranges) {
  Operands operands(2);
  for (int i = 0; i < 500'000; ++i) {
    // Products below the x87's normal range, and beyond its largest value.
    const long double tiny_a = operands.extended(-8300, -8100), tiny_b = operands.extended(-8300, -8100);
    ASSERT_TRUE(same(from_long_double(tiny_a) * from_long_double(tiny_b), tiny_a * tiny_b));
    const long double huge_a = operands.extended(8100, 8300), huge_b = operands.extended(8100, 8300);
    ASSERT_TRUE(same(from_long_double(huge_a) * from_long_double(huge_b), huge_a * huge_b));
    // Stores into the subnormal doubles and past the largest double.
    for (const long double v : {operands.extended(-1090, -1015), operands.extended(1015, 1030)}) {
      ASSERT_TRUE(double_bits_equal(static_cast<double>(from_long_double(v)), static_cast<double>(v)))
          << std::hexfloat << v;
    }
  }
}

TEST(ExtendedFloat, CarriesInfinitiesNaNAndSignedZerosAsTheX87Does) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0.0, -0.0, 1.5, -2.25, inf, -inf, nan, 0x1p-1074, -DBL_MAX};
  for (const double a : values) {
    for (const double b : values) {
      const long double la = a, lb = b;
      EXPECT_TRUE(same(ExtendedFloat(a) * ExtendedFloat(b), la * lb)) << a << " * " << b;
      EXPECT_TRUE(same(ExtendedFloat(a) + ExtendedFloat(b), la + lb)) << a << " + " << b;
      EXPECT_TRUE(same(ExtendedFloat(a) - ExtendedFloat(b), la - lb)) << a << " - " << b;
      EXPECT_TRUE(double_bits_equal(static_cast<double>(ExtendedFloat(a) + ExtendedFloat(b)),
                                    static_cast<double>(la + lb)))
          << a << " + " << b;
    }
  }
  EXPECT_TRUE(same(ExtendedFloat(std::int64_t{-9}) * ExtendedFloat(0.5), -4.5L));
  EXPECT_TRUE(same(ExtendedFloat(std::numeric_limits<std::int64_t>::min()), -0x1p63L));
}

#endif  // ORBITWEAVE_FIGURE_REAL_IS_LONG_DOUBLE

// What holds on every target.
TEST(ExtendedFloat, RoundsOnceToNearestTiesToEven) {
  using u64 = std::uint64_t;
  const ExtendedFloat one(1.0);
  const ExtendedFloat ulp = ExtendedFloat::from_parts(false, u64{1} << 63, -63 - 63);  // 2^-63
  // 1 + 2^-64 is a tie: it stays at 1, the even neighbour; 1 + 3 * 2^-64 goes up.
  EXPECT_EQ(static_cast<double>((one + ulp * ExtendedFloat(0.5) - one) * ExtendedFloat(0x1p64)), 0.0);
  EXPECT_EQ(static_cast<double>((one + ulp * ExtendedFloat(1.5) - one) * ExtendedFloat(0x1p64)), 4.0);
  // A store to double rounds the 64-bit value once more: ties to even there too.
  EXPECT_EQ(static_cast<double>(one + ExtendedFloat(0x1p-53)), 1.0);
  EXPECT_EQ(static_cast<double>(one + ExtendedFloat(0x1p-53) + ExtendedFloat(0x1p-60)), 1.0 + 0x1p-52);
}

}  // namespace
}  // namespace orbitweave
