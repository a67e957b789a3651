// Where the engine stands: a run drawn as the render tool draws it, against
// what plotting the same points costs by itself, and against the loop of the
// release before the block engine. Every case draws the figure's own points,
// 4096 to an iteration, on a bare screen, one core.
//
//   build/bench/orbitweave_bench --benchmark_filter='BM_limit'
//
// BM_limit_engine/D/L/exact:E   the run, through step_points (E = 1: the
//                               engine forced onto its exact path)
// BM_limit_plotting/D/L         plot_points or lines_to alone, on the run's
//                               own doubles, a block at a time
// BM_limit_stores/D/L           only the pixel stores: the offsets of every
//                               dot, or of every pixel of every line, worked
//                               out beforehand
// BM_limit_previous/D/L         the loop of the release before: advance_arms,
//                               then plot_point or the stepping rasteriser of
//                               then (tests/graphics/reference_line.h)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bare_screen_platform.h"
#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "figure/point_engine.h"
#include "flow/headless_run.h"
#include "graphics/reference_line.h"
#include "platform/screen_pixel.h"
#include "services/graphics/surface.h"

namespace orbitweave {
namespace {

constexpr std::uint64_t points_per_iteration = 4096;
constexpr std::size_t figure_points = std::size_t{1} << 18;

HeadlessRun run_of(const benchmark::State& state) {
  return {.increment_degrees = static_cast<double>(state.range(0)), .link = state.range(1) != 0};
}

void count(benchmark::State& state) {
  state.counters["points_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(points_per_iteration), benchmark::Counter::kIsRate);
}

// The run's points 2, 3, ... as doubles, the first point's pixel before them.
struct FigurePoints {
  std::vector<double> x, y;
  int first_x = 0, first_y = 0;
};
FigurePoints figure_points_of(const HeadlessRun& run) {
  ParameterReader reader(*run.parameters);
  FigureParameters before_first;
  load_figure_parameters(reader, before_first);
  RunPoint at = run_after_point(before_first, degrees_to_radians(run.increment_degrees), run.link, 1);
  FigurePoints points;
  points.first_x = static_cast<int>(std::nearbyint(at.path.x));
  points.first_y = static_cast<int>(std::nearbyint(at.path.y));
  for (std::size_t i = 0; i < figure_points; ++i) {
    advance_arms(at.path, at.figure);
    points.x.push_back(at.path.x);
    points.y.push_back(at.path.y);
  }
  return points;
}

void BM_limit_engine(benchmark::State& state) {
  const bool exact = state.range(2) != 0;
  if (exact) force_engine_path(EnginePath::exact);
  BareScreenPlatform bare;
  HeadlessDrawing drawing(bare, run_of(state));
  std::uint64_t target = drawing.points_drawn();
  for (auto _ : state) {
    target += points_per_iteration;
    drawing.draw_to(target);
  }
  if (exact) force_engine_path(std::nullopt);
  count(state);
  state.SetLabel(engine_path_name(drawing.run().engine().path()));
}

void BM_limit_plotting(benchmark::State& state) {
  const HeadlessRun run = run_of(state);
  const FigurePoints points = figure_points_of(run);
  BareScreenPlatform bare;
  Surface surface(bare);
  surface.set_screen_mode();
  surface.move_to(points.first_x, points.first_y);
  std::size_t at = 0;
  for (auto _ : state) {
    for (std::uint64_t i = 0; i < points_per_iteration; i += 256) {
      if (run.link) {
        surface.lines_to(points.x.data() + at, points.y.data() + at, 256, run_point_colour(true));
      } else {
        surface.plot_points(points.x.data() + at, points.y.data() + at, 256, run_point_colour(false));
      }
      at = (at + 256) % figure_points;
    }
  }
  count(state);
}

void BM_limit_stores(benchmark::State& state) {
  const HeadlessRun run = run_of(state);
  const FigurePoints points = figure_points_of(run);
  // Every pixel offset, and where each point's pixels begin.
  std::vector<std::int32_t> offsets;
  std::vector<std::size_t> starts;
  std::vector<std::uint8_t> scratch(std::size_t{screen_width} * screen_height);
  int last_x = points.first_x, last_y = points.first_y;
  for (std::size_t i = 0; i < figure_points; ++i) {
    starts.push_back(offsets.size());
    const int x = static_cast<int>(std::nearbyint(points.x[i])), y = static_cast<int>(std::nearbyint(points.y[i]));
    if (run.link) {
      std::fill(scratch.begin(), scratch.end(), 0);
      reference::reference_draw_line(scratch.data(), ClipRect{}, last_x, last_y, x, y, 1);
      const int left = std::min(x, last_x), right = std::max(x, last_x);
      const int top = std::min(y, last_y), bottom = std::max(y, last_y);
      for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) {
          if (scratch[static_cast<std::size_t>(py * screen_width + px)] != 0) offsets.push_back(py * screen_width + px);
        }
      }
    } else {
      offsets.push_back(y * screen_width + x);
    }
    last_x = x;
    last_y = y;
  }
  starts.push_back(offsets.size());
  BareScreenPlatform bare;
  bare.open_screen();
  std::uint8_t* const pixels = bare.pixels();
  const auto colour = static_cast<std::uint8_t>(run_point_colour(run.link));
  std::size_t at = 0;
  for (auto _ : state) {
    const std::size_t from = starts[at], to = starts[at + points_per_iteration];
    for (std::size_t i = from; i < to; ++i) store_pixel(pixels + offsets[i], colour);
    at = (at + points_per_iteration) % (figure_points - points_per_iteration);
  }
  count(state);
}

void BM_limit_previous(benchmark::State& state) {
  const HeadlessRun run = run_of(state);
  BareScreenPlatform bare;
  Surface surface(bare);
  surface.set_screen_mode();
  ParameterReader reader(*run.parameters);
  FigureParameters before_first;
  load_figure_parameters(reader, before_first);
  RunPoint at = run_after_point(before_first, degrees_to_radians(run.increment_degrees), run.link, 1);
  surface.plot_point(at.path.x, at.path.y);
  int last_x = surface.state().last_point.x, last_y = surface.state().last_point.y;
  for (auto _ : state) {
    for (std::uint64_t i = 0; i < points_per_iteration; ++i) {
      advance_arms(at.path, at.figure);
      if (run.link) {
        const int x = static_cast<int>(std::nearbyint(at.path.x)), y = static_cast<int>(std::nearbyint(at.path.y));
        reference::reference_draw_line(bare.pixels(), ClipRect{}, last_x, last_y, x, y, 3);
        last_x = x;
        last_y = y;
      } else {
        surface.plot_point(at.path.x, at.path.y, run_point_colour(false));
      }
    }
  }
  count(state);
}

void limit_figures(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"degrees", "link"})->Args({1, 0})->Args({1, 1})->Args({721, 1});
}
void engine_figures(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"degrees", "link", "exact"})->Args({1, 0, 0})->Args({1, 1, 0})->Args({721, 1, 0});
  benchmark->Args({1, 0, 1})->Args({1, 1, 1})->Args({721, 1, 1});
}

BENCHMARK(BM_limit_engine)->Apply(engine_figures);
BENCHMARK(BM_limit_plotting)->Apply(limit_figures);
BENCHMARK(BM_limit_stores)->Apply(limit_figures);
BENCHMARK(BM_limit_previous)->Apply(limit_figures);

}  // namespace
}  // namespace orbitweave
