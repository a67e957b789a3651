// A print's raster and its PNG: a million points of 1 degree (dots, or
// linked) drawn smooth at 3840 x 2160 (PrintRaster, as orbitweave-render
// --print-size draws them) on 1 and 4 jobs, and the picture deflated in
// bands (write_banded_png) to /dev/null on 1 and 4 jobs.
//
//   build/bench/orbitweave_bench --benchmark_filter=print
//
// Wall-clock time, since the work is spread over threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "flow/headless_run.h"
#include "platform/files/png_bands.h"
#include "platform/sim/sim_platform.h"
#include "tools/print_points.h"
#include "tools/print_raster.h"

namespace orbitweave {
namespace {

constexpr std::uint64_t print_points_count = 1000000;
constexpr std::size_t piece_points = 65536;

// The vector is filled on the first call for each value of link and handed back by reference after
// that, so later calls run no drawing. Coordinates lie as x, y pairs, two doubles to a point.
const std::vector<double>& figure_points(bool link) {
  static std::vector<double> points[2];
  std::vector<double>& xy = points[link ? 1 : 0];
  if (xy.empty()) {
    SimPlatform sim;
    HeadlessDrawing drawing(sim, {.increment_degrees = 1, .link = link});
    // One point goes in here and the other 999,999 are appended behind it, so the order of these
    // two lines is the order of the path.
    add_print_point(drawing.run(), xy);
    PrintPoints(drawing.run()).take(print_points_count - 1, xy);
  }
  return xy;
}

std::vector<std::uint8_t> draw(const PrintGeometry& geometry, unsigned jobs, bool link) {
  const std::vector<double>& xy = figure_points(link);
  PrintRaster raster(geometry, jobs);
  raster.set_start(xy[0], xy[1]);
  // Point 0 went to set_start, so the pieces begin at point 1: the 999,999 points left make 15
  // pieces of 65,536 and a last one of 16,959.
  for (std::size_t at = 1; at < xy.size() / 2; at += piece_points) {
    raster.add_points(xy.data() + 2 * at, std::min(piece_points, xy.size() / 2 - at), link);
  }
  raster.end_path();
  // The size_t factor comes first so that the whole product is worked out in size_t: 24,883,200
  // bytes for 3840 x 2160.
  std::vector<std::uint8_t> rgb(std::size_t{3} * geometry.width * geometry.height);
  raster.blend_rows(0, geometry.height, rgb.data(), std::size_t{3} * geometry.width, vga_palette[11]);
  return rgb;
}

void BM_print_raster(benchmark::State& state) {
  const bool link = state.range(0) != 0;
  const auto jobs = static_cast<unsigned>(state.range(1));
  const PrintGeometry geometry = print_geometry(3840, 2160, 0, true);
  // Fills the point cache before the timed loop; without this the first timed draw would include
  // running the figure.
  figure_points(link);
  for (auto _ : state) benchmark::DoNotOptimize(draw(geometry, jobs, link).data());
  state.counters["points_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * print_points_count), benchmark::Counter::kIsRate);
}

void BM_print_png(benchmark::State& state) {
  const auto jobs = static_cast<unsigned>(state.range(0));
  const PrintGeometry geometry = print_geometry(3840, 2160, 0, true);
  // Drawn once before the timed loop, on 4 jobs whatever count is being measured, so the raster's
  // cost stays out of the result.
  const std::vector<std::uint8_t> rgb = draw(geometry, 4, false);
  const PngBands picture{.width = 3840, .height = 2160, .pixels = PngPixels::rgb8, .level = 1};
  for (auto _ : state) {
    FileOutput out;
    std::string error;
    if (!out.open("/dev/null", error)) state.SkipWithError(error.c_str());
    const bool written = write_banded_png(
        out, picture, jobs,
        [&](std::uint32_t first_row, std::uint32_t rows, std::uint8_t* bytes) {
          std::copy_n(rgb.data() + first_row * picture.row_bytes(), rows * picture.row_bytes(), bytes);
          return true;
        },
        [] { return true; }, error);
    // The short circuit means commit is tried only after a complete write.
    if (!written || !out.commit(error)) state.SkipWithError(error.c_str());
  }
}

BENCHMARK(BM_print_raster)
    ->ArgNames({"link", "jobs"})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 1})
    ->Args({1, 4})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_print_png)->ArgName("jobs")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbitweave
