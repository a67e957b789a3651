// The pacer on an integer clock: an infinitely fast machine that wakes at
// every deadline shows the schedule itself; a late one shows the catching up.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "flow/point_pacer.h"

namespace orbitweave {
namespace {

constexpr std::uint64_t second_ns = 1'000'000'000;

struct Take {
  std::uint64_t time_ns;
  std::uint64_t batch;
  std::uint64_t taken;  // after the batch
};

// Wakes at every deadline up to `until_ns` and takes what is due.
std::vector<Take> run_on_time(PointPacer& pacer, std::uint64_t until_ns) {
  std::vector<Take> takes;
  for (std::uint64_t t = pacer.next_deadline_ns(); t <= until_ns; t = pacer.next_deadline_ns()) {
    const std::uint64_t batch = pacer.take_batch(t);
    takes.push_back({t, batch, pacer.points_taken()});
  }
  return takes;
}

struct RateCase {
  std::uint32_t points_per_second;
  int refresh_hz;
  std::uint64_t cap;
  std::uint64_t second_point_ns;  // after the start
};

void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.points_per_second << " points/s at " << c.refresh_hz << " Hz";
}

class PacedSchedule : public ::testing::TestWithParam<RateCase> {};

TEST_P(PacedSchedule, KeepsTheRateExactlyInBatchesOfAtMostOneRefreshsShare) {
  const RateCase c = GetParam();
  const std::uint64_t start = 123'456'789;
  PointPacer pacer(c.points_per_second, c.refresh_hz, start);
  EXPECT_EQ(pacer.batch_cap(), c.cap);
  EXPECT_EQ(pacer.take_batch(start), 0u) << "the first point is plotted at the start";
  EXPECT_EQ(pacer.next_deadline_ns(), start + c.second_point_ns);

  const std::vector<Take> takes = run_on_time(pacer, start + 60 * second_ns);
  const std::uint64_t n = c.points_per_second;
  std::uint64_t last_time = start;
  for (const Take& take : takes) {
    ASSERT_GT(take.time_ns, last_time);
    last_time = take.time_ns;
    // Never a wake-up for nothing, never more than one refresh's share.
    ASSERT_GE(take.batch, 1u) << "at " << take.time_ns - start << " ns";
    ASSERT_LE(take.batch, c.cap) << "at " << take.time_ns - start << " ns";
    // Never ahead of the rate, never behind by more than one batch.
    const std::uint64_t due_scaled = n * (take.time_ns - start) + second_ns;  // (N t + 1) * 1e9
    ASSERT_LE(take.taken * second_ns, due_scaled) << "at " << take.time_ns - start << " ns";
    ASSERT_GE((take.taken + c.cap) * second_ns, due_scaled) << "at " << take.time_ns - start << " ns";
  }
  // No drift: a minute is exactly 60 N points after the first.
  ASSERT_FALSE(takes.empty());
  EXPECT_EQ(takes.back().time_ns, start + 60 * second_ns);
  EXPECT_EQ(pacer.points_taken(), 60 * n + 1);
}

// The second point falls due in the first frame whose share reaches it:
// frame ceil(refresh / N), at ceil(frame * 1e9 / refresh) ns.
INSTANTIATE_TEST_SUITE_P(Table, PacedSchedule,
                         ::testing::Values(RateCase{2000, 60, 34, 16'666'667}, RateCase{1, 60, 1, second_ns},
                                           RateCase{7, 60, 1, 150'000'000}, RateCase{60, 60, 1, 16'666'667},
                                           RateCase{59, 60, 1, 33'333'334}, RateCase{61, 60, 2, 16'666'667},
                                           RateCase{3000, 144, 21, 6'944'445}, RateCase{1000, 75, 14, 13'333'334},
                                           RateCase{100'000'000, 60, 1'666'667, 16'666'667},
                                           RateCase{100, 1, 100, second_ns},
                                           RateCase{5, 0, 1, 200'000'000},  // an unknown rate: 60 Hz
                                           RateCase{100'000, 5000, 100, 1'000'000}));  // beyond displays: 1000 Hz

TEST(PacerLate, AMissedFrameIsCaughtUpOneBatchAtATime) {
  PointPacer pacer(2000, 60, 0);
  run_on_time(pacer, second_ns);
  ASSERT_EQ(pacer.points_taken(), 2001u);
  // Asleep through one frame: two frames' points are due, one batch is taken.
  const std::uint64_t late = pacer.next_deadline_ns() + second_ns / 60 + 1;
  EXPECT_EQ(pacer.take_batch(late), 34u);
  EXPECT_EQ(pacer.take_batch(late), 0u) << "one batch a frame";
  for (const Take& take : run_on_time(pacer, 3 * second_ns)) ASSERT_LE(take.batch, 34u);
  // The arrears were one batch, kept and made up where frames have room.
  EXPECT_EQ(pacer.points_taken(), 6001u);
}

TEST(PacerLate, AfterAStallItResumesAtTheRateWithoutABurst) {
  struct StallCase {
    std::uint32_t points_per_second;
    std::uint64_t stall_ns;
  };
  // A century: nanoseconds times the refresh rate no longer fit 64 bits, nor
  // at 1e8 points a second does N times the frame.
  for (const StallCase c : {StallCase{2000, 10 * second_ns}, StallCase{100'000'000, std::uint64_t{100} * 31'557'600 * second_ns}}) {
    PointPacer pacer(c.points_per_second, 60, 0);
    const std::uint64_t cap = pacer.batch_cap();
    run_on_time(pacer, second_ns);
    const std::uint64_t before = pacer.points_taken();
    const std::uint64_t woken = second_ns + c.stall_ns;
    EXPECT_EQ(pacer.take_batch(woken), cap) << c.points_per_second;
    // The next second, a whole number of frames on, brings N points more.
    const std::uint64_t resumed = pacer.points_taken();
    for (const Take& take : run_on_time(pacer, woken + second_ns)) ASSERT_LE(take.batch, cap) << c.points_per_second;
    EXPECT_EQ(resumed, before + cap) << c.points_per_second;
    EXPECT_LE(pacer.points_taken() - resumed, c.points_per_second + cap) << c.points_per_second;
    EXPECT_GE(pacer.points_taken() - resumed + cap, c.points_per_second) << c.points_per_second;
  }
}

}  // namespace
}  // namespace orbitweave
