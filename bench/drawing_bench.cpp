// Points per second of the drawing loop and of its bare arithmetic, for two
// figures: 1 degree in dots (a common one) and 721 degrees linked (long lines,
// the slowest common one).
//
//   build/bench/orbitweave_bench                 (under a display, the window loop too)
//
// The window's loop is compared with the same loop on a bare screen whose
// poll costs only its call, not with the simulated machine, which charges
// virtual time at every poll. Compare ratios from one run, never absolute
// figures across machines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bare_screen_platform.h"
#include "figure/drawing_run.h"
#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "flow/headless_run.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#ifdef ORBITWEAVE_BENCH_WINDOW
#include "platform/sdl/sdl_platform.h"
#endif

namespace orbitweave {
namespace {

void library_sincos(double phase, long double& sine, long double& cosine) {
  sincosl(static_cast<long double>(phase), &sine, &cosine);
}

void count_points(benchmark::State& state) {
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The figure of a benchmark's arguments: degrees, then link 0 or 1.
HeadlessRun figure_of(const benchmark::State& state) {
  return {.increment_degrees = static_cast<double>(state.range(0)), .link = state.range(1) != 0};
}

void figure_arguments(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"degrees", "link"})->Args({1, 0})->Args({1, 1})->Args({721, 1});
}

template <class Real = long double, class SinCos>
void bare_arithmetic(benchmark::State& state, SinCos sincos) {
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment_radians = degrees_to_radians(1);
  for (auto _ : state) {
    advance_arms_with<Real>(path, figure, sincos);
    benchmark::DoNotOptimize(path.x);
    benchmark::DoNotOptimize(path.y);
  }
  count_points(state);
}

void BM_bare_arithmetic(benchmark::State& state) { bare_arithmetic(state, extended_sincos); }
void BM_bare_arithmetic_sincosl(benchmark::State& state) { bare_arithmetic(state, library_sincos); }
// The integer extended type, which the web build draws with.
void BM_bare_arithmetic_integer(benchmark::State& state) {
  bare_arithmetic<ExtendedFloat>(state, extended_sincos_integer);
}

// The loop of a drawing run, as the program runs it: a point, then a poll.
void drawing_loop(benchmark::State& state, Platform& platform) {
  HeadlessDrawing drawing(platform, figure_of(state));
  Keyboard keyboard(platform);
  for (auto _ : state) {
    drawing.step_path();
    benchmark::DoNotOptimize(keyboard.poll_key());
  }
  platform.close_screen();
  count_points(state);
}

// The program's full-speed loop (flow/paced_drawing.h) where polls may be
// spaced, as in the window: a block of points, then a poll. The headless
// side is the render tool's speed.
constexpr std::uint64_t points_per_poll = 256;
void block_loop(benchmark::State& state, Platform& platform) {
  HeadlessDrawing drawing(platform, figure_of(state));
  Keyboard keyboard(platform);
  std::uint64_t points = drawing.points_drawn();
  for (auto _ : state) {
    points += points_per_poll;
    drawing.draw_to(points);
    benchmark::DoNotOptimize(keyboard.poll_key());
  }
  platform.close_screen();
  state.counters["points_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(points_per_poll), benchmark::Counter::kIsRate);
}

void BM_headless_block_loop(benchmark::State& state) {
  BareScreenPlatform bare;
  block_loop(state, bare);
}

// On a screen whose poll is as cheap as the window's.
void BM_headless_drawing_loop(benchmark::State& state) {
  BareScreenPlatform bare;
  drawing_loop(state, bare);
}

// On the simulated machine, whose poll advances virtual time.
void BM_simulated_drawing_loop(benchmark::State& state) {
  SimPlatform sim;
  drawing_loop(state, sim);
}

#ifdef ORBITWEAVE_BENCH_WINDOW
// The same loops in a real window, the presenter running beside them.
void BM_window_drawing_loop(benchmark::State& state) {
  run_on_sdl("orbitweave-bench", [&state](Platform& platform) {
    drawing_loop(state, platform);
    return 0;
  });
}
void BM_window_block_loop(benchmark::State& state) {
  run_on_sdl("orbitweave-bench", [&state](Platform& platform) {
    block_loop(state, platform);
    return 0;
  });
}
#endif

// What plotting alone costs: the same points, without their arithmetic.
void BM_plotting_only(benchmark::State& state) {
  const HeadlessRun run = figure_of(state);
  BareScreenPlatform bare;
  Surface surface(bare);
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment_radians = degrees_to_radians(run.increment_degrees);
  std::vector<std::pair<double, double>> points(1 << 16);
  for (auto& point : points) {
    advance_arms(path, figure);
    point = {path.x, path.y};
  }
  surface.set_screen_mode();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = points[i];
    if (run.link) {
      surface.line_to(x, y, 3);
    } else {
      surface.plot_point(x, y, 11);
    }
    i = (i + 1) % points.size();
  }
  count_points(state);
}

BENCHMARK(BM_bare_arithmetic);
BENCHMARK(BM_bare_arithmetic_sincosl);
BENCHMARK(BM_bare_arithmetic_integer);
BENCHMARK(BM_headless_drawing_loop)->Apply(figure_arguments);
BENCHMARK(BM_headless_block_loop)->Apply(figure_arguments)->UseRealTime();
BENCHMARK(BM_simulated_drawing_loop)->Apply(figure_arguments);
BENCHMARK(BM_plotting_only)->Apply(figure_arguments);

#ifdef ORBITWEAVE_BENCH_WINDOW
// Registered only where a window can open.
const bool window_registered = [] {
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) {
    benchmark::RegisterBenchmark("BM_window_drawing_loop", BM_window_drawing_loop)->Apply(figure_arguments);
    benchmark::RegisterBenchmark("BM_window_block_loop", BM_window_block_loop)->Apply(figure_arguments)->UseRealTime();
  }
  return true;
}();
#endif

}  // namespace
}  // namespace orbitweave
