// The explorer's redraw after a change of increment: a new figure of 10^6
// points in the density view of a 1920 x 1080 window (the picture below
// its status line), counted and toned from nothing, on one core. The goal is
// within a frame's share of 50 ms. Also the counting alone, and the screen
// and smooth views of the same change.
//
//   build/bench/orbitweave_bench --benchmark_filter=explore
#include <benchmark/benchmark.h>

#include <cstdint>

#include "explore/density/density_count.h"
#include "explore/explorer.h"
#include "explore/explorer_painter.h"

namespace orbitweave {
namespace {

constexpr int window_width = 1920, window_height = 1080 - 20;  // less the status line
constexpr std::uint64_t figure_points = 1000000;

// Every iteration a new increment, as an arrow key gives: nothing is kept.
void BM_explore_redraw(benchmark::State& state) {
  const auto view = static_cast<ExplorerView>(state.range(0));
  Explorer explorer({.increment_text = "721", .increment = 721, .points = figure_points}, view);
  ExplorerPainter painter;
  for (auto _ : state) {
    explorer.handle(key_event(ExplorerKey::up, {.shift = true}));
    painter.paint(explorer.figure(), explorer.view(), explorer.shown_points(), window_width, window_height,
                  figure_points);
    benchmark::DoNotOptimize(painter.rgb().data());
  }
}
BENCHMARK(BM_explore_redraw)->ArgName("view")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_density_count(benchmark::State& state) {
  DensityCounts counts(density_grid(window_width, window_height));
  double degrees = 721;
  for (auto _ : state) {
    counts.clear();
    degrees += 0.1;
    count_density({.increment_degrees = degrees}, figure_points, 1, counts);
    benchmark::DoNotOptimize(counts.data());
  }
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(figure_points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_density_count)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orbitweave
