// A contact sheet of 64 cells of 100,000 points each, drawn on 1, 2, 4 and
// all online processors: how the cells scale with the cores.
//
//   build/bench/orbitweave_bench --benchmark_filter=sheet
//
// Wall-clock time, since the work is spread over threads; the ratios at the
// end of the run divide each job count's rate by the one-job rate.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

#include "tools/sheet_cells.h"
#include "tools/sheet_layout.h"

namespace orbitweave {
namespace {

constexpr int sheet_cells = 64;
constexpr std::uint64_t cell_points = 100000;

void BM_sheet(benchmark::State& state) {
  SheetRequest request;
  request.points = cell_points;
  // Increments of every kind: slow-filling, periodic and space-filling ones.
  for (int cell = 0; cell < sheet_cells; ++cell) request.increments.push_back(1 + cell * 56.25);
  SheetLayout layout;
  std::string error;
  if (!lay_out_sheet(sheet_cells, 0, layout, error)) state.SkipWithError(error.c_str());
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SheetCells cells(request, layout);
    benchmark::DoNotOptimize(cells.draw(jobs, [](std::uint64_t) { return true; }));
    benchmark::DoNotOptimize(cells.pixels());
  }
  state.counters["points_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * sheet_cells * cell_points, benchmark::Counter::kIsRate);
}

void job_counts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("jobs");
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  for (const long jobs : {1L, 2L, 4L}) benchmark->Arg(jobs);
  if (online > 4) benchmark->Arg(online);
}

BENCHMARK(BM_sheet)->Apply(job_counts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbitweave
