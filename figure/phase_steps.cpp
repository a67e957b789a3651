#include "figure/phase_steps.h"

#include <cstdint>

#include "base/bit_cast.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"

namespace orbitweave {
namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

constexpr u64 significand_bits = (u64{1} << 52) - 1;
constexpr i64 binade_start = i64{1} << 52;  // a significand's value at the start of its binade
constexpr i64 binade_end = i64{1} << 53;

u64 bits_of(double v) { return bit_cast<u64>(v); }

// The sign and exponent of a normal double, or 0 for zero, subnormals,
// infinities and NaN, where no closed form is tried.
u64 binade_of(double v) {
  const u64 bits = bits_of(v);
  const u64 exponent = (bits >> 52) & 0x7ff;
  return exponent == 0 || exponent == 0x7ff ? 0 : bits >> 52;
}

// The significand as an integer in [2^52, 2^53): the magnitude in units in
// the last place of its binade.
i64 units_of(double v) { return static_cast<i64>((bits_of(v) & significand_bits) | (u64{1} << 52)); }

// phases[i] = base + (i + 1) step for i < n, one lane per phase. Compiled
// once more for each wider vector unit and chosen at the first call, from
// the processor; every copy rounds each product and sum alike (no
// contraction into fused operations), so they give the same bits.
[[gnu::always_inline]] inline void fill_run_body(double* phases, double base, double step, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) phases[i] = base + static_cast<double>(i + 1) * step;
}

void fill_run_plain(double* phases, double base, double step, std::int32_t n) {
  fill_run_body(phases, base, step, n);
}

#ifdef ORBITWEAVE_VECTOR_KERNELS
__attribute__((target("avx2"))) void fill_run_avx2(double* phases, double base, double step, std::int32_t n) {
  fill_run_body(phases, base, step, n);
}
__attribute__((target("avx512f"))) void fill_run_avx512(double* phases, double base, double step, std::int32_t n) {
  fill_run_body(phases, base, step, n);
}
#endif

using FillRun = void (*)(double*, double, double, std::int32_t);

FillRun widest_fill_run() {
#ifdef ORBITWEAVE_VECTOR_KERNELS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return fill_run_avx512;
  if (__builtin_cpu_supports("avx2")) return fill_run_avx2;
#endif
  return fill_run_plain;
}

void fill_run(double* phases, double base, double step, std::int32_t n) {
  static const FillRun chosen = widest_fill_run();
  chosen(phases, base, step, n);
}

}  // namespace

double exact_phase_step(double increment_radians, double rate, double phase) {
  // Arm 1 carries the phase; the others turn at rate 0 and their sines and
  // cosines are not wanted.
  FigureParameters figure;
  figure.rate[1] = rate;
  figure.phase[1] = phase;
  PathState path;
  path.increment_radians = increment_radians;
  advance_arms_with(path, figure, [](double, auto& sine, auto& cosine) {
    sine = {};
    cosine = {};
  });
  return figure.phase[1];
}

void PhaseSteps::reset(double increment_radians, double rate, double phase) {
  *this = PhaseSteps();
  increment_ = increment_radians;
  rate_ = rate;
  phase_ = phase;
}

void PhaseSteps::advance(std::uint64_t count, double* phases) {
  while (count > 0) {
    if (fixed_) {
      if (phases != nullptr) {
        for (u64 i = 0; i < count; ++i) phases[i] = phase_;
      }
      return;
    }
    if (run_ == 0) {
      exact_step(phases);
      if (phases != nullptr) ++phases;
      --count;
      continue;
    }
    const u64 steps = count < run_ ? count : run_;
    const double start = phase_;
    const double step = step_;
    if (phases != nullptr) {
      // Every partial sum is a phase of the run: exact, whatever the order.
      // Each lane converts its own 32-bit count, which every vector unit
      // does, so no add carries from one phase to the next.
      constexpr u64 group = u64{1} << 30;
      for (u64 done = 0; done < steps; done += group) {
        const double base = start + static_cast<double>(done) * step;
        const auto n = static_cast<std::int32_t>(steps - done < group ? steps - done : group);
        fill_run(phases, base, step, n);
        phases += n;
      }
    }
    phase_ = start + static_cast<double>(steps) * step;
    if (steps >= 2) {
      before_[0] = phase_ - 2 * step;
      before_[1] = phase_ - step;
      history_ = 2;
    } else {
      before_[0] = before_[1];
      before_[1] = start;
      history_ = history_ < 2 ? history_ + 1 : 2;
    }
    run_ -= steps;
    count -= steps;
  }
}

void PhaseSteps::exact_step(double* phases) {
  const double next = exact_phase_step(increment_, rate_, phase_);
  ++exact_steps_;
  before_[0] = before_[1];
  before_[1] = phase_;
  history_ = history_ < 2 ? history_ + 1 : 2;
  phase_ = next;
  if (phases != nullptr) *phases = next;
  establish();
}

// After an exact step: a -> b -> c are the last three phases (c = phase_).
//
// The step is f(q) = round53(round64(q + s)), s = round64(increment x rate)
// fixed for the run (the extended format has a 64-bit significand). Take a
// binade E = [2^e, 2^(e+1)) of magnitudes of one sign, u = 2^(e-52) its unit
// in the last place, so that its doubles are the multiples of u and its
// extended numbers those of g = u / 2048. Call q in E safe when q + s lies in
// E at least u from either end. Then for a safe q:
//   - round64(q + s) = q + r(s), r(s) being s rounded to a multiple of g
//     (ties to even on that grid): q is a multiple of 2048 g, so it changes
//     neither the candidates' distance nor their parity. r(s) is one number
//     for the whole binade.
//   - round53 then rounds q + r(s) to a multiple of u: if r(s) / u is not an
//     odd multiple of 1/2, f(q) = q + D with D the nearest multiple of u to
//     r(s), one number for every safe q. If it is (a tie), D depends on
//     whether q / u is even: from an even q it is the even choice of the two
//     neighbours and f(q) is even again; from an odd q it is the odd choice,
//     and f(q) is even. Either way every safe step lands on an even q.
//   - The result stays in E (both roundings move by less than u).
// So from a phase c that a safe step produced, c + D, c + 2D, ... are the
// phases for as long as each source is safe, with D = f(c) - c, in the tie
// case too.
//
// Safety needs |s|, which this code does not compute; it is bounded by a
// step seen: when a and b = f(a) both lie in E, |b - (a + s)| < u (a + s
// past the top of E would round to 2^(e+1) or more, and below the bottom
// only values within u/4 of 2^e round up into E), so |s| < |b - a| + u.
// With D = b - a = c - b (the second equality also rules out a tie seen
// from an odd a), q is safe when its magnitude lies in
// [2^e + |D| + 2u, 2^(e+1) - |D| - 2u]: in units of u, significands from
// 2^52 + d + 2 to 2^53 - d - 2 with d = |D| / u. a and b both safe make b
// the result of a safe step and c = b + D, so the run starts at c.
void PhaseSteps::establish() {
  if (bits_of(before_[1]) == bits_of(phase_)) {
    // f(b) = b: the phase never moves again.
    fixed_ = true;
    return;
  }
  if (history_ < 2) return;
  const double a = before_[0], b = before_[1], c = phase_;
  const u64 binade = binade_of(c);
  if (binade == 0 || binade_of(a) != binade || binade_of(b) != binade) return;
  const i64 a_units = units_of(a), b_units = units_of(b), c_units = units_of(c);
  const i64 step_units = c_units - b_units;
  if (b_units - a_units != step_units) return;
  const i64 d = step_units < 0 ? -step_units : step_units;
  const i64 low = binade_start + d + 2, high = binade_end - d - 2;
  if (a_units < low || a_units > high || b_units < low || b_units > high) return;
  step_ = c - b;
  // Sources c, c + D, ... must stay in [low, high].
  if (step_units > 0) {
    run_ = c_units <= high ? static_cast<u64>((high - c_units) / d) + 1 : 0;
  } else {
    run_ = c_units >= low ? static_cast<u64>((c_units - low) / d) + 1 : 0;
  }
}

}  // namespace orbitweave
