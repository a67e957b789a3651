// Runs every benchmark, then prints the ratios that matter side by side, all
// taken from this one run so that a noisy machine slows both sides alike.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "figure/extended_trig.h"

namespace {

// Keeps each run's points_per_second next to the normal console output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto counter = run.counters.find("points_per_second");
      if (counter != run.counters.end()) rates[run.benchmark_name()] = counter->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> rates;
};

void print_ratio(const RatioReporter& reporter, const char* label, const std::string& top,
                 const std::string& bottom) {
  const auto a = reporter.rates.find(top);
  const auto b = reporter.rates.find(bottom);
  if (a == reporter.rates.end() || b == reporter.rates.end() || b->second == 0) return;
  std::printf("  %-44s %6.2f   (%s / %s)\n", label, a->second / b->second, top.c_str(), bottom.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nsine and cosine: %s\n", orbitweave::extended_trig_implementation());
  std::printf("ratios of points per second, from this run:\n");
  print_ratio(reporter, "project trigonometry / sincosl", "BM_bare_arithmetic", "BM_bare_arithmetic_sincosl");
  print_ratio(reporter, "drawing loop, dots / bare arithmetic", "BM_drawing_loop/link:0", "BM_bare_arithmetic");
  print_ratio(reporter, "drawing loop, lines / bare arithmetic", "BM_drawing_loop/link:1", "BM_bare_arithmetic");
  print_ratio(reporter, "window loop, dots / simulated loop", "BM_window_drawing_loop/link:0",
              "BM_drawing_loop/link:0");
  print_ratio(reporter, "window loop, lines / simulated loop", "BM_window_drawing_loop/link:1",
              "BM_drawing_loop/link:1");
  return 0;
}
