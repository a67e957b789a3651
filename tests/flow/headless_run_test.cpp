// The headless run: the program's screen after a chosen number of points,
// and frames taken on the way that match whole runs of their length.
#include "flow/headless_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "tests/support/screen_cells.h"

namespace orbitweave {
namespace {

// Copies the pixels, one byte each and row by row, so the result keeps this moment's screen even
// if the simulation draws on.
std::vector<std::uint8_t> screen_of(const SimPlatform& sim) {
  return {sim.pixels(), sim.pixels() + screen_width * screen_height};
}

// Takes the run by value so its point count can be overwritten, and draws on a fresh machine so no
// earlier pixels mix in.
std::vector<std::uint8_t> whole_run(HeadlessRun run, std::uint64_t points) {
  SimPlatform sim;
  run.points = points;
  draw_headless_run(sim, run);
  return screen_of(sim);
}

// Walks by the size of a, so b must be at least as long; screens from screen_of all have the same
// size.
int differing_pixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

TEST(HeadlessDrawing, FramesOnTheWayAreTheScreensOfWholeRuns) {
  for (const HeadlessRun run : {HeadlessRun{.increment_degrees = 1}, HeadlessRun{.increment_degrees = 721, .link = true},
                                HeadlessRun{.increment_degrees = -12.5, .link = true,
                                            .parameters = &dutch_parameter_text()}}) {
    SCOPED_TRACE(::testing::Message() << run.increment_degrees << (run.link ? " degrees linked" : " degrees"));
    SimPlatform sim;
    HeadlessDrawing drawing(sim, run);
    EXPECT_EQ(drawing.points_drawn(), 1u) << "the first point comes with the star";
    EXPECT_EQ(differing_pixels(screen_of(sim), whole_run(run, 1)), 0);
    // The counts must rise, because each draw_to continues the same drawing: from 1 point to 2,
    // then to 500, then to 3000.
    for (const std::uint64_t frame : {2u, 500u, 3000u}) {
      drawing.draw_to(frame);
      EXPECT_EQ(drawing.points_drawn(), frame);
      EXPECT_EQ(differing_pixels(screen_of(sim), whole_run(run, frame)), 0) << "after " << frame << " points";
    }
    // A target below the points already drawn adds nothing and erases nothing, so the count stays
    // at 3000.
    drawing.draw_to(10);
    EXPECT_EQ(drawing.points_drawn(), 3000u) << "no way back";
  }
}

TEST(HeadlessDrawing, ShowsTheEchoTheStarAndTheFirstPoint) {
  SimPlatform sim;
  draw_headless_run(sim, {.increment_degrees = 1, .link = true, .points = 1});
  EXPECT_EQ(row_text(sim.pixels(), 1).substr(0, 4), " 1  ");
  EXPECT_EQ(read_cell(sim.pixels(), 1, 2).colour, 3);
  const std::uint8_t* pixels = sim.pixels();
  EXPECT_EQ(pixels[236 * screen_width + 320], 14) << "the star";
  EXPECT_EQ(pixels[363 * screen_width + 463], 3) << "the first point of 1 degree, a dot in colour 3";
  // Text rows are 16 pixels high, so starting at pixel row 32 skips the first two and keeps the
  // echo out of the count.
  const auto set = std::count_if(pixels + 2 * 16 * screen_width, pixels + screen_width * screen_height,
                                 [](std::uint8_t c) { return c != 0; });
  EXPECT_EQ(set, 24 + 1) << "below the echo only the star and one point";
}

}  // namespace
}  // namespace orbitweave
