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
  std::printf("  %-52s %6.2f   (%s / %s)\n", label, a->second / b->second, top.c_str(), bottom.c_str());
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
  struct Figure {
    const char* arguments;
    const char* name;
  };
  const Figure figures[] = {{"/degrees:1/link:0", "1 degree dots"},
                            {"/degrees:1/link:1", "1 degree lines"},
                            {"/degrees:721/link:1", "721 degrees linked"}};
  auto print_ratios = [&](const char* what, const std::string& top, const std::string& bottom) {
    for (const Figure& figure : figures) {
      const std::string label = std::string(what) + ", " + figure.name;
      print_ratio(reporter, label.c_str(), top + figure.arguments, bottom + figure.arguments);
    }
  };
  for (const Figure& figure : figures) {
    const std::string label = std::string("headless loop / bare arithmetic, ") + figure.name;
    print_ratio(reporter, label.c_str(), std::string("BM_headless_drawing_loop") + figure.arguments,
                "BM_bare_arithmetic");
  }
  print_ratios("window / headless loop", "BM_window_drawing_loop", "BM_headless_drawing_loop");
  print_ratios("simulated / headless loop", "BM_simulated_drawing_loop", "BM_headless_drawing_loop");
  for (const auto& [name, rate] : reporter.rates) {
    if (name.rfind("BM_sheet/jobs:", 0) != 0 || name == "BM_sheet/jobs:1/real_time") continue;
    const std::string jobs = name.substr(14, name.find('/', 14) - 14);
    const std::string label = "contact sheet, " + jobs + " jobs / 1 job";
    print_ratio(reporter, label.c_str(), name, "BM_sheet/jobs:1/real_time");
  }
  return 0;
}
