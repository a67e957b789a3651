// Print coordinates on their own grid: the same on every path of the point
// engine, from the exact doubles wherever the fast ones could round the
// other way.
#include "tools/print_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figure/point_engine.h"
#include "flow/headless_run.h"
#include "platform/sim/sim_platform.h"
#include "tools/print_geometry.h"

namespace orbitweave {
namespace {

std::vector<double> print_points(double increment, std::uint64_t points) {
  SimPlatform sim;
  HeadlessDrawing drawing(sim, {.increment_degrees = increment});
  std::vector<double> xy;
  add_print_point(drawing.run(), xy);
  PrintPoints more(drawing.run());
  more.take(points - 1, xy);
  return xy;
}

TEST(PrintPoints, TheSameOnEveryPathOfTheEngine) {
  for (const double increment : {1.0, 137.5, 3600.1, 721.0, 0.1, 1e9 + 0.3}) {
    SCOPED_TRACE(increment);
    force_engine_path(EnginePath::exact);
    const std::vector<double> exact = print_points(increment, 30000);
    for (const EnginePath path : {EnginePath::avx2, EnginePath::avx512}) {
      if (!engine_path_available(path)) continue;
      force_engine_path(path);
      EXPECT_TRUE(print_points(increment, 30000) == exact) << engine_path_name(path);
    }
    force_engine_path(std::nullopt);
    for (const double coordinate : exact) {
      bool sure = false;
      EXPECT_EQ(on_print_grid(coordinate, sure), coordinate) << "on the grid";
    }
  }
}

TEST(PrintPoints, AFastValueNearAMiddleIsReplacedByTheExactOne) {
  SimPlatform sim;
  HeadlessDrawing drawing(sim, {.increment_degrees = 137.5});
  drawing.draw_to(500);
  const DrawingRun& run = drawing.run();
  std::vector<double> exact;
  add_print_point(run, exact);
  PathState again = run.path();
  again.increment_radians = 0;
  FigureParameters phases = run.figure();
  advance_arms(again, phases);
  bool sure = false;
  ASSERT_EQ(exact[0], on_print_grid(again.x, sure));

  // A value within the fast path's error of the exact one rounds the same,
  // whether the guard lets it decide (a little off) or not (on a middle).
  const double middle = (std::floor(again.x * print_grid_steps) + 0.5) / print_grid_steps;
  on_print_grid(middle, sure);
  EXPECT_FALSE(sure) << "a middle is left to the exact value";
  for (const double fast : {again.x + 0x1p-41, again.x - 0x1p-40, middle}) {
    std::vector<double> xy;
    add_print_point(fast, again.y, run.path(), run.figure(), xy);
    EXPECT_EQ(xy[0], exact[0]) << fast - again.x;
    EXPECT_EQ(xy[1], exact[1]);
  }
  on_print_grid(middle + 0x1p-30, sure);
  EXPECT_TRUE(sure) << "beyond the guard the fast value decides";
}

}  // namespace
}  // namespace orbitweave
