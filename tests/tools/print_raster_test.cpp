// The smooth raster of prints: a dot covers its area wherever it lies in its
// pixel, a line is as wide as asked, and the coverage is the same for every
// number of jobs, for dots and for linked runs.
#include "tools/print_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace orbitweave {
namespace {

// The raster's total in whole pixels, where a coverage of 255 counts as 1; a disc of radius r
// should therefore give pi * r * r, however its edge is shared among pixels.
double covered(const PrintRaster& raster, const PrintGeometry& geometry) {
  double sum = 0;
  for (int y = 0; y < geometry.height; ++y) {
    for (int x = 0; x < geometry.width; ++x) sum += raster.coverage(x, y) / 255.0;
  }
  return sum;
}

// With scale 1 and the centre at 32, the screen's middle (320, 240) falls on the print's (32, 32).
// No two corners of a pixel are farther apart than the square root of 2, so a larger radius fills
// the centre's pixel at each offset.
TEST(PrintRaster, ADotCoversItsAreaWhereverItLiesInItsPixel) {
  for (const double radius : {0.5, 1.2, 2.53, 9.7}) {
    SCOPED_TRACE(radius);
    PrintGeometry geometry = print_geometry(64, 64, radius, false);
    geometry.scale = 1;
    geometry.centre_x = geometry.centre_y = 32;
    for (const double offset : {0.0, 0.03, 0.27, 0.5, 0.81}) {
      PrintRaster raster(geometry, 1);
      const double xy[2] = {320 + offset, 240 + offset / 3};
      raster.add_points(xy, 1, false);
      raster.wait();
      const double area = std::numbers::pi * radius * radius;
      EXPECT_NEAR(covered(raster, geometry), area, 0.01 * area + 0.02) << offset;
      if (radius > std::numbers::sqrt2) {
        EXPECT_EQ(raster.coverage(32, 32), 255) << "the pixel of the centre, whole";
      }
    }
  }
}

TEST(PrintRaster, ALineIsAsWideAsAskedAndItsJointsAreNotDarker) {
  PrintGeometry geometry = print_geometry(200, 100, 0, false);
  geometry.scale = 1;
  geometry.centre_x = 100;
  geometry.centre_y = 50;
  geometry.line_width = 2.5;
  PrintRaster raster(geometry, 1);
  raster.set_start(250, 240.3);
  const double xy[4] = {320, 240.3, 390, 240.3};  // two segments in a row
  raster.add_points(xy, 2, true);
  raster.end_path();
  for (const int x : {60, 100, 140}) {
    double across = 0;
    for (int y = 0; y < geometry.height; ++y) across += raster.coverage(x, y) / 255.0;
    EXPECT_NEAR(across, 2.5, 0.05) << x;
  }
  EXPECT_EQ(raster.coverage(100, 50), 255);
}

TEST(PrintRaster, TheSameCoverageForEveryNumberOfJobs) {
  const PrintGeometry geometry = print_geometry(900, 700, 0, true);
  // A fixed seed gives the same points in each test run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(80, 560), y(0, 480);
  std::vector<std::vector<double>> pieces(5);
  for (auto& piece : pieces) {
    for (int i = 0; i < 3000; ++i) {
      piece.push_back(x(random));
      piece.push_back(y(random));
    }
  }
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "linked" : "dots");
    std::vector<std::uint8_t> first;
    for (const unsigned jobs : {1u, 3u, 8u, 40u}) {
      PrintRaster raster(geometry, jobs);
      raster.set_start(320, 240);
      for (const auto& piece : pieces) raster.add_points(piece.data(), piece.size() / 2, link);
      raster.end_path();
      // Starts from grey 40 rather than black, so the blend with what lies beneath is compared as
      // well.
      std::vector<std::uint8_t> rgb(std::size_t{900} * 3 * 700, 40);
      raster.blend_rows(0, 700, rgb.data(), 900 * 3, vga_palette[11]);
      if (first.empty()) {
        first = rgb;
        // Keeps the comparison from passing on rasters that are all empty.
        EXPECT_GT(covered(raster, geometry), 1000);
      } else {
        EXPECT_TRUE(rgb == first) << jobs << " jobs";
      }
    }
  }
}

}  // namespace
}  // namespace orbitweave
