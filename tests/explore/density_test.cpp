// Density counts: the exact points' pixels, the same on every engine path
// and for every number of jobs; the tone curves and palettes on top.
#include "explore/density/density_count.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "explore/density/density_picture.h"
#include "figure/drawing_run.h"
#include "figure/path_stepper.h"
#include "figure/point_engine.h"
#include "tests/support/fatal_error_check.h"
#include "tests/support/test_scale.h"

namespace orbitweave {
namespace {

std::vector<std::uint32_t> counted(const DensityRun& run, std::uint64_t points, const DensityGrid& grid,
                                   unsigned jobs, std::optional<EnginePath> path) {
  force_engine_path(path);
  DensityCounts counts(grid);
  EXPECT_TRUE(count_density(run, points, jobs, counts));
  force_engine_path(std::nullopt);
  return {counts.data(), counts.data() + counts.size()};
}

// The outside count: today's code point by point, each pixel from its doubles.
std::vector<std::uint32_t> counted_by_hand(double degrees, std::uint64_t points, const DensityGrid& grid) {
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment_radians = degrees_to_radians(degrees);
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(grid.width) * grid.height);
  for (std::uint64_t i = 0; i < points; ++i) {
    advance_arms(path, figure);
    int column, row;
    if (grid.cell(path.x, path.y, column, row)) ++counts[static_cast<std::size_t>(row) * grid.width + column];
  }
  return counts;
}

TEST(DensityCount, IsTheExactPointsCountOnEveryPathAndJobCount) {
  const std::uint64_t n = scaled_count(150'000);
  const DensityGrid grids[] = {density_grid(1920, 1080), density_grid(641, 479), density_grid(333, 1000)};
  for (const double degrees : {721.0, 3600.1, 1.0, -12.5, 1e12}) {
    for (const DensityGrid& grid : grids) {
      const std::vector<std::uint32_t> reference = counted_by_hand(degrees, n, grid);
      for (const EnginePath path : {EnginePath::exact, EnginePath::avx2, EnginePath::avx512}) {
        if (!engine_path_available(path)) continue;
        for (const unsigned jobs : {1u, 3u, 8u}) {
          EXPECT_TRUE(counted({.increment_degrees = degrees}, n, grid, jobs, path) == reference)
              << degrees << " at " << grid.width << "x" << grid.height << ", " << engine_path_name(path) << ", "
              << jobs << " jobs";
        }
        // A band wide enough to catch thousands of points: those go through today's code.
        EXPECT_TRUE(counted({.increment_degrees = degrees, .guard_delta = 0.01}, n, grid, 2, path) == reference)
            << degrees << " at " << grid.width << "x" << grid.height << ", " << engine_path_name(path) << ", wide band";
      }
    }
  }
}

// Every pixel's count holds every point once: the 640 x 480 grid is the screen's own.
TEST(DensityCount, SumsToThePointsAndMatchesTheScreenGrid) {
  const DensityGrid screen = density_grid(640, 480);
  EXPECT_EQ(screen.scale, 1);
  EXPECT_EQ(screen.column_of(463.4), 463);
  EXPECT_EQ(screen.column_of(463.6), 464);  // the screen rounds to the nearest pixel
  DensityCounts counts(density_grid(1000, 1000));
  ASSERT_TRUE(count_density({.increment_degrees = 3600.1}, 200000, 4, counts));
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) sum += counts.data()[i];
  EXPECT_EQ(sum, 200000u);
  // Ranges counted one after the other add up to the whole.
  DensityCounts pieces(density_grid(1000, 1000));
  count_density_range({.increment_degrees = 3600.1}, 1, 70000, pieces);
  count_density_range({.increment_degrees = 3600.1}, 70001, 200000, pieces);
  EXPECT_TRUE(std::equal(pieces.data(), pieces.data() + pieces.size(), counts.data()));
}

TEST(DensityCount, StopsWhenAskedAndPassesTheRunsError) {
  DensityCounts counts(density_grid(100, 100));
  EXPECT_FALSE(count_density({.increment_degrees = 1}, 10'000'000, 4, counts, [](std::uint64_t) { return false; }));
  EXPECT_TRUE(stops_with(5, [&] { count_density({.increment_degrees = 1e21}, 100000, 2, counts); }));
  EXPECT_TRUE(stops_with(5, [&] { count_density({.increment_degrees = 1e21}, 10, 1, counts); }));
}

TEST(DensityPicture, ToneCurvesAndPalettes) {
  DensityCounts counts(density_grid(4, 1));
  counts.data()[0] = 0;
  counts.data()[1] = 1;
  counts.data()[2] = 10;
  counts.data()[3] = 100;
  std::uint8_t levels[4];
  density_levels(counts, {}, levels);
  EXPECT_EQ(levels[0], 0);
  EXPECT_EQ(levels[1], 1);    // a single point is still seen
  EXPECT_EQ(levels[2], 128);  // halfway on the log curve
  EXPECT_EQ(levels[3], 255);
  // A level exactly on a half rounds up, whatever the logarithm's last bit.
  DensityCounts tie(density_grid(2, 1));
  tie.data()[0] = 2;
  tie.data()[1] = 16;
  std::uint8_t tie_levels[2];
  density_levels(tie, {}, tie_levels);
  EXPECT_EQ(tie_levels[0], 1 + 64);  // 254 x log 2 / log 16 = 63.5
  density_levels(counts, {.gamma = 1}, levels);
  EXPECT_EQ(levels[1], 1 + 3);  // 254 / 100, rounded
  EXPECT_EQ(levels[2], 1 + 25);
  density_levels(counts, {.gamma = 2}, levels);
  EXPECT_EQ(levels[2], 1 + 80);  // sqrt(0.1) x 254
  EXPECT_EQ(levels[3], 255);

  for (int p = 0; p < density_palette_count; ++p) {
    const auto palette = static_cast<DensityPalette>(p);
    DensityPalette read = DensityPalette::cyan;
    EXPECT_TRUE(read_density_palette(density_palette_name(palette), read));
    EXPECT_EQ(read, palette);
    const auto colours = density_palette_colours(palette);
    EXPECT_EQ(colours[0] + colours[1] + colours[2], 0) << density_palette_name(palette);
    EXPECT_EQ(colours[765] + colours[766] + colours[767], 765) << density_palette_name(palette);
  }
  DensityPalette read = DensityPalette::cyan;
  EXPECT_FALSE(read_density_palette("plasma", read));
  EXPECT_EQ(density_palette_names(), "cyan, fire, ice, grey");
  const std::vector<std::uint8_t> rgb = density_rgb(counts, {.palette = DensityPalette::grey});
  ASSERT_EQ(rgb.size(), 12u);
  EXPECT_EQ(rgb[9], 255);
  EXPECT_EQ(rgb[0], 0);
}

}  // namespace
}  // namespace orbitweave
