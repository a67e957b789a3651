// Many steps of a phase at a time against today's step taken one at a time:
// blocks and jumps land on the same doubles, bit for bit, through ties,
// fixed points, zero, subnormals and huge phases; and a long run takes only
// a few steps one at a time.
#include "figure/phase_steps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "tests/support/test_scale.h"

namespace orbitweave {
namespace {

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST(PhaseSteps, OneStepIsTheStepOfAdvanceArms) {
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  for (const double degrees : {1.0, -12.5, 721.0, 1e-9, 3e12}) {
    PathState path;
    path.increment_radians = degrees_to_radians(degrees);
    FigureParameters stepped = figure;
    for (int point = 0; point < 100; ++point) {
      const FigureParameters before = stepped;
      advance_arms(path, stepped);
      for (int arm = 1; arm <= 3; ++arm) {
        EXPECT_TRUE(same_bits(exact_phase_step(path.increment_radians, figure.rate[arm], before.phase[arm]),
                              stepped.phase[arm]))
            << degrees << " degrees, arm " << arm << ", point " << point;
      }
    }
  }
}

struct StepCase {
  double increment, rate, phase;
  std::string name;
};

std::vector<StepCase> step_cases() {
  const double u1 = 0x1p-52;  // the unit in the last place of [1, 2)
  std::vector<StepCase> cases = {
      {1.5 * u1, 1, 1.0, "a tie from an even phase"},
      {1.5 * u1, 1, 1.0 + u1, "a tie from an odd phase"},
      {0.5 * u1, 1, 1.0 + u1, "a half-unit tie: one step, then a fixed point"},
      {0.49 * u1, 1, 1.5, "below half a unit: a fixed point"},
      {-1.5 * u1, 1, 1.75 + u1, "a tie downwards"},
      {1e-20, 1, 2.0, "a fixed point on a binade's edge"},
      {1e-5, 1, 1e-3 + 3e-19, "up through the binades from small"},
      {-1e-5, 1, 1e-3 + 3e-19, "down through zero"},
      {-1e-5, 1, 0.0, "down from zero"},
      {1e-312, 1, 1e-310, "subnormal phases"},
      {1e3, 1, 1e18, "huge phase, step below half a unit"},
      {1e5, 1, 1e18, "huge phase"},
      {1e17, 1, 9e18, "past 2^63"},
      {1, 1, std::numeric_limits<double>::infinity(), "infinity"},
      {1, 1, std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {0, 0.5, 1.0, "increment 0"},
  };
  const double rates[] = {0.5, 3.123, 10.23};
  for (const double degrees : {1.0, 0.001, 721.0, 3600.1, -12.5, 1e12}) {
    for (const double rate : rates) {
      std::ostringstream name;
      name << degrees << " degrees at rate " << rate;
      cases.push_back({degrees_to_radians(degrees), rate, rate == 0.5 ? 1.0 : rate == 10.23 ? 2.0 : 0.0, name.str()});
    }
  }
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> exponent(-15, 3), phase_exponent(-5, 12), unit(0, 1);
  for (int i = 0; i < 24; ++i) {
    const double increment = (unit(random) < 0.5 ? -1 : 1) * std::pow(10.0, exponent(random));
    const double phase = (unit(random) < 0.3 ? -1 : 1) * std::pow(10.0, phase_exponent(random));
    cases.push_back({increment, rates[i % 3], phase, "random " + std::to_string(i)});
  }
  return cases;
}

TEST(PhaseSteps, BlocksAndJumpsAreTheStepsOneByOne) {
  const std::uint64_t steps = scaled_count(100'000);
  std::mt19937_64 random(7);
  for (const StepCase& c : step_cases()) {
    SCOPED_TRACE(c.name);
    PhaseSteps blocks(c.increment, c.rate, c.phase), jumps(c.increment, c.rate, c.phase);
    double phase = c.phase;
    std::vector<double> block;
    std::uint64_t taken = 0;
    while (taken < steps) {
      const std::uint64_t size = std::min<std::uint64_t>(1 + random() % 700, steps - taken);
      block.assign(size, 0);
      blocks.advance(size, block.data());
      jumps.advance(size);
      for (std::uint64_t i = 0; i < size; ++i) {
        phase = exact_phase_step(c.increment, c.rate, phase);
        ASSERT_TRUE(same_bits(block[i], phase)) << "step " << taken + i + 1 << ": " << block[i] << " against " << phase;
      }
      taken += size;
      ASSERT_TRUE(same_bits(jumps.phase(), phase)) << "after a jump to step " << taken;
      ASSERT_TRUE(same_bits(blocks.phase(), phase)) << "after a block to step " << taken;
    }
  }
}

// A thread starting at point 10^12 of a run gets there in a few hundred
// steps of today's code, not in 10^12.
TEST(PhaseSteps, ALongJumpTakesFewStepsOneAtATime) {
  for (const double degrees : {1.0, -1.0, 0.001, 3600.1}) {
    PhaseSteps steps(degrees_to_radians(degrees), 10.23, 2.0);
    steps.advance(std::uint64_t{1} << 40);
    EXPECT_LT(steps.exact_steps(), 1000u) << degrees << " degrees";
    // Continued one at a time, the jump's end is a phase of the run.
    const double next = exact_phase_step(degrees_to_radians(degrees), 10.23, steps.phase());
    steps.advance(1);
    EXPECT_TRUE(same_bits(steps.phase(), next));
  }
}

}  // namespace
}  // namespace orbitweave
