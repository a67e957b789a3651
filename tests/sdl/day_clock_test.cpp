#include "platform/sdl/day_clock.h"

#include <gtest/gtest.h>

namespace orbitweave {
namespace {

constexpr std::int64_t second = 1'000'000;

TEST(DayClock, TicksOfTheDay) {
  struct Case {
    std::int64_t at;
    std::uint32_t tick;
  };
  // A tick is 65536 / 1193180 s = 54925.4 us.
  const Case cases[] = {
      {0, 0},
      {54925, 0},
      {54926, 1},
      {second, 18},
      {3600 * second, 65543},
      {43200 * second, 786520},
      {86399 * second + 942'900, 1573038},
      {86399 * second + 997'000, 1573039},
      {86399 * second + 998'000, 0},  // the count reaches 1573040 2.1 ms before midnight: 0 again
      {86400 * second, 0},            // a leap second still counts as tick 0
  };
  for (const Case& c : cases) EXPECT_EQ(tick_of_day(c.at), c.tick) << c.at << " us";
}

TEST(DayClock, TimeToTheNextTick) {
  EXPECT_EQ(microseconds_to_next_tick(0), 54926);
  EXPECT_EQ(microseconds_to_next_tick(54925), 1);
  EXPECT_EQ(microseconds_to_next_tick(54926), 109851 - 54926);
  EXPECT_EQ(microseconds_to_next_tick(86399 * second + 990'000), 7'855);
  // The tick that wraps to 0 is looked at again at midnight.
  EXPECT_EQ(microseconds_to_next_tick(86399 * second + 999'000), 1'000);
  // Waiting that long always lands in the next tick.
  for (std::int64_t at = 0; at < 3 * second; at += 7919) {
    const std::uint32_t tick = tick_of_day(at);
    const std::int64_t wait = microseconds_to_next_tick(at);
    ASSERT_EQ(tick_of_day(at + wait), tick + 1) << at;
    ASSERT_EQ(tick_of_day(at + wait - 1), tick) << at;
  }
}

TEST(DayClock, LocalTimeIsWithinTheDay) {
  const std::int64_t now = local_microseconds_since_midnight();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86401 * second);
}

}  // namespace
}  // namespace orbitweave
