// Split drawing: the same screen for every number of jobs, frame by frame;
// a stop that ends the drawing, and a run's error, as with one job.
#include "tools/split_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/fatal_error_check.h"
#include "tests/support/test_scale.h"

namespace orbitweave {
namespace {

using Screen = std::vector<std::uint8_t>;

// Advances SplitDrawing on simulated screens and holds what several threads draw against what one
// thread draws. Each drawing has a SimPlatform of its own and is taken by draw_to through rising
// targets. The callback hears the points drawn so far and ends the drawing by returning false,
// which draw_to then returns too. Screens are copied into vectors, so that an earlier one outlives
// the next draw_to.
Screen screen_of(const SimPlatform& sim) { return {sim.pixels(), sim.pixels() + screen_width * screen_height}; }

bool always(std::uint64_t) { return true; }

// The screens after each of `targets`, drawn with `jobs` threads.
std::vector<Screen> frames(const HeadlessRun& run, unsigned jobs, const std::vector<std::uint64_t>& targets) {
  SimPlatform sim;
  SplitDrawing drawing(sim, run, jobs);
  std::vector<Screen> screens;
  for (const std::uint64_t target : targets) {
    EXPECT_TRUE(drawing.draw_to(target, always));
    // At least 1, because a scaled-down n can make n / 3 zero, and even then one point counts as
    // drawn.
    EXPECT_EQ(drawing.points_drawn(), std::max<std::uint64_t>(target, 1));
    screens.push_back(screen_of(sim));
  }
  return screens;
}

TEST(SplitDrawing, EveryNumberOfJobsDrawsTheSameScreens) {
  const std::uint64_t n = scaled_count(400'000);
  std::vector<std::uint64_t> targets = {1, 2, 300, 16384, 16385, n / 3, n / 2 + 7, n};
  // With n = 400,000 the list is in order already, but below n = 49155 the value n / 3 falls under
  // 16385, and the targets must not go backwards.
  std::sort(targets.begin(), targets.end());  // a smaller build scales n down
  const HeadlessRun runs[] = {
      {.increment_degrees = 1},
      {.increment_degrees = 721, .link = true},
      {.increment_degrees = -12.5, .link = true, .parameters = &dutch_parameter_text()},
      {.increment_degrees = 3600.1},
      {.increment_degrees = 1e12},
  };
  for (const HeadlessRun& run : runs) {
    const std::vector<Screen> one = frames(run, 1, targets);
    // Sixteen jobs also cover more threads than points, at the targets 1 and 2.
    for (const unsigned jobs : {2u, 3u, 4u, 16u}) {
      const std::vector<Screen> many = frames(run, jobs, targets);
      for (std::size_t f = 0; f < targets.size(); ++f) {
        EXPECT_TRUE(many[f] == one[f]) << run.increment_degrees << (run.link ? " linked" : " dots") << ", " << jobs
                                       << " jobs, after " << targets[f] << " points";
      }
    }
  }
}

TEST(SplitDrawing, KeepGoingHearsOfProgressAndCanStopIt) {
  for (const unsigned jobs : {1u, 4u}) {
    SimPlatform sim;
    SplitDrawing drawing(sim, {.increment_degrees = 1}, jobs);
    std::vector<std::uint64_t> heard;
    EXPECT_TRUE(drawing.draw_to(200'000, [&heard](std::uint64_t drawn) {
      heard.push_back(drawn);
      return true;
    }));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 200'000u) << jobs << " jobs";
    for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_LE(heard[i - 1], heard[i]);

    int calls = 0;
    // The same drawing is taken further; the callback agrees once and refuses at its second call.
    EXPECT_FALSE(drawing.draw_to(100'000'000, [&calls](std::uint64_t) { return ++calls < 2; })) << jobs << " jobs";
    EXPECT_LT(drawing.points_drawn(), 100'000'000u);
  }
}

// 10^15 degrees a step takes the third arm's phase past 2^63 at point 51652.
TEST(SplitDrawing, ARunsErrorComesOutAsWithOneJob) {
  for (const unsigned jobs : {1u, 4u, 16u}) {
    SimPlatform sim;
    SplitDrawing drawing(sim, {.increment_degrees = 1e15}, jobs);
    // 50,000 lies short of point 51652 and 400,000 beyond it, so the first call succeeds and the
    // second must raise the error out of draw_to itself, whichever thread met it.
    EXPECT_TRUE(drawing.draw_to(50'000, always)) << jobs << " jobs";
    EXPECT_TRUE(stops_with(error_illegal_request, [&] { drawing.draw_to(400'000, always); })) << jobs << " jobs";
  }
}

// The largest counts the option takes: the chunks' arithmetic must not wrap.
TEST(SplitDrawing, TheLargestPointCountsDrawOnEveryNumberOfJobs) {
  // The literal is UINT64_MAX - 16381. Adding 16383 to UINT64_MAX - 16383 just fits, while
  // UINT64_MAX - 16382 would wrap to 0 and the literal to 1, so the values stand on both sides of
  // that edge.
  for (const std::uint64_t points : {UINT64_MAX, UINT64_MAX - 16383, UINT64_MAX - 16382, 18446744073709535234u}) {
    for (const unsigned jobs : {1u, 2u, 7u, 64u}) {
      SimPlatform sim;
      SplitDrawing drawing(sim, {.increment_degrees = 1}, jobs);
      int looks = 0;
      // A target this large is out of reach in practice, so the callback ends the drawing at its
      // third call.
      EXPECT_FALSE(drawing.draw_to(points, [&looks](std::uint64_t) { return ++looks < 3; }))
          << points << " points, " << jobs << " jobs";
      EXPECT_EQ(looks, 3);
    }
  }
}

}  // namespace
}  // namespace orbitweave
