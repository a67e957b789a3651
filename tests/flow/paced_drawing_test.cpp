// Paced drawing runs on the simulated machine, where the pacing happens in
// virtual time: how many points stand by each time, how often the program
// wakes, how fast a key ends the run, and what the screen then shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "figure/drawing_run.h"
#include "flow/paced_drawing.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {
namespace {

constexpr std::uint64_t second_ns = 1'000'000'000;
constexpr std::uint64_t refresh_periods = reference_clock_hz / 60;  // one refresh at 60 Hz, rounded down

// What a drawing run stands on, with the first point plotted at virtual time 0.
struct Machine {
  explicit Machine(SimOptions options = {}, bool link = false)
      : sim(options), surface(sim), keyboard(sim), path(surface, english_parameter_text()) {
    surface.set_screen_mode();
    path.start_path(degrees_to_radians(1), link);
  }

  bool same_screen(const Machine& other) const {
    return std::equal(sim.pixels(), sim.pixels() + screen_width * screen_height, other.sim.pixels());
  }

  SimPlatform sim;
  Surface surface;
  Keyboard keyboard;
  DrawingRun path;
};

// A paced run stopped by a key pressed at `key_time` (periods).
struct StoppedRun {
  StoppedRun(std::uint32_t points_per_second, std::uint64_t key_time, SimOptions options = {}, bool link = false)
      : machine(options, link) {
    machine.sim.press_key_at(key_time, {'x', 45});
    stop = draw_paced(machine.sim, machine.keyboard, machine.path, points_per_second);
  }

  Machine machine;
  PacedStop stop;
};

struct LongRunCase {
  double key_seconds;
};

void PrintTo(const LongRunCase& c, std::ostream* os) { *os << "key at " << c.key_seconds << " s"; }

class PacedLongRun : public ::testing::TestWithParam<LongRunCase> {};

TEST_P(PacedLongRun, PointsFollowTheRateWithoutDriftAndWakeOncePerRefresh) {
  constexpr std::uint32_t rate = 2000;
  constexpr std::uint64_t cap = 34;  // ceil(2000 / 60)
  const std::uint64_t key_time = SimPlatform::seconds(GetParam().key_seconds);
  StoppedRun run(rate, key_time);
  const SimPlatform& sim = run.machine.sim;
  EXPECT_EQ(run.stop.key_text, "x");

  // Never ahead of N t + 1 points, never behind it by more than one batch.
  const std::uint64_t key_ns = key_time * second_ns / reference_clock_hz;
  const std::uint64_t due_scaled = rate * key_ns + second_ns;
  EXPECT_LE(run.stop.points * second_ns, due_scaled) << run.stop.points << " points";
  EXPECT_GE((run.stop.points + cap) * second_ns, due_scaled) << run.stop.points << " points";

  // One wake-up a refresh, not one a point: no spinning.
  const double refreshes = GetParam().key_seconds * 60;
  EXPECT_GE(static_cast<double>(sim.waits()), refreshes - 1);
  EXPECT_LE(static_cast<double>(sim.waits()), refreshes + 1);
  EXPECT_EQ(sim.waits(), sim.deadline_waits());
  EXPECT_LE(sim.now() - key_time, refresh_periods);
}

// Keys in the middle of a refresh, from a quarter second to a minute.
INSTANTIATE_TEST_SUITE_P(Table, PacedLongRun,
                         ::testing::Values(LongRunCase{0.2583}, LongRunCase{1.0083}, LongRunCase{10.0083},
                                           LongRunCase{60.0083}));

TEST(PacedRun, BelowTheRefreshRateEachPointGetsItsOwnWakeUp) {
  struct SlowCase {
    std::uint32_t rate;
    std::uint64_t points;  // by 10.5 s: floor(rate * 10.5) + 1
  };
  for (const SlowCase c : {SlowCase{1, 11}, SlowCase{7, 74}}) {
    const std::uint64_t key_time = SimPlatform::seconds(10.5);
    StoppedRun run(c.rate, key_time);
    EXPECT_EQ(run.stop.points, c.points) << c.rate << " points a second";
    // A wake-up for each point after the first, and the one the key ends.
    EXPECT_EQ(run.machine.sim.waits(), c.points) << c.rate << " points a second";
    EXPECT_LE(run.machine.sim.now() - key_time, SimOptions{}.poll_cost_periods) << c.rate << " points a second";
  }
}

TEST(PacedRun, AHugeRateComesInOneRefreshsShareAtATime) {
  // A machine that plots in no time: each refresh brings 1e8 / 60 points,
  // 1666666 or 1666667, and then it sleeps.
  SimOptions instant;
  instant.poll_cost_periods = 0;
  StoppedRun run(100'000'000, SimPlatform::seconds(0.045), instant);
  EXPECT_EQ(run.stop.points, 1 + 1'666'666 + 1'666'667u);
  EXPECT_EQ(run.machine.sim.waits(), 3u) << "two refreshes, then the key";
}

struct KeyCase {
  std::uint32_t rate;
  bool link;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.rate << " points/s" << (c.link ? ", linked" : ""); }

class PacedKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PacedKey, EndsTheRunAtOnceShowingExactlyTheFirstPoints) {
  const auto [rate, link] = GetParam();
  const std::uint64_t key_time = SimPlatform::seconds(1.3);
  StoppedRun run(rate, key_time, {}, link);
  EXPECT_EQ(run.stop.key_text, "x");
  // Asleep or in the middle of a batch, the next poll finds the key.
  EXPECT_LE(run.machine.sim.now() - key_time, SimOptions{}.poll_cost_periods);
  EXPECT_FALSE(run.machine.sim.key_waiting()) << "the key was taken";

  Machine flat_out({}, link);
  for (std::uint64_t point = 1; point < run.stop.points; ++point) flat_out.path.step_path();
  EXPECT_TRUE(run.machine.same_screen(flat_out)) << "not the first " << run.stop.points << " points";
  EXPECT_GE(run.stop.points, 2u);
}

// 1e6 points a second is more than the simulated machine plots: a batch
// takes longer than a refresh, and the key falls inside one.
INSTANTIATE_TEST_SUITE_P(Table, PacedKey,
                         ::testing::Values(KeyCase{2000, false}, KeyCase{2000, true}, KeyCase{7, false},
                                           KeyCase{1'000'000, true}));

}  // namespace
}  // namespace orbitweave
