// Points per second of the drawing loop and of its bare arithmetic.
//
//   build/bench/orbitweave_bench
//
// Compare ratios from one run, never absolute figures across machines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {
namespace {

constexpr double one_degree = 0.017453292519943295;

void library_sincos(double phase, long double& sine, long double& cosine) {
  sincosl(static_cast<long double>(phase), &sine, &cosine);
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
  state.counters["points_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}

void BM_bare_arithmetic(benchmark::State& state) { bare_arithmetic(state, extended_sincos); }
void BM_bare_arithmetic_sincosl(benchmark::State& state) { bare_arithmetic(state, library_sincos); }

// The loop of a drawing run on the simulated machine: a point, then a poll.
void BM_drawing_loop(benchmark::State& state) {
  const bool link = state.range(0) != 0;
  SimPlatform sim;
  Surface surface(sim);
  Keyboard keyboard(sim);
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
  state.counters["points_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}

BENCHMARK(BM_bare_arithmetic);
BENCHMARK(BM_bare_arithmetic_sincosl);
BENCHMARK(BM_drawing_loop)->Arg(0)->ArgName("link");
BENCHMARK(BM_drawing_loop)->Arg(1)->ArgName("link");

}  // namespace
}  // namespace orbitweave

namespace orbitweave {
namespace {
void BM_lines_only(benchmark::State& state) {
  SimPlatform sim;
  Surface surface(sim);
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment = one_degree;
  std::vector<std::pair<double, double>> points;
  for (int i = 0; i < 1 << 16; ++i) {
    advance_arms(path, figure);
    points.emplace_back(path.x, path.y);
  }
  surface.set_screen_mode();
  std::size_t i = 0;
  const bool link = state.range(0) != 0;
  for (auto _ : state) {
    if (link) surface.line_to(points[i].first, points[i].second, 3);
    else surface.plot_point(points[i].first, points[i].second, 11);
    i = (i + 1) & 0xffff;
  }
}
BENCHMARK(BM_lines_only)->Arg(0)->Arg(1);
}
}
