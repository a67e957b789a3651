// Sine-cosine pairs per second of the project's extended_sincos against the
// library's sincosl, on phases as a drawing run produces them.
//
//   build/bench/orbitweave_bench --benchmark_filter='sincos|speedup'
//
// Phases start at 1 (a fresh run) or at 1e9 (a run left going for hours) and
// grow by one degree times the fastest arm's rate for 10^6 steps, then start
// over. BM_trig_speedup times both functions on the same phases in one loop
// and reports the ratio directly, so that a noisy machine slows both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "figure/drawing_run.h"
#include "figure/extended_trig.h"

namespace orbitweave {
namespace {

const double phase_step = degrees_to_radians(1) * 10.23;
constexpr long run_steps = 1000000;

double run_start(std::int64_t which) { return which == 0 ? 1.0 : 1e9; }

void library_sincos(double phase, long double& sine, long double& cosine) {
  sincosl(static_cast<long double>(phase), &sine, &cosine);
}

// One phase after the other, as the drawing loop feeds them.
class PhaseRun {
 public:
  explicit PhaseRun(double start) : start_(start), phase_(start) {}
  double next() {
    phase_ = phase_ + phase_step;
    if (++steps_ == run_steps) {
      steps_ = 0;
      phase_ = start_;
    }
    return phase_;
  }

 private:
  double start_, phase_;
  long steps_ = 0;
};

template <class SinCos>
void pairs(benchmark::State& state, SinCos sincos) {
  PhaseRun run(run_start(state.range(0)));
  for (auto _ : state) {
    long double sine, cosine;
    sincos(run.next(), sine, cosine);
    benchmark::DoNotOptimize(sine);
    benchmark::DoNotOptimize(cosine);
  }
  state.counters["pairs_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_extended_sincos(benchmark::State& state) { pairs(state, extended_sincos); }
void BM_sincosl(benchmark::State& state) { pairs(state, library_sincos); }

template <class SinCos>
double seconds_for(PhaseRun& run, int count, SinCos sincos) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    long double sine, cosine;
    sincos(run.next(), sine, cosine);
    benchmark::DoNotOptimize(sine);
    benchmark::DoNotOptimize(cosine);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_trig_speedup(benchmark::State& state) {
  constexpr int batch = 4096;
  const double start = run_start(state.range(0));
  PhaseRun ours(start), library(start);
  double our_seconds = 0, library_seconds = 0;
  for (auto _ : state) {
    our_seconds += seconds_for(ours, batch, extended_sincos);
    library_seconds += seconds_for(library, batch, library_sincos);
  }
  const double count = static_cast<double>(state.iterations()) * batch;
  state.counters["project_pairs_per_second"] = count / our_seconds;
  state.counters["sincosl_pairs_per_second"] = count / library_seconds;
  state.counters["ratio_to_sincosl"] = library_seconds / our_seconds;
  state.SetLabel(extended_trig_implementation());
}

BENCHMARK(BM_extended_sincos)->Arg(0)->Arg(1)->ArgName("long_run");
BENCHMARK(BM_sincosl)->Arg(0)->Arg(1)->ArgName("long_run");
BENCHMARK(BM_trig_speedup)->Arg(0)->Arg(1)->ArgName("long_run");

}  // namespace
}  // namespace orbitweave
