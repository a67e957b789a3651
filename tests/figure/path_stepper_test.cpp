// The path of the third arm on the simulated screen: the worked example of
// an increment of 1 degree, the star, repeatable runs and the phase limit.
#include "figure/path_stepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "figure/drawing_run.h"
#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/fatal_error_check.h"

namespace orbitweave {
namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Runs the drawing code on a simulated screen and compares phases, coordinates, pixels and the
// last point with values known beforehand or with a second screen drawn directly. A run needs the
// screen mode set, then the star, then start_path, which advances the arms and draws the first
// point, then step_path for each further point. The arms' phases live in the run, while the
// current colour and last point live in the surface, so the tests look at both.
double radians(double degrees) { return degrees_to_radians(degrees); }

// Colour 0 counts as unset, and a negative colour accepts any other. The buffer is row by row, so
// index 363 * screen_width + 463 becomes {463, 363}.
PixelSet set_pixels(const std::uint8_t* pixels, int colour = -1) {
  PixelSet result;
  for (int i = 0; i < screen_width * screen_height; ++i) {
    if (pixels[i] != 0 && (colour < 0 || pixels[i] == colour)) result.insert({i % screen_width, i / screen_width});
  }
  return result;
}

// A simulated screen with one drawing run, set up as the driver sets it up:
// cleared, colour 3, the star.
struct RunOnScreen {
  RunOnScreen() {
    surface.set_screen_mode();
    begin();
  }
  // Also called between two runs on the same objects. It leaves the arms' phases alone, so putting
  // them back is up to start_path.
  void begin() {
    surface.clear_screen();
    surface.set_colour(3);
    run.draw_star();
  }
  // start_path draws point 1 itself, so the loop begins at 1: 3000 points are one start and 2999
  // steps.
  void draw(double degrees, bool link, int points) {
    run.start_path(radians(degrees), link);
    for (int i = 1; i < points; ++i) run.step_path();
  }
  std::vector<std::uint8_t> screen() const { return {sim.pixels(), sim.pixels() + screen_width * screen_height}; }

  // The order of these members matters: surface is built on sim and run on surface, and members
  // are initialised in the order of declaration.
  SimPlatform sim;
  Surface surface{sim};
  DrawingRun run{surface, english_parameter_text()};
};

// Drawn straight through the surface, without DrawingRun, so that the star test compares two
// separate ways to the same ring.
const PixelSet star_ring = [] {
  SimPlatform sim;
  Surface surface(sim);
  surface.set_screen_mode();
  surface.draw_circle(320, 240, 4, 14);
  return set_pixels(sim.pixels());
}();

TEST(PathStepper, StarIsTheRadius4RingInYellow) {
  RunOnScreen screen;
  EXPECT_EQ(star_ring.size(), 24u);
  EXPECT_EQ(set_pixels(screen.sim.pixels(), 14), star_ring);
  // The total equals the yellow count, so no pixel of another colour is on the screen.
  EXPECT_EQ(set_pixels(screen.sim.pixels()).size(), 24u);
  EXPECT_EQ(screen.sim.pixels()[240 * screen_width + 320], 0);
  EXPECT_EQ(screen.surface.state().last_point.x, 320);
  EXPECT_EQ(screen.surface.state().last_point.y, 240);
}

struct ExamplePoint {
  double phase1, phase2, phase3, x, y;
  Pixel pixel;
};

// Phases start at 1, 0 and 2 and grow by rate x increment: arm 3 goes from 2 to 2 + 10.23 x
// 0.0174532925 = 2.1785471825. Pixels are the nearest integers, so x 451.498917 gives 451.
const ExamplePoint worked_example[] = {
    {1.0087266463, 0.0545066325, 2.1785471825, 463.134366, 363.292435, {463, 363}},
    {1.0174532925, 0.1090132651, 2.3570943650, 459.043519, 366.447638, {459, 366}},
    {1.0261799388, 0.1635198976, 2.5356415474, 455.139579, 369.106090, {455, 369}},
    {1.0349065850, 0.2180265302, 2.7141887299, 451.498917, 371.342227, {451, 371}},
};

TEST(PathStepper, WorkedExampleOfOneDegreeInBothModes) {
  EXPECT_EQ(radians(1), 0.017453292519943295);
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link mode" : "dot mode");
    RunOnScreen screen;
    // The expected screen: the star, the first point in the current colour,
    // then dots in 11 or lines in 3 from point to point.
    SimPlatform expected_sim;
    Surface expected(expected_sim);
    expected.set_screen_mode();
    expected.draw_circle(320, 240, 4, 14);

    for (int point = 0; point < 4; ++point) {
      if (point == 0) {
        screen.run.start_path(radians(1), link);
      } else {
        screen.run.step_path();
      }
      const ExamplePoint& e = worked_example[point];
      SCOPED_TRACE("point " + std::to_string(point + 1));
      // The table's phases are rounded to ten decimals, an error of up to 5e-11, and its x and y
      // to six, up to 5e-7; the tolerances lie just above that.
      EXPECT_NEAR(screen.run.figure().phase[1], e.phase1, 6e-11);
      EXPECT_NEAR(screen.run.figure().phase[2], e.phase2, 6e-11);
      EXPECT_NEAR(screen.run.figure().phase[3], e.phase3, 6e-11);
      EXPECT_NEAR(screen.run.path().x, e.x, 6e-7);
      EXPECT_NEAR(screen.run.path().y, e.y, 6e-7);
      EXPECT_EQ(screen.surface.state().last_point.x, e.pixel.first);
      EXPECT_EQ(screen.surface.state().last_point.y, e.pixel.second);

      if (point == 0) {
        expected.plot_point(e.pixel.first, e.pixel.second, 3);
      } else if (link) {
        // The line starts at the expected surface's own last point, so this screen must receive
        // each point in the same order as the run.
        expected.line_to(e.pixel.first, e.pixel.second, 3);
      } else {
        expected.plot_point(e.pixel.first, e.pixel.second, 11);
      }
      EXPECT_EQ(set_pixels(screen.sim.pixels(), 3), set_pixels(expected_sim.pixels(), 3));
      EXPECT_EQ(set_pixels(screen.sim.pixels()), set_pixels(expected_sim.pixels()));
    }
    if (link) {
      // The line falls 3 rows over 4 columns, one pixel per column: at x 460 the exact y is
      // 365.25, giving 365, and at 462 it is 363.75, giving 364.
      const PixelSet first_line = {{459, 366}, {460, 365}, {461, 364}, {462, 364}, {463, 363}};
      for (const Pixel& p : first_line) EXPECT_EQ(screen.sim.pixels()[p.second * screen_width + p.first], 3);
    }
  }
}

// After the star the last point is the centre (320, 240), so a line here would leave a stroke from
// the centre to the first point.
TEST(PathStepper, FirstPointIsADotInTheCurrentColourEvenInLinkMode) {
  for (const bool link : {false, true}) {
    RunOnScreen screen;
    // Colour 9 differs from the 3 set by begin and the 11 of later dots, so neither can pass for
    // the current colour.
    screen.surface.set_colour(9);
    screen.run.start_path(radians(1), link);
    PixelSet expected = star_ring;
    expected.insert({463, 363});
    EXPECT_EQ(set_pixels(screen.sim.pixels()), expected) << (link ? "link mode" : "dot mode");
    EXPECT_EQ(screen.sim.pixels()[363 * screen_width + 463], 9);
  }
}

// Each run starts from the built-in phases and its own first point, whatever
// ran before: the same increment draws the same screen.
TEST(PathStepper, RunsWithTheSameIncrementDrawTheSameScreen) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link mode" : "dot mode");
    RunOnScreen fresh;
    fresh.draw(1, link, 3000);

    RunOnScreen again;
    // Leaves phases, last point and mode different from what the next run needs; anything carried
    // over would show in the comparison.
    again.draw(7, !link, 500);
    again.begin();
    again.draw(1, link, 3000);
    const std::vector<std::uint8_t> a = again.screen(), b = fresh.screen();
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0) << "pixels that differ from a fresh run";
    // Guards against two nearly empty screens passing as equal.
    EXPECT_GT(set_pixels(fresh.sim.pixels()).size(), 1000u);

    EXPECT_EQ(again.run.figure().phase, fresh.run.figure().phase);
  }
}

// From 2^63 the phase of an arm is beyond the trigonometric functions: the
// arms before it have already been advanced and nothing is plotted.
TEST(PathStepper, PhaseLimitStopsTheFirstPointWithError5) {
  struct Case {
    double degrees;
    int failing_arm;  // 0: the first point is drawn
  };
  // 2^63 is about 9.223e18. 5.1e19 degrees are 8.90e17 radians, times 10.23 gives 9.11e18, still
  // below; 5.2e19 gives 9.28e18 and stops arm 3. Arm 1, at rate 0.5, passes the limit only between
  // 1.05e21 and 1.1e21.
  const Case cases[] = {
      {5.1e19, 0}, {5.2e19, 3}, {1.05e21, 2}, {1.1e21, 1}, {-1.1e21, 1}, {std::numeric_limits<double>::quiet_NaN(), 1},
  };
  // Indexed by arm, so element 0 is a filler.
  const double initial[] = {0.0, 1.0, 0.0, 2.0};
  for (const Case& c : cases) {
    SCOPED_TRACE("increment " + std::to_string(c.degrees) + " degrees");
    RunOnScreen screen;
    if (c.failing_arm == 0) {
      EXPECT_NO_THROW(screen.run.start_path(radians(c.degrees), false));
      EXPECT_EQ(set_pixels(screen.sim.pixels()).size(), star_ring.size() + 1);
      continue;
    }
    EXPECT_TRUE(stops_with(error_illegal_request, [&] { screen.run.start_path(radians(c.degrees), false); }));
    // The starting phase of 1 or 0 is left out of the expected value because it is far smaller
    // than the tolerance at this size.
    for (int arm = 1; arm < c.failing_arm; ++arm) {
      EXPECT_NEAR(screen.run.figure().phase[arm], radians(c.degrees) * screen.run.figure().rate[arm],
                  std::abs(radians(c.degrees)) * 1e-15)
          << "arm " << arm;
    }
    // Written as a negated comparison so that NaN passes too; the phase that broke the limit is
    // stored before the stop.
    EXPECT_FALSE(std::abs(screen.run.figure().phase[c.failing_arm]) < 0x1p63);
    // Exact equality, since these arms must not have been touched at all.
    for (int arm = c.failing_arm + 1; arm <= 3; ++arm) EXPECT_EQ(screen.run.figure().phase[arm], initial[arm]) << "arm " << arm;
    EXPECT_EQ(set_pixels(screen.sim.pixels()), star_ring);
  }
}

}  // namespace
}  // namespace orbitweave
