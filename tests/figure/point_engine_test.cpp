// The block point engine against today's exact code, point by point, on every
// path this processor has: the phases bit for bit, x and y to the same pixel
// and within the proven 2^-40, for a table of increments, for runs whose
// quadrant counts pass 2^31 and 2^32, with every point guarded, and at the
// phase limit. The guard catches rounding, not logic: these comparisons are
// what catch the logic.
#include "figure/point_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "figure/drawing_run.h"
#include "figure/extended_trig.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "figure/phase_steps.h"
#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/fatal_error_check.h"
#include "tests/support/test_scale.h"

namespace orbitweave {
namespace {

constexpr double proven_bound = 0x1p-40;

// The paths that make a difference: the vector ones this processor has (on
// other machines only the exact one, which then checks the plumbing).
std::vector<EnginePath> paths_to_test() {
  std::vector<EnginePath> paths;
  for (const EnginePath path : {EnginePath::avx2, EnginePath::avx512}) {
    if (engine_path_available(path)) paths.push_back(path);
  }
  if (paths.empty()) paths.push_back(EnginePath::exact);
  return paths;
}

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The pixel the surface makes of a coordinate: nearest, halves to even.
double pixel_of(double v) { return std::nearbyint(v); }

// A run's state after some points: the built-in parameters, its increment.
struct RunState {
  explicit RunState(double degrees, const ParameterText& text = english_parameter_text()) {
    ParameterReader reader(text);
    load_figure_parameters(reader, figure);
    path.increment_radians = degrees_to_radians(degrees);
  }
  // Jumps the phases `steps` steps on (figure/phase_steps.h).
  void jump(std::uint64_t steps) {
    for (int arm = 1; arm <= 3; ++arm) {
      PhaseSteps phase_steps(path.increment_radians, figure.rate[arm], figure.phase[arm]);
      phase_steps.advance(steps);
      figure.phase[arm] = phase_steps.phase();
    }
  }
  FigureParameters figure;
  PathState path;
};

// The engine's points one at a time, as DrawingRun takes them.
class EngineRun {
 public:
  EngineRun(const RunState& start, EnginePath path, double delta = engine_guard_delta)
      : state_(start), engine_(path, delta) {
    engine_.start(state_.path, state_.figure);
  }
  void next() {
    if (block_.next == block_.count) engine_.fill(state_.path, state_.figure, block_);
    const int i = block_.next++;
    for (int arm = 1; arm <= 3; ++arm) state_.figure.phase[arm] = block_.phase[arm - 1][i];
    state_.path.x = block_.x[i];
    state_.path.y = block_.y[i];
  }
  const RunState& state() const { return state_; }
  const PointEngine& engine() const { return engine_; }

 private:
  RunState state_;
  PointEngine engine_;
  PointBlock block_;
};

struct Comparison {
  std::uint64_t points = 0, mismatches = 0;
  double largest_difference = 0;
  std::string first_mismatch;
};

// `points` points from `start` by today's code and by each engine, side by side.
std::vector<Comparison> compare(const RunState& start, std::uint64_t points, const std::vector<EnginePath>& paths,
                                double delta = engine_guard_delta, std::vector<EngineCounts>* counts = nullptr) {
  RunState exact = start;
  std::vector<EngineRun> engines;
  for (const EnginePath path : paths) engines.emplace_back(start, path, delta);
  std::vector<Comparison> results(paths.size());
  for (std::uint64_t point = 1; point <= points; ++point) {
    advance_arms(exact.path, exact.figure);
    for (std::size_t e = 0; e < engines.size(); ++e) {
      engines[e].next();
      const RunState& fast = engines[e].state();
      Comparison& result = results[e];
      ++result.points;
      const double dx = std::fabs(fast.path.x - exact.path.x), dy = std::fabs(fast.path.y - exact.path.y);
      result.largest_difference = std::max({result.largest_difference, dx, dy});
      bool same = pixel_of(fast.path.x) == pixel_of(exact.path.x) && pixel_of(fast.path.y) == pixel_of(exact.path.y) &&
                  dx <= proven_bound && dy <= proven_bound;
      for (int arm = 1; arm <= 3; ++arm) same = same && same_bits(fast.figure.phase[arm], exact.figure.phase[arm]);
      if (same) continue;
      if (result.mismatches++ == 0) {
        std::ostringstream text;
        text.precision(17);
        text << "point " << point << ": phases " << fast.figure.phase[1] << ' ' << fast.figure.phase[2] << ' '
             << fast.figure.phase[3] << " against " << exact.figure.phase[1] << ' ' << exact.figure.phase[2] << ' '
             << exact.figure.phase[3] << "; x " << fast.path.x << " against " << exact.path.x << ", y " << fast.path.y
             << " against " << exact.path.y;
        result.first_mismatch = text.str();
      }
    }
  }
  if (counts != nullptr) {
    counts->clear();
    for (const EngineRun& run : engines) counts->push_back(run.engine().counts());
  }
  return results;
}

void expect_all_match(const std::vector<Comparison>& results, const std::vector<EnginePath>& paths,
                      const std::string& what) {
  for (std::size_t e = 0; e < results.size(); ++e) {
    EXPECT_EQ(results[e].mismatches, 0u) << what << " on " << engine_path_name(paths[e]) << ", first at "
                                         << results[e].first_mismatch;
    EXPECT_LE(results[e].largest_difference, proven_bound) << what << " on " << engine_path_name(paths[e]);
  }
}

TEST(PointEngine, FastPointsMatchTodaysCodePointByPoint) {
  const std::vector<EnginePath> paths = paths_to_test();
  // Degrees: tiny, huge, negative, and the usual ones.
  const double increments[] = {1e-300, 1e-12, 0.001, 0.1, 1, 360, 720, 721, 3600, 3600.1, -1, -12.5, -721, 1e6,
                               1e9, 1e12};
  const std::uint64_t points = scaled_count(1'000'000);
  for (const double degrees : increments) {
    RunState start(degrees);
    advance_arms(start.path, start.figure);  // the first point is today's code's
    std::vector<EngineCounts> counts;
    const auto results = compare(start, points, paths, engine_guard_delta, &counts);
    std::ostringstream what;
    what << degrees << " degrees";
    expect_all_match(results, paths, what.str());
    if (std::fabs(degrees) <= 3600.1 && paths.front() != EnginePath::exact) {
      EXPECT_EQ(counts.front().stepped, 0u) << what.str() << ": inside 2^39 every point is a fast one";
    }
  }
}

// In a long run the quadrant count k of a phase (phase / (pi/2)) passes 2^31
// and 2^32: a kernel that kept it in 32 bits would go wrong there. The runs
// are taken up just before, their phases jumped to that point, which a
// bisection over jumps finds (the phases move one way only).
TEST(PointEngine, QuadrantCountsPast2To31And2To32) {
  const std::vector<EnginePath> paths = paths_to_test();
  const std::uint64_t window = scaled_count(40'000);
  const double half_pi = 2 * std::atan(1.0);
  int crossings = 0;
  for (const double degrees : {1.0, -1.0, 721.0, 3600.1, 0.001}) {
    const RunState origin(degrees);
    auto phase_after = [&origin](int arm, std::uint64_t steps) {
      RunState state = origin;
      state.jump(steps);
      return std::fabs(state.figure.phase[arm]);
    };
    for (int arm = 1; arm <= 3; ++arm) {
      for (const double quadrants : {0x1p31, 0x1p32, 0x1p33}) {
        const double target = quadrants * half_pi;
        std::uint64_t low = 1, high = 2;
        while (phase_after(arm, high) < target && high < (std::uint64_t{1} << 50)) high *= 2;
        if (!(phase_after(arm, high) >= target) || phase_after(arm, low) >= target) continue;
        while (high - low > 1) {
          const std::uint64_t middle = low + (high - low) / 2;
          (phase_after(arm, middle) < target ? low : high) = middle;
        }
        if (low < window) continue;
        RunState start = origin;
        start.jump(low - window / 2);
        std::ostringstream what;
        what << degrees << " degrees, arm " << arm << ", quadrant count past " << quadrants << " at step " << high;
        expect_all_match(compare(start, window, paths), paths, what.str());
        ++crossings;
      }
    }
  }
  EXPECT_GE(crossings, 40);
}

// The guard's other side: with a band of half a pixel every point goes back
// to the exact code, and then x and y are today's doubles, bit for bit.
TEST(PointEngine, GuardedPointsAreTodaysDoublesExactly) {
  const std::vector<EnginePath> paths = paths_to_test();
  for (const double degrees : {1.0, 721.0, -12.5}) {
    RunState start(degrees);
    advance_arms(start.path, start.figure);
    for (const EnginePath path : paths) {
      EngineRun run(start, path, 0.5);
      RunState reference = start;
      for (int point = 0; point < 3000; ++point) {
        run.next();
        advance_arms(reference.path, reference.figure);
        ASSERT_TRUE(same_bits(run.state().path.x, reference.path.x)) << degrees << " degrees, point " << point;
        ASSERT_TRUE(same_bits(run.state().path.y, reference.path.y)) << degrees << " degrees, point " << point;
      }
      if (path != EnginePath::exact) {
        EXPECT_EQ(run.engine().counts().guarded, run.engine().counts().fast);
      }
    }
  }
}

// Some points do fall in the ordinary band: a run that crosses a rounding
// boundary on purpose. An increment of 0 keeps the point at the first point
// of the run; the centre is moved so that x lies right on a half-integer.
TEST(PointEngine, APointOnARoundingBoundaryIsGuarded) {
  for (const EnginePath path : paths_to_test()) {
    if (path == EnginePath::exact) continue;
    RunState start(0);
    advance_arms(start.path, start.figure);
    start.path.centre_x += 100.5 - start.path.x;  // x lands within rounding of 100.5
    RunState exact = start;
    advance_arms(exact.path, exact.figure);
    if (std::fabs(exact.path.x - 100.5) > 0x1p-36) GTEST_SKIP() << "the centre did not land close enough";
    const auto results = compare(start, 1000, {path});
    expect_all_match(results, {path}, "a point on a boundary");
    std::vector<EngineCounts> counts;
    compare(start, 1000, {path}, engine_guard_delta, &counts);
    EXPECT_GE(counts.front().fast, 1000u) << engine_path_name(path);
    EXPECT_EQ(counts.front().guarded, counts.front().fast) << engine_path_name(path);
  }
}

// Past 2^40 the engine hands every point to advance_arms; at 2^63 that
// fails with error 5, at the same point and in the same state as today.
TEST(PointEngine, PhasesPastTheFastRangeFailAtTheSamePointAsToday) {
  for (const double degrees : {1e15, -1e15, 3e16}) {
    std::uint64_t exact_points = 0;
    RunState exact(degrees);
    try {
      for (;; ++exact_points) advance_arms(exact.path, exact.figure);
    } catch (const FatalError& error) {
      EXPECT_EQ(error.code(), error_illegal_request);
    }
    ASSERT_GT(exact_points, 1000u) << degrees << " degrees";
    for (const EnginePath path : paths_to_test()) {
      RunState start(degrees);
      advance_arms(start.path, start.figure);
      EngineRun run(start, path);
      std::uint64_t points = 1;
      EXPECT_TRUE(stops_with(error_illegal_request, [&] {
        for (;; ++points) run.next();
      }));
      EXPECT_EQ(points, exact_points) << degrees << " degrees on " << engine_path_name(path);
      for (int arm = 1; arm <= 3; ++arm) {
        EXPECT_TRUE(same_bits(run.state().figure.phase[arm], exact.figure.phase[arm])) << "arm " << arm;
      }
    }
  }
}

// The window programs' and the render tool's runs, stopped after k points:
// the same screen, phases and last point as the exact code gives them.
TEST(PointEngine, RunsStoppedAfterAnyPointShowTodaysScreen) {
  struct Screen {
    std::vector<std::uint8_t> pixels;
    FigureParameters figure;
    PixelPoint last;
  };
  auto draw = [](std::optional<EnginePath> path, double degrees, bool link, int points) {
    force_engine_path(path);
    SimPlatform sim;
    Surface surface(sim);
    surface.set_screen_mode();
    DrawingRun run(surface, english_parameter_text());
    run.draw_star();
    run.start_path(degrees_to_radians(degrees), link);
    for (int i = 1; i < points; ++i) run.step_path();
    force_engine_path(std::nullopt);
    return Screen{{sim.pixels(), sim.pixels() + screen_width * screen_height}, run.figure(),
                  surface.state().last_point};
  };
  for (const bool link : {false, true}) {
    for (const double degrees : {1.0, 721.0, 3600.1}) {
      for (const int points : {1, 2, 255, 256, 257, 258, 1000, 20000}) {
        const Screen exact = draw(EnginePath::exact, degrees, link, points);
        for (const EnginePath path : paths_to_test()) {
          const Screen fast = draw(path, degrees, link, points);
          SCOPED_TRACE(::testing::Message() << degrees << " degrees, " << (link ? "linked, " : "dots, ") << points
                                            << " points, " << engine_path_name(path));
          EXPECT_TRUE(fast.pixels == exact.pixels);
          EXPECT_EQ(fast.last.x, exact.last.x);
          EXPECT_EQ(fast.last.y, exact.last.y);
          for (int arm = 1; arm <= 3; ++arm) EXPECT_TRUE(same_bits(fast.figure.phase[arm], exact.figure.phase[arm]));
        }
      }
    }
  }
}

// The kernels' sine and cosine alone, against the extended ones: within the
// 2.5 units of 2^-53 that the proof in point_kernels_body.inc allows.
TEST(PointKernels, SineAndCosineStayWithinTheProvenBound) {
  const double allowed = 2.5 * 0x1p-53;
  std::mt19937_64 random(19);
  std::vector<double> phases;
  const double half_pi = 2 * std::atan(1.0);
  for (int i = 0; i < static_cast<int>(scaled_count(400'000)); ++i) {
    const double magnitude = std::ldexp(1.0, static_cast<int>(random() % 80) - 40);
    double phase = magnitude * std::uniform_real_distribution<double>(1, 2)(random);
    if (i % 4 == 1) phase = std::nearbyint(phase / half_pi) * half_pi;  // next to a multiple of pi/2
    if (i % 4 == 2) phase = (std::nearbyint(phase / half_pi) + 0.5) * half_pi;  // next to a quadrant's edge
    if (i % 2 == 1) phase = -phase;
    if (std::fabs(phase) < 0x1p40) phases.push_back(phase);
  }
  phases.push_back(0x1p40);  // beyond: NaN
  phases.push_back(-0x1p41);
  phases.push_back(std::numeric_limits<double>::quiet_NaN());
  while (phases.size() % 8 != 0) phases.push_back(1.0);
  for (const EnginePath path : paths_to_test()) {
    if (path == EnginePath::exact) continue;
    std::vector<double> sine(phases.size()), cosine(phases.size());
    fast_sincos(path, phases.data(), static_cast<int>(phases.size()), sine.data(), cosine.data());
    double worst = 0;
    double worst_phase = 0;
    for (std::size_t i = 0; i < phases.size(); ++i) {
      if (!(std::fabs(phases[i]) < 0x1p40)) {
        EXPECT_TRUE(std::isnan(sine[i]) && std::isnan(cosine[i])) << "phase " << phases[i];
        continue;
      }
      long double s, c;
      extended_sincos(phases[i], s, c);
      const double error =
          std::max(std::fabs(static_cast<double>(sine[i] - s)), std::fabs(static_cast<double>(cosine[i] - c)));
      if (error > worst) {
        worst = error;
        worst_phase = phases[i];
      }
    }
    EXPECT_LE(worst, allowed) << engine_path_name(path) << ", at phase " << worst_phase;
    RecordProperty(std::string("worst_error_") + engine_path_name(path), std::to_string(worst / 0x1p-53) + " u");
  }
}

}  // namespace
}  // namespace orbitweave
