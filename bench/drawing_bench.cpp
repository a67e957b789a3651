// Points per second of the drawing loop and of its bare arithmetic.
//
//   build/bench/orbitweave_bench                 (under a display, the window loop too)
//
// Compare ratios from one run, never absolute figures across machines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#ifdef ORBITWEAVE_BENCH_WINDOW
#include "platform/sdl/sdl_platform.h"
#endif

namespace orbitweave {
namespace {

constexpr double one_degree = 0.017453292519943295;

void library_sincos(double phase, long double& sine, long double& cosine) {
  sincosl(static_cast<long double>(phase), &sine, &cosine);
}

void count_points(benchmark::State& state) {
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

template <class SinCos>
void bare_arithmetic(benchmark::State& state, SinCos sincos) {
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment = one_degree;
  for (auto _ : state) {
    advance_arms_with(path, figure, sincos);
    benchmark::DoNotOptimize(path.x);
    benchmark::DoNotOptimize(path.y);
  }
  count_points(state);
}

void BM_bare_arithmetic(benchmark::State& state) { bare_arithmetic(state, extended_sincos); }
void BM_bare_arithmetic_sincosl(benchmark::State& state) { bare_arithmetic(state, library_sincos); }

// The loop of a drawing run, as the program runs it: a point, then a poll.
void drawing_loop(benchmark::State& state, Platform& platform) {
  const bool link = state.range(0) != 0;
  Surface surface(platform);
  Keyboard keyboard(platform);
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathStepper path(surface, reader, figure);
  surface.set_screen_mode();
  path.start_path(one_degree, link, 320, 240);
  for (auto _ : state) {
    path.step_path();
    benchmark::DoNotOptimize(keyboard.poll_key());
  }
  surface.restore_screen_mode();
  count_points(state);
}

void BM_drawing_loop(benchmark::State& state) {
  SimPlatform sim;
  drawing_loop(state, sim);
}

#ifdef ORBITWEAVE_BENCH_WINDOW
// The same loop in a real window, the presenter running beside it.
void BM_window_drawing_loop(benchmark::State& state) {
  run_on_sdl("orbitweave-bench", [&state](Platform& platform) {
    drawing_loop(state, platform);
    return 0;
  });
}
#endif

// What plotting alone costs: the same points, without their arithmetic.
void BM_plotting_only(benchmark::State& state) {
  const bool link = state.range(0) != 0;
  SimPlatform sim;
  Surface surface(sim);
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment = one_degree;
  std::vector<std::pair<double, double>> points(1 << 16);
  for (auto& point : points) {
    advance_arms(path, figure);
    point = {path.x, path.y};
  }
  surface.set_screen_mode();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto [x, y] = points[i];
    if (link) {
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
BENCHMARK(BM_drawing_loop)->Arg(0)->Arg(1)->ArgName("link");
BENCHMARK(BM_plotting_only)->Arg(0)->Arg(1)->ArgName("link");

#ifdef ORBITWEAVE_BENCH_WINDOW
// Registered only where a window can open.
const bool window_registered = [] {
  if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) {
    benchmark::RegisterBenchmark("BM_window_drawing_loop", BM_window_drawing_loop)->Arg(0)->Arg(1)->ArgName("link");
  }
  return true;
}();
#endif

}  // namespace
}  // namespace orbitweave
