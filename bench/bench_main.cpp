// Runs every benchmark, then prints the ratios that matter side by side, all
// taken from this one run so that a noisy machine slows both sides alike.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "figure/extended_trig.h"

namespace {

// Keeps each run's points_per_second next to the normal console output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The library calls this with finished runs, whose rate counters are already divided by time, so
  // a stored value is points per second. The key is the full benchmark name, arguments and any
  // "/real_time" suffix included, and main has to spell it exactly. A later run of the same name
  // replaces the earlier one.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto counter = run.counters.find("points_per_second");
      if (counter != run.counters.end()) rates[run.benchmark_name()] = counter->second.value;
      // Both counters are needed to make a pair. The engine loop sets them and today's loop does
      // not, so engine:0 runs leave no entry here.
      const auto guarded = run.counters.find("guarded"), fast = run.counters.find("fast");
      if (guarded != run.counters.end() && fast != run.counters.end()) {
        guard_counts[run.benchmark_name()] = {guarded->second.value, fast->second.value};
      }
    }
    // The base class prints the usual table; without this call the override would silence it.
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> rates;
  std::map<std::string, std::pair<double, double>> guard_counts;  // guarded, fast
};

// Cores, not hardware threads: distinct (package, core) pairs of the online
// processors; 0 where the system does not say.
int physical_cores() {
  namespace fs = std::filesystem;
  // Hardware threads of one core share both ids and collapse into one entry: eight processors with
  // two threads to a core give four pairs. The package is part of the pair because core ids can
  // repeat from one package to the next.
  std::set<std::pair<std::string, std::string>> cores;
  std::error_code error;
  // With the error code, a missing directory gives an empty loop instead of an exception, and the
  // count stays 0.
  for (const auto& entry : fs::directory_iterator("/sys/devices/system/cpu", error)) {
    const fs::path topology = entry.path() / "topology";
    std::ifstream package(topology / "physical_package_id"), core(topology / "core_id");
    std::string p, c;
    // Entries without a topology, such as cpufreq, fail to open or read and are passed over.
    if (package >> p && core >> c) cores.insert({p, c});
  }
  return static_cast<int>(cores.size());
}

// Looks up both names and prints top over bottom, so 30 million against 20 million points per
// second shows as 1.50.
void print_ratio(const RatioReporter& reporter, const char* label, const std::string& top,
                 const std::string& bottom) {
  const auto a = reporter.rates.find(top);
  const auto b = reporter.rates.find(bottom);
  // A benchmark that was filtered out, not registered or skipped has no rate, and its row is left
  // out without a message. A misspelt name looks just the same.
  if (a == reporter.rates.end() || b == reporter.rates.end() || b->second == 0) return;
  std::printf("  %-52s %6.2f   (%s / %s)\n", label, a->second / b->second, top.c_str(), bottom.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has taken the library's own flags out of argv, so what is left is a mistake and
  // ends the program before anything is measured.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nsine and cosine: %s\n", orbitweave::extended_trig_implementation());
  std::printf("ratios of points per second, from this run:\n");
  print_ratio(reporter, "project trigonometry / sincosl", "BM_bare_arithmetic", "BM_bare_arithmetic_sincosl");
  // The arguments are the suffix the library builds from ArgNames and Args. They must change
  // together with the registrations in the other bench files, or the rows vanish.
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
  // The bare arithmetic takes no arguments, so its name gets no suffix and print_ratios, which
  // adds one to both sides, does not fit.
  for (const Figure& figure : figures) {
    const std::string label = std::string("headless loop / bare arithmetic, ") + figure.name;
    print_ratio(reporter, label.c_str(), std::string("BM_headless_drawing_loop") + figure.arguments,
                "BM_bare_arithmetic");
  }
  print_ratios("window / headless loop", "BM_window_drawing_loop", "BM_headless_drawing_loop");
  // The program's full-speed loop, a block between polls (goal: 0.95 or more).
  for (const Figure& figure : figures) {
    // Benchmarks registered with UseRealTime carry "/real_time" at the end of their name.
    const std::string label = std::string("window / headless block loop, ") + figure.name;
    print_ratio(reporter, label.c_str(), std::string("BM_window_block_loop") + figure.arguments + "/real_time",
                std::string("BM_headless_block_loop") + figure.arguments + "/real_time");
  }
  print_ratios("simulated / headless loop", "BM_simulated_drawing_loop", "BM_headless_drawing_loop");

  // The block point engine, one core (goals: 6, 3.5 and 1.6 against today's loop).
  const Figure engine_figures[] = {{"/degrees:1/link:0", "1 degree dots"},
                                   {"/degrees:1/link:1", "1 degree linked"},
                                   {"/degrees:721/link:1", "721 degrees linked"}};
  for (const Figure& figure : engine_figures) {
    const std::string engine = std::string("BM_render_loop") + figure.arguments + "/engine:1";
    const std::string today = std::string("BM_render_loop") + figure.arguments + "/engine:0";
    print_ratio(reporter, (std::string("engine / today's loop, ") + figure.name).c_str(), engine, today);
    // Where there is no x87, BM_bare_fsincos sets no rate and this row drops out.
    print_ratio(reporter, (std::string("engine / bare fsincos loop, ") + figure.name).c_str(), engine,
                "BM_bare_fsincos");
    print_ratio(reporter, (std::string("engine / bare sincosl loop, ") + figure.name).c_str(), engine,
                "BM_bare_arithmetic_sincosl");
    const auto guarded = reporter.guard_counts.find(engine);
    if (guarded != reporter.guard_counts.end()) {
      std::printf("  %-52s %.0f of %.0f fast points went back to the exact code\n",
                  (std::string("guard fallbacks, ") + figure.name).c_str(), guarded->second.first,
                  guarded->second.second);
    }
  }
  // Where the engine stands: the share of the plotting limit it reaches, and
  // its speed against the release before (goal: the exact path at 1.0 or more).
  for (const Figure& figure : engine_figures) {
    const std::string engine = std::string("BM_limit_engine") + figure.arguments + "/exact:0";
    const std::string exact = std::string("BM_limit_engine") + figure.arguments + "/exact:1";
    const std::string name = figure.name;
    print_ratio(reporter, ("engine / plotting alone, " + name).c_str(), engine, std::string("BM_limit_plotting") + figure.arguments);
    print_ratio(reporter, ("engine / pixel stores alone, " + name).c_str(), engine, std::string("BM_limit_stores") + figure.arguments);
    print_ratio(reporter, ("engine / the release before, " + name).c_str(), engine, std::string("BM_limit_previous") + figure.arguments);
    print_ratio(reporter, ("exact path / the release before, " + name).c_str(), exact, std::string("BM_limit_previous") + figure.arguments);
  }
  // One render on every core (goal: 0.8 x the physical cores).
  const Figure split_figures[] = {{"/degrees:1/link:0/all_cores:%d/points:20000000", "1 degree dots"},
                                  {"/degrees:1/link:1/all_cores:%d/points:20000000", "1 degree linked"},
                                  {"/degrees:721/link:1/all_cores:%d/points:4000000", "721 degrees linked"}};
  const int cores = physical_cores();
  for (const Figure& figure : split_figures) {
    char all[128], one[128];
    std::snprintf(all, sizeof all, figure.arguments, 1);
    std::snprintf(one, sizeof one, figure.arguments, 0);
    print_ratio(reporter, (std::string("all cores / one core, ") + figure.name).c_str(),
                std::string("BM_split_render") + all + "/real_time", std::string("BM_split_render") + one + "/real_time");
  }
  // Eight cores give a goal of 6.40. With 0 cores, meaning unknown, there is no goal to show.
  if (cores > 0) std::printf("  %-52s %6.2f   (%d physical cores)\n", "goal for all cores / one core", 0.8 * cores, cores);
  // The job counts are not fixed here, so they are found by scanning the names.
  for (const auto& [name, rate] : reporter.rates) {
    if (name.rfind("BM_sheet/jobs:", 0) != 0 || name == "BM_sheet/jobs:1/real_time") continue;
    // The prefix "BM_sheet/jobs:" is 14 characters long, and the number runs from there to the
    // next slash: "BM_sheet/jobs:16/real_time" has it at 16, which gives two characters, "16".
    const std::string jobs = name.substr(14, name.find('/', 14) - 14);
    const std::string label = "contact sheet, " + jobs + " jobs / 1 job";
    print_ratio(reporter, label.c_str(), name, "BM_sheet/jobs:1/real_time");
  }
  // The goals do not affect the exit status; a missed one shows only in the printed rows.
  return 0;
}
