// The block point engine against today's exact code, on random increments,
// starting phases and centres, on whichever paths this processor has. Byte
// layout, front to back (missing bytes read as 0):
//   mode: bit 0 the Dutch parameters; bit 1 starting phases from the input;
//         bits 2-3 the path (among those available); bit 4 a guard band of
//         a quarter pixel, sending about half the points to the exact code
//   increment in degrees: 8 bytes, a double's bits
//   points: 2 bytes (1 to 4096 after the first)
//   centre offsets: 2 signed bytes, added to x and y
//   with bit 1: per arm a scale byte (2^(scale mod 96 - 48)) and 8 bytes of
//         mantissa, sign bit first
// Checked at every point: the phases bit for bit, x and y round to the same
// pixels and lie within the proven 2^-40; a run that fails (FatalError 5 at
// a phase beyond the sine) fails at the same point and in the same state.
// Then a jump of the phases over all those points lands where they did.
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "byte_reader.h"
#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "figure/phase_steps.h"
#include "figure/point_engine.h"
#include "fuzz_target.h"
#include "base/program_stop.h"

namespace orbitweave::fuzz {
namespace {

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

std::vector<EnginePath> available_paths() {
  std::vector<EnginePath> paths;
  for (const EnginePath path : {EnginePath::exact, EnginePath::avx2, EnginePath::avx512}) {
    if (engine_path_available(path)) paths.push_back(path);
  }
  return paths;
}

double phase_from(ByteReader& in) {
  const int scale = in.byte() % 96 - 48;
  const std::uint64_t bits = in.u64();
  const double mantissa = static_cast<double>(bits & ((std::uint64_t{1} << 53) - 1)) * 0x1p-53;
  return std::ldexp((bits >> 63) != 0 ? -mantissa : mantissa, scale);
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  static const std::vector<EnginePath> paths = available_paths();
  ByteReader in(data, size);
  const std::uint8_t mode = in.byte();
  const double degrees = std::bit_cast<double>(in.u64());
  const int points = 1 + in.u16() % 4096;

  ParameterReader reader((mode & 1) != 0 ? dutch_parameter_text() : english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  PathState path;
  path.increment_radians = degrees_to_radians(degrees);
  path.centre_x += static_cast<std::int8_t>(in.byte());
  path.centre_y += static_cast<std::int8_t>(in.byte());
  if ((mode & 2) != 0) {
    for (int arm = 1; arm <= 3; ++arm) figure.phase[arm] = phase_from(in);
  }
  const EnginePath engine_path = paths[static_cast<std::size_t>((mode >> 2) & 3) % paths.size()];
  const double delta = (mode & 16) != 0 ? 0.25 : engine_guard_delta;

  // The first point is today's code's in every run.
  try {
    advance_arms(path, figure);
  } catch (const FatalError&) {
    return 0;
  }
  const FigureParameters first_figure = figure;

  FigureParameters exact_figure = figure, fast_figure = figure;
  PathState exact_path = path, fast_path = path;
  PointEngine engine(engine_path, delta);
  engine.start(fast_path, fast_figure);
  PointBlock block;
  int drawn = 0;
  for (; drawn < points; ++drawn) {
    bool exact_failed = false, fast_failed = false;
    try {
      advance_arms(exact_path, exact_figure);
    } catch (const FatalError& error) {
      check(error.code() == error_illegal_request, "today's code fails with error 5 only");
      exact_failed = true;
    }
    try {
      if (block.next == block.count) engine.fill(fast_path, fast_figure, block);
      const int i = block.next++;
      for (int arm = 1; arm <= 3; ++arm) fast_figure.phase[arm] = block.phase[arm - 1][i];
      fast_path.x = block.x[i];
      fast_path.y = block.y[i];
    } catch (const FatalError& error) {
      check(error.code() == error_illegal_request, "the engine fails with error 5 only");
      fast_failed = true;
    }
    check(exact_failed == fast_failed, "the engine fails at the point today's code fails at");
    for (int arm = 1; arm <= 3; ++arm) {
      check(same_bits(fast_figure.phase[arm], exact_figure.phase[arm]), "the phases are today's, bit for bit");
    }
    if (exact_failed) break;
    check(std::nearbyint(fast_path.x) == std::nearbyint(exact_path.x), "x rounds to today's pixel");
    check(std::nearbyint(fast_path.y) == std::nearbyint(exact_path.y), "y rounds to today's pixel");
    check(std::fabs(fast_path.x - exact_path.x) <= 0x1p-40 || std::isnan(exact_path.x), "x within 2^-40 of today's");
    check(std::fabs(fast_path.y - exact_path.y) <= 0x1p-40 || std::isnan(exact_path.y), "y within 2^-40 of today's");
  }
  const EngineCounts& counts = engine.counts();
  check(counts.guarded <= counts.fast, "guarded points are fast points");

  // A jump over the points stepped lands on the last of them.
  for (int arm = 1; arm <= 3; ++arm) {
    PhaseSteps steps(path.increment_radians, first_figure.rate[arm], first_figure.phase[arm]);
    steps.advance(static_cast<std::uint64_t>(drawn));
    check(same_bits(steps.phase(), exact_figure.phase[arm]) || drawn < points,
          "a jump lands on the phase of the steps one by one");
  }
  return 0;
}

}  // namespace orbitweave::fuzz
