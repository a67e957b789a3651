// The block point engine against today's point-by-point loop, against bare
// loops of the x87's fsincos and of sincosl, and one render on every core.
//
//   build/bench/orbitweave_bench --benchmark_filter='render|fsincos|split'
//
// BM_render_loop/.../engine:0 is today's loop (advance_arms, then the dot or
// the line), engine:1 the same run through the engine, as the render tool
// and the window programs draw it now; both on a bare screen, one core.
// BM_split_render draws one render of a fixed number of points with
// SplitDrawing on one job and on every online processor, in real time.
// guarded (of fast): the points the guard band sent back to the exact code.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bare_screen_platform.h"
#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "figure/point_engine.h"
#include "flow/headless_run.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "tools/render_options.h"
#include "tools/split_drawing.h"

namespace orbitweave {
namespace {

HeadlessRun figure_of(const benchmark::State& state) {
  return {.increment_degrees = static_cast<double>(state.range(0)), .link = state.range(1) != 0};
}

void count_points(benchmark::State& state, double points) {
  state.counters["points_per_second"] = benchmark::Counter(points, benchmark::Counter::kIsRate);
}

// Today's step_path: advance_arms, then the dot or the line.
void todays_loop(benchmark::State& state, const HeadlessRun& run) {
  BareScreenPlatform bare;
  Surface surface(bare);
  surface.set_screen_mode();
  ParameterReader reader(*run.parameters);
  FigureParameters before_first;
  load_figure_parameters(reader, before_first);
  RunPoint first = run_after_point(before_first, degrees_to_radians(run.increment_degrees), run.link, 1);
  FigureParameters& figure = first.figure;
  PathState& path = first.path;
  surface.plot_point(path.x, path.y);
  for (auto _ : state) {
    advance_arms(path, figure);
    if (path.link) {
      surface.line_to(path.x, path.y, run_point_colour(true));
    } else {
      surface.plot_point(path.x, path.y, run_point_colour(false));
    }
  }
  count_points(state, static_cast<double>(state.iterations()));
}

void engine_loop(benchmark::State& state, const HeadlessRun& run) {
  BareScreenPlatform bare;
  HeadlessDrawing drawing(bare, run);
  for (auto _ : state) drawing.step_path();
  count_points(state, static_cast<double>(state.iterations()));
  const EngineCounts& counts = drawing.run().engine().counts();
  state.counters["guarded"] = static_cast<double>(counts.guarded);
  state.counters["fast"] = static_cast<double>(counts.fast);
  state.SetLabel(engine_path_name(drawing.run().engine().path()));
}

void BM_render_loop(benchmark::State& state) {
  if (state.range(2) == 0) {
    todays_loop(state, figure_of(state));
  } else {
    engine_loop(state, figure_of(state));
  }
}

// One point's arithmetic with the x87's own fsincos: the phase steps of
// today, three fsincos and the sums, nothing plotted. fsincos is not exact
// for large phases (its pi has 66 bits); this is a speed reference only.
void BM_bare_fsincos(benchmark::State& state) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
  ParameterReader reader(english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment_radians = degrees_to_radians(1);
  auto fsincos = [](double phase, long double& sine, long double& cosine) {
    long double s, c;
    __asm__("fsincos" : "=t"(c), "=u"(s) : "0"(static_cast<long double>(phase)));
    sine = s;
    cosine = c;
  };
  for (auto _ : state) {
    advance_arms_with(path, figure, fsincos);
    benchmark::DoNotOptimize(path.x);
    benchmark::DoNotOptimize(path.y);
  }
  count_points(state, static_cast<double>(state.iterations()));
#else
  state.SkipWithError("no x87 here");
#endif
}

// One render of a fixed number of points, on one job or on all.
void BM_split_render(benchmark::State& state) {
  const HeadlessRun run = figure_of(state);
  const auto points = static_cast<std::uint64_t>(state.range(3));
  const unsigned jobs = state.range(2) == 0 ? 1 : default_render_jobs();
  for (auto _ : state) {
    SimPlatform sim;
    SplitDrawing drawing(sim, run, jobs);
    drawing.draw_to(points, [](std::uint64_t) { return true; });
    benchmark::DoNotOptimize(sim.pixels());
  }
  count_points(state, static_cast<double>(state.iterations()) * static_cast<double>(points));
  state.counters["jobs"] = jobs;
}

void figures(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"degrees", "link", "engine"});
  for (const int engine : {0, 1}) benchmark->Args({1, 0, engine})->Args({1, 1, engine})->Args({721, 1, engine});
}

void split_figures(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"degrees", "link", "all_cores", "points"})->UseRealTime()->Unit(benchmark::kMillisecond);
  for (const int all : {0, 1}) {
    benchmark->Args({1, 0, all, 20'000'000})->Args({1, 1, all, 20'000'000})->Args({721, 1, all, 4'000'000});
  }
}

BENCHMARK(BM_render_loop)->Apply(figures);
BENCHMARK(BM_bare_fsincos);
BENCHMARK(BM_split_render)->Apply(split_figures);

}  // namespace
}  // namespace orbitweave
