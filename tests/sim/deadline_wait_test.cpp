// The simulated machine's steady clock and its deadline waits: virtual time
// in nanoseconds, rounded down, and a wait that ends in the first period
// that reaches the deadline, or earlier on another condition.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "platform/sim/sim_platform.h"

namespace orbitweave {
namespace {

struct DeadlineCase {
  std::uint64_t deadline_ns;
  std::uint64_t wakes_at;  // the first period whose reading reaches it
};

void PrintTo(const DeadlineCase& c, std::ostream* os) { *os << "deadline " << c.deadline_ns << " ns"; }

class DeadlineWait : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(DeadlineWait, EndsInTheFirstPeriodThatReachesTheDeadline) {
  const auto [deadline_ns, wakes_at] = GetParam();
  SimPlatform sim;
  sim.wait_until(wake_on_key_queued | wake_on_deadline, 0, deadline_ns);
  EXPECT_EQ(sim.now(), wakes_at);
  EXPECT_GE(sim.steady_ns(), deadline_ns);
  EXPECT_EQ(sim.waits(), 1u);
  EXPECT_EQ(sim.deadline_waits(), 1u);
}

// A period is 838.095... ns. Beyond about 4.3 hours of virtual time the
// products of the conversion no longer fit 64 bits.
INSTANTIATE_TEST_SUITE_P(Table, DeadlineWait,
                         ::testing::Values(DeadlineCase{1, 1}, DeadlineCase{838, 1}, DeadlineCase{839, 2},
                                           DeadlineCase{1'000'000'000, 1'193'182},
                                           DeadlineCase{1'000'000'001, 1'193'183},
                                           DeadlineCase{1'000'000'000'000'000'000, 1'193'182'000'000'000}));

TEST(SteadyClock, ReadsVirtualTimeRoundedDown) {
  SimPlatform sim;
  EXPECT_EQ(sim.steady_ns(), 0u);
  sim.key_waiting();  // one poll: 12 periods, 10057.14... ns
  EXPECT_EQ(sim.steady_ns(), 10057u);
  // Far on, the reading is still exact: a whole number of seconds.
  sim.wait_until(wake_on_deadline, 0, 5'000'000'000'000'000'000u);
  EXPECT_EQ(sim.now(), 5'965'910'000'000'000u);
  EXPECT_EQ(sim.steady_ns(), 5'000'000'000'000'000'000u);
}

TEST(DeadlineWait, AReachedDeadlineReturnsAtOnceAndStillCounts) {
  SimPlatform sim;
  sim.wait_until(wake_on_deadline, 0, 5000);
  const std::uint64_t then = sim.now();
  sim.wait_until(wake_on_deadline, 0, 5000);
  sim.wait_until(wake_on_deadline, 0, 0);
  EXPECT_EQ(sim.now(), then);
  EXPECT_EQ(sim.waits(), 3u);
}

TEST(DeadlineWait, AnEarlierKeyOrTickEndsIt) {
  SimPlatform key_first;
  key_first.press_key_at(1000, {'a', 30});
  key_first.wait_until(wake_on_key_queued | wake_on_deadline, 0, 1'000'000'000);
  EXPECT_EQ(key_first.now(), 1000u);

  SimPlatform tick_first;
  tick_first.wait_until(wake_on_tick | wake_on_deadline, tick_first.tick_count(), 1'000'000'000);
  EXPECT_EQ(tick_first.now(), periods_per_tick);

  // Without its flag the deadline means nothing.
  SimPlatform untimed;
  untimed.press_key_at(SimPlatform::seconds(2), {'a', 30});
  untimed.wait_until(wake_on_key_queued, 0, 1'000'000'000);
  EXPECT_EQ(untimed.now(), SimPlatform::seconds(2));
  EXPECT_EQ(untimed.deadline_waits(), 0u);
}

TEST(DeadlineWait, BeyondTheTimeLimitTheSimulationIsIdle) {
  SimOptions options;
  options.time_limit = SimPlatform::seconds(1);
  SimPlatform sim(options);
  EXPECT_THROW(sim.wait_until(wake_on_deadline, 0, 2'000'000'000), SimulationIdle);
  EXPECT_THROW(sim.wait_until(wake_on_deadline, 0, UINT64_MAX), SimulationIdle);
}

TEST(RefreshRate, IsSixtyUnlessTheOptionsSayOtherwise) {
  EXPECT_EQ(SimPlatform().refresh_hz(), 60);
  SimOptions options;
  options.refresh_hz = 144;
  EXPECT_EQ(SimPlatform(options).refresh_hz(), 144);
}

}  // namespace
}  // namespace orbitweave
