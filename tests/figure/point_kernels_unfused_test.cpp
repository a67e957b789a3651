// The web page's kernel, without fused operations, run natively over plain
// doubles (the same operations in the same order as its SIMD128 build):
// its sine and cosine within the bound its proof gives, and block after
// block of a run against today's exact code, point by point: every point it
// does not flag has today's pixel and lies within 2^-40 of today's doubles.
// Increments tiny, huge and negative, and runs taken up where a quadrant
// count passes the kernel's split at 2^19, 2^32 and 2^39.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figure/drawing_run.h"
#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "figure/phase_steps.h"
#include "figure/point_engine.h"
#include "figure/point_kernels.h"
#include "tests/support/test_scale.h"

namespace orbitweave {
namespace {

constexpr double proven_bound = 0x1p-40;

TEST(UnfusedKernel, SineAndCosineStayWithinTheProvenBound) {
  const double allowed = 1.9 * 0x1p-53;
  std::mt19937_64 random(23);
  std::vector<double> phases;
  const double half_pi = 2 * std::atan(1.0);
  for (int i = 0; i < static_cast<int>(scaled_count(400'000)); ++i) {
    const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 80) - 40);
    double phase = magnitude * std::uniform_real_distribution<double>(1, 2)(random);
    if (i % 4 == 1) phase = std::nearbyint(phase / half_pi) * half_pi;  // next to a multiple of pi/2
    if (i % 4 == 2) phase = (std::nearbyint(phase / half_pi) + 0.5) * half_pi;  // next to a quadrant's edge
    if (i % 8 == 3) phase = (std::nearbyint(phase / half_pi / 0x1p20) * 0x1p20 + 0x1p19) * half_pi;  // the split's tie
    if (i % 2 == 1) phase = -phase;
    if (std::fabs(phase) < 0x1p40) phases.push_back(phase);
  }
  phases.push_back(0x1p40);  // beyond: NaN
  phases.push_back(-0x1p41);
  phases.push_back(std::numeric_limits<double>::quiet_NaN());
  while (phases.size() % 8 != 0) phases.push_back(1.0);
  std::vector<double> sine(phases.size()), cosine(phases.size());
  fast_sincos_portable(phases.data(), static_cast<int>(phases.size()), sine.data(), cosine.data());
  double worst = 0, worst_phase = 0;
  for (std::size_t i = 0; i < phases.size(); ++i) {
    if (!(std::fabs(phases[i]) < 0x1p40)) {
      EXPECT_TRUE(std::isnan(sine[i]) && std::isnan(cosine[i])) << "phase " << phases[i];
      continue;
    }
    long double s, c;
    extended_sincos(phases[i], s, c);
    const double error =
        std::max(std::fabs(static_cast<double>(sine[i] - s)), std::fabs(static_cast<double>(cosine[i] - c)));
    if (error > worst) worst = error, worst_phase = phases[i];
  }
  EXPECT_LE(worst, allowed) << "at phase " << worst_phase;
  RecordProperty("worst_error_unfused", std::to_string(worst / 0x1p-53) + " u");
}

struct Tally {
  std::uint64_t points = 0, flagged = 0, mismatches = 0;
  double largest_difference = 0;
  std::string first_mismatch;
};

// `blocks` blocks of a run from `figure`'s phases on, as the engine makes
// them: the phases stepped exactly, the kernel over them, against
// advance_arms stepping the same run.
Tally compare_blocks(PathState path, FigureParameters figure, int blocks) {
  constexpr int count = PointBlock::capacity;
  PhaseSteps steps[3];
  for (int arm = 0; arm < 3; ++arm) steps[arm].reset(path.increment_radians, figure.rate[arm + 1], figure.phase[arm + 1]);
  alignas(16) double phase[3][count];
  alignas(16) double x[count], y[count];
  std::uint16_t flagged[count];
  PointKernelInput in{};
  for (int arm = 0; arm < 3; ++arm) {
    in.phase[arm] = phase[arm];
    in.twice_radius[arm] = 2 * figure.radius[arm + 1];
  }
  in.count = count;
  in.centre_x = path.centre_x;
  in.centre_y = path.centre_y;
  in.delta = engine_guard_delta;
  Tally tally;
  for (int block = 0; block < blocks; ++block) {
    for (int arm = 0; arm < 3; ++arm) steps[arm].advance(count, phase[arm]);
    const int guarded = point_kernel_portable(in, x, y, flagged);
    int g = 0;
    for (int i = 0; i < count; ++i) {
      advance_arms(path, figure);
      const bool is_flagged = g < guarded && flagged[g] == i;
      g += is_flagged ? 1 : 0;
      ++tally.points;
      if (is_flagged) {
        ++tally.flagged;
        continue;
      }
      const double dx = std::fabs(x[i] - path.x), dy = std::fabs(y[i] - path.y);
      tally.largest_difference = std::max({tally.largest_difference, dx, dy});
      bool same = std::nearbyint(x[i]) == std::nearbyint(path.x) && std::nearbyint(y[i]) == std::nearbyint(path.y) &&
                  dx <= proven_bound && dy <= proven_bound;
      for (int arm = 0; arm < 3; ++arm) same = same && phase[arm][i] == figure.phase[arm + 1];
      if (!same && tally.mismatches++ == 0) {
        std::ostringstream text;
        text.precision(17);
        text << "point " << tally.points << ": x " << x[i] << " against " << path.x << ", y " << y[i] << " against "
             << path.y;
        tally.first_mismatch = text.str();
      }
    }
  }
  return tally;
}

struct Start {
  PathState path;
  FigureParameters figure;
};

Start run_start(double degrees) {
  Start start;
  ParameterReader reader(english_parameter_text());
  load_figure_parameters(reader, start.figure);
  start.path.increment_radians = degrees_to_radians(degrees);
  advance_arms(start.path, start.figure);  // the first point is today's code's
  return start;
}

TEST(UnfusedKernel, BlocksMatchTodaysCodePointByPoint) {
  const double increments[] = {1e-300, 1e-12, 0.001, 0.1, 1, 360, 720, 721, 3600, 3600.1, -1, -12.5, -721, 1e6,
                               1e9, 1e12};
  const int blocks = static_cast<int>(scaled_count(2000));
  for (const double degrees : increments) {
    const Start start = run_start(degrees);
    const Tally tally = compare_blocks(start.path, start.figure, blocks);
    EXPECT_EQ(tally.mismatches, 0u) << degrees << " degrees, first at " << tally.first_mismatch;
    EXPECT_LE(tally.largest_difference, proven_bound) << degrees << " degrees";
    if (std::fabs(degrees) <= 3600.1) {  // the larger ones pass 2^40 within the run
      EXPECT_LT(tally.flagged, tally.points / 1000 + 10) << degrees << " degrees: the guard takes few points";
    }
  }
}

// Where the third arm's quadrant count passes 2^19 (the split of k starts to
// matter), 2^32 and 2^39 (near the end of the reduction), found by
// bisection over jumps of the exact phase steps.
TEST(UnfusedKernel, RunsWhereTheQuadrantCountGrowsLarge) {
  const double half_pi = 2 * std::atan(1.0);
  const int blocks = static_cast<int>(scaled_count(200));
  int runs = 0;
  for (const double degrees : {1.0, -1.0, 721.0, 3600.1, 0.001}) {
    const Start origin = run_start(degrees);
    auto jumped = [&origin](std::uint64_t steps) {
      Start state = origin;
      for (int arm = 1; arm <= 3; ++arm) {
        PhaseSteps phase_steps(state.path.increment_radians, state.figure.rate[arm], state.figure.phase[arm]);
        phase_steps.advance(steps);
        state.figure.phase[arm] = phase_steps.phase();
      }
      return state;
    };
    for (const double quadrants : {0x1p19, 0x1p32, 0x1p39}) {
      const double target = quadrants * half_pi;
      auto reached = [&](std::uint64_t steps) { return std::fabs(jumped(steps).figure.phase[3]) >= target; };
      std::uint64_t low = 1, high = 2;
      while (!reached(high) && high < (std::uint64_t{1} << 50)) high *= 2;
      if (!reached(high) || reached(low)) continue;
      while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (reached(middle) ? high : low) = middle;
      }
      const std::uint64_t back = std::min<std::uint64_t>(low, 256 * static_cast<std::uint64_t>(blocks) / 2);
      const Start start = jumped(low - back);
      const Tally tally = compare_blocks(start.path, start.figure, blocks);
      EXPECT_EQ(tally.mismatches, 0u) << degrees << " degrees, quadrant count past " << quadrants << ", first at "
                                      << tally.first_mismatch;
      EXPECT_LE(tally.largest_difference, proven_bound) << degrees << " degrees, past " << quadrants;
      ++runs;
    }
  }
  EXPECT_GE(runs, 12);
}

// A point on a rounding boundary is flagged; so is a phase past 2^40.
TEST(UnfusedKernel, FlagsBoundariesAndPhasesBeyondTheReduction) {
  Start start = run_start(0);
  start.path.centre_x += 100.5 - start.path.x;
  advance_arms(start.path, start.figure);
  ASSERT_LE(std::fabs(start.path.x - 100.5), engine_guard_delta);
  double phase[3][8];
  for (int arm = 0; arm < 3; ++arm) std::fill(phase[arm], phase[arm] + 8, start.figure.phase[arm + 1]);
  phase[2][5] = 0x1p40;  // beyond
  PointKernelInput in{};
  for (int arm = 0; arm < 3; ++arm) {
    in.phase[arm] = phase[arm];
    in.twice_radius[arm] = 2 * start.figure.radius[arm + 1];
  }
  in.count = 8;
  in.centre_x = start.path.centre_x;
  in.centre_y = start.path.centre_y;
  in.delta = engine_guard_delta;
  double x[8], y[8];
  std::uint16_t flagged[8];
  EXPECT_EQ(point_kernel_portable(in, x, y, flagged), 8);
  in.centre_x += 0.25;  // away from the boundary: only the phase beyond
  ASSERT_EQ(point_kernel_portable(in, x, y, flagged), 1);
  EXPECT_EQ(flagged[0], 5);
}

}  // namespace
}  // namespace orbitweave
