#include "figure/extended_trig.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "figure/figure_real.h"
#include "figure/wide_multiply.h"
#include "base/bit_cast.h"
#include "base/program_stop.h"

namespace orbitweave {

namespace {

// The x87's own domain ends at 2^63; beyond it (and for NaN or infinity) the
// program stops instead of drawing nonsense.
void check_domain(double phase) {
  if (!(std::fabs(phase) < 0x1p63)) throw FatalError(error_illegal_request);
}

using u64 = std::uint64_t;

// floor(2^256 * 2/pi), most significant word first; the zero word in front
// lets a window start before the binary point.
constexpr u64 two_over_pi[5] = {0x0000000000000000, 0xa2f9836e4e441529, 0xfc2757d1f534ddc0,
                                0xdb6295993c439041, 0xfe5163abdebbc561};

// floor(2^127 * pi/2).
constexpr u64 half_pi_high = 0xc90fdaa22168c234, half_pi_low = 0xc4c6628b80dc1cd1;

constexpr u64 bits_from(u64 high, u64 low, int shift) { return (high << shift) | (low >> 1 >> (63 - shift)); }

// For each binade from [1/2, 1) to [2^62, 2^63), the 192 bits of 2/pi that a
// phase m 2^q of it needs (m the 53-bit integer significand): from the bit
// worth 2^(1-q) on, which 2^q turns into 2. The bits before it give multiples
// of 4 and drop out.
struct Window {
  u64 high, middle, low;
};
constexpr int first_binade = 1022;  // biased exponent of [1/2, 1)
constexpr std::array<Window, 64> windows = [] {
  std::array<Window, 64> table{};
  for (int i = 0; i < 64; ++i) {
    // Counting from the top of two_over_pi, bit j is worth 2^(63 - j); binade
    // i has q = i - 53.
    const int start = i + 9;
    const int word = start >> 6, shift = start & 63;
    table[i] = {bits_from(two_over_pi[word], two_over_pi[word + 1], shift),
                bits_from(two_over_pi[word + 1], two_over_pi[word + 2], shift),
                bits_from(two_over_pi[word + 2], two_over_pi[word + 3], shift)};
  }
  return table;
}();

inline double power_of_two(int exponent) {
  return bit_cast<double>(static_cast<u64>(1023 + exponent) << 52);
}

template <class Real>
struct Reduced {
  Real high, low;  // the remainder: |high + low| <= pi/4, |low| < 2^-62 |high|
  double approximate;     // high to double precision, for the kernel's small terms
  int quadrant;           // k mod 4, or -1 in the unreachable case below
};

// Splits a phase of magnitude in (pi/4, 2^63) into k pi/2 + high + low, exactly
// enough for every such double.
//
// |phase| = m 2^q with m < 2^53 and q <= 10; m times the binade's window is
// short of |phase| * 2/pi mod 4 by less than 2^-137 of a quadrant. No double
// in this range is closer to a multiple of pi/2 than 2^-60.49 (the continued
// fraction of pi/2 scaled to each binade; the closest is the one next to
// 29 pi/2), so the remainder keeps at least 128 significant bits of which the
// top 75 are exact: an error below 2^-11 units in its last place.
template <class Real>
inline Reduced<Real> reduce(double phase) {
  const u64 bits = bit_cast<u64>(phase);
  const u64 negative = bits >> 63;
  const u64 m = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
  const Window& w = windows[((bits >> 52) & 0x7ff) - first_binade];

  // m * window mod 2^192: two bits of quadrant, then 190 bits of fraction.
  u64 f0, p1_low;
  const u64 p0_high = multiply_full(m, w.low, f0);
  const u64 p1_high = multiply_full(m, w.middle, p1_low);
  u64 f1 = p0_high + p1_low;
  u64 f2 = p1_high + m * w.high + (f1 < p0_high);

  // Round to the nearest quadrant; a fraction past one half becomes its
  // distance to the next quadrant (ones' complement: the lost 2^-190 is noise).
  const u64 past_half = (f2 >> 61) & 1;
  const u64 quadrant = (f2 >> 62) + past_half;
  const u64 flip = u64{0} - past_half;
  f2 = (f2 ^ flip) & ((u64{1} << 62) - 1);
  f1 ^= flip;
  f0 ^= flip;
  if (f2 == 0) return {Real(0.0), Real(0.0), 0, -1};

  // The top 128 bits of the fraction times pi/2, in fixed point.
  const int lead = std::countl_zero(f2);  // 2 to 63
  const u64 a1 = (f2 << lead) | (f1 >> (64 - lead));
  const u64 a0 = (f1 << lead) | (f0 >> (64 - lead));
  u64 t0, ignored;
  u64 t1 = multiply_full(a1, half_pi_high, t0);
  const u64 cross1 = multiply_full(a1, half_pi_low, ignored);
  const u64 cross2 = multiply_full(a0, half_pi_high, ignored);
  t0 += cross1;
  t1 += t0 < cross1;
  t0 += cross2;
  t1 += t0 < cross2;

  // The remainder is t 2^(-125 - lead) with t in [2^126, 2^128), cut into two
  // 63-bit integers that convert exactly as signed ones. A negative phase is
  // -(k pi/2 + r) = (-k) pi/2 + (-r).
  const u64 negate = past_half ^ negative;
  const u64 sign = u64{0} - negate;
  const auto high = static_cast<std::int64_t>(((t1 >> 1) ^ sign) + negate);
  const auto low = static_cast<std::int64_t>(((((t1 & 1) << 62) | (t0 >> 2)) ^ sign) + negate);
  return {static_cast<Real>(high) * power_of_two(-60 - lead), static_cast<Real>(low) * power_of_two(-123 - lead),
          static_cast<double>(high) * power_of_two(-60 - lead),
          static_cast<int>(((quadrant ^ (u64{0} - negative)) + negative) & 3)};
}

// The kernel's coefficients with a 64-bit significand: -1/3!, 1/5!, -1/7!,
// 1/4!, -1/6! and 1/2, each rounded to nearest once.
template <class Real>
struct KernelCoefficients;

#ifdef ORBITWEAVE_FIGURE_REAL_IS_LONG_DOUBLE
template <>
struct KernelCoefficients<long double> {
  static constexpr long double s3 = -0.1666666666666666666666667L, s5 = 0.008333333333333333333333333L,
                               s7 = -0.0001984126984126984126984127L, c4 = 0.04166666666666666666666667L,
                               c6 = -0.001388888888888888888888889L, half = 0.5L;
};
#endif

// The same values, bit for bit, where long double has other bits.
template <>
struct KernelCoefficients<ExtendedFloat> {
  static constexpr ExtendedFloat s3 = ExtendedFloat::from_parts(true, 0xaaaaaaaaaaaaaaab, -66),
                                 s5 = ExtendedFloat::from_parts(false, 0x8888888888888889, -70),
                                 s7 = ExtendedFloat::from_parts(true, 0xd00d00d00d00d00d, -76),
                                 c4 = ExtendedFloat::from_parts(false, 0xaaaaaaaaaaaaaaab, -68),
                                 c6 = ExtendedFloat::from_parts(true, 0xb60b60b60b60b60b, -73),
                                 half = ExtendedFloat::from_parts(false, u64{1} << 63, -64);
};

// Sine and cosine of x + y for |x| <= pi/4 and |y| < 2^-62 |x|, by their
// Taylor series to x^19 and x^20 (the rest is below 2^-72 of the result);
// xd is x to double precision. From x^9 and x^8 on the terms weigh less than
// 2^-18 of the result, so they are summed in double, beside the x87 and
// without taking its eight registers.
template <class Real>
inline void kernel_sincos(Real x, Real y, double xd, Real& sine, Real& cosine) {
  using k = KernelCoefficients<Real>;
  const Real z = x * x, z2 = z * z;
  const double zd = xd * xd;
  const double zd2 = zd * zd;
  const double sine_tail =
      (2.755731922398589065255732e-6 + zd * -2.505210838544171877505211e-8) +
      zd2 * ((1.605904383682161459939238e-10 + zd * -7.647163731819816475901132e-13) +
             zd2 * (2.811457254345520763198946e-15 + zd * -8.220635246624329716955981e-18));
  const double cosine_tail =
      (2.480158730158730158730159e-5 + zd * -2.755731922398589065255732e-7) +
      zd2 * ((2.087675698786809897921009e-9 + zd * -1.147074559772972471385170e-11) +
             zd2 * ((4.779477332387385297438207e-14 + zd * -1.561920696858622646221636e-16) +
                    zd2 * 4.110317623312164858477991e-19));
  const Real sine_sum = (k::s3 + z * k::s5) + z2 * (k::s7 + z * sine_tail);
  const Real cosine_sum = (k::c4 + z * k::c6) + z2 * cosine_tail;
  // y enters to first order: sin(x + y) = sin x + y cos x, cos(x + y) = cos x - y sin x,
  // where cos x = 1 - z/2 and sin x = x are close enough for a term that small.
  const Real one(1.0);
  sine = x + (x * z * sine_sum + y * (one - k::half * z));
  cosine = one - (k::half * z - (z2 * cosine_sum - x * y));
}

// sin(k pi/2 + r) = p sin r + q cos r for (p, q) at quadrant_sine[2k], and its
// cosine has (p, q) at quadrant_sine[2k + 2]. One product of each pair is an
// exact 0, so choosing costs no rounding and no branch.
constexpr double quadrant_sine[10] = {1, 0, 0, 1, -1, 0, 0, -1, 1, 0};

// The library's sine and cosine, for the one case the reduction leaves out.
void library_sincos(double phase, long double& sine, long double& cosine) {
  sincosl(static_cast<long double>(phase), &sine, &cosine);
}

// A long double to 64 bits; exact where long double is the x87's.
ExtendedFloat to_extended(long double value) {
  const double high = static_cast<double>(value);
  return ExtendedFloat(high) + ExtendedFloat(static_cast<double>(value - high));
}

void library_sincos(double phase, ExtendedFloat& sine, ExtendedFloat& cosine) {
  long double s, c;
  library_sincos(phase, s, c);
  sine = to_extended(s);
  cosine = to_extended(c);
}

template <class Real>
inline void polynomial_sincos(double phase, Real& sine, Real& cosine) {
  check_domain(phase);
  if (std::fabs(phase) <= 0x1.921fb54442d18p-1) {  // the double just below pi/4
    kernel_sincos(Real(phase), Real(0.0), phase, sine, cosine);
    return;
  }
  const Reduced<Real> r = reduce<Real>(phase);
  if (r.quadrant < 0) {
    library_sincos(phase, sine, cosine);
    return;
  }
  Real s, c;
  kernel_sincos(r.high, r.low, r.approximate, s, c);
  const double* pq = quadrant_sine + 2 * r.quadrant;
  sine = s * pq[0] + c * pq[1];
  cosine = s * pq[2] + c * pq[3];
}

}  // namespace

void extended_sincos_integer(double phase, ExtendedFloat& sine, ExtendedFloat& cosine) {
  polynomial_sincos(phase, sine, cosine);
}

#ifdef ORBITWEAVE_FIGURE_REAL_IS_LONG_DOUBLE

void extended_sincos(double phase, long double& sine, long double& cosine) {
  polynomial_sincos(phase, sine, cosine);
}

const char* extended_trig_implementation() { return "long double polynomial with exact reduction"; }

#else

void extended_sincos(double phase, long double& sine, long double& cosine) {
  check_domain(phase);
  library_sincos(phase, sine, cosine);
}

const char* extended_trig_implementation() { return "integer extended polynomial with exact reduction"; }

#endif

}  // namespace orbitweave
