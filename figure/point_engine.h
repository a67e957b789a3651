// The block point engine: the points of a run a block at a time, each with
// exactly the pixel today's point-by-point code gives it, several times as
// fast.
//
//   PointEngine engine;                      // the widest path the processor has
//   engine.start(path, figure);              // a run, after its first point
//   PointBlock block;
//   engine.fill(path, figure, block);        // the next block.count points
//   block.x[i], block.y[i], block.phase[arm - 1][i]
//
// A block's phases are stepped bit for bit as advance_arms steps them
// (figure/phase_steps.h); the sines, cosines and sums are worked out in plain
// double, four or eight points at a time (figure/point_kernels.h), and a
// guard band sends every point whose fast x or y lies within delta of a
// pixel's rounding boundary back to today's exact code, from the same phases,
// so its pixel is the exact one by construction. x and y of a fast point are
// within 2^-40 of today's doubles (the proofs are in point_kernels_body.inc
// and, without fused operations, point_kernels_unfused.inc).
//
// A point whose phases are beyond the fast reduction (2^40), or any point
// when the processor has no vector path or the figure is too large for the
// proof, is stepped by advance_arms itself on `path` and `figure`, a block
// at a time. A block ends before a point that fails (FatalError 5 for a
// phase beyond the sine), and the next fill steps that point again as its
// first, so the error comes from the same point, in the same state, as
// today: nothing computed ahead fails early. A fast block likewise ends
// before the first point outside the fast reduction.
//
// Which path runs is chosen once, from the processor: AVX-512F, else AVX2
// with FMA, else the exact code alone (the only path elsewhere, but for the
// web page's build, whose path is WebAssembly SIMD128). The environment
// variable ORBITWEAVE_POINT_ENGINE=exact|avx2|avx512|simd128 asks for
// another one that the machine has; tests force each path in turn.
#pragma once

#include <cstdint>
#include <optional>

#include "figure/figure_parameters.h"
#include "figure/phase_steps.h"

namespace orbitweave {

struct PathState;  // figure/path_stepper.h

enum class EnginePath : std::uint8_t {
  exact,
  avx2,
  avx512,
#ifdef __EMSCRIPTEN__
  simd128,  // the web page's build only
#endif
};

const char* engine_path_name(EnginePath path);  // "exact", "avx2", "avx512", "simd128"
bool engine_path_available(EnginePath path);    // exact always
// What a new engine takes: the forced path, else the one the environment
// names (when available), else the widest available.
EnginePath default_engine_path();
// For tests and benchmarks; std::nullopt goes back to the default choice.
void force_engine_path(std::optional<EnginePath> path);

// The kernel's sine and cosine alone, for the tests: count a multiple of 8,
// NaN where a phase is beyond the fast reduction; nothing on the exact path.
void fast_sincos(EnginePath path, const double* phase, int count, double* sine, double* cosine);

struct PointBlock {
  static constexpr int capacity = 256;  // a multiple of every kernel's lanes
  int count = 0;                        // points in the block
  int next = 0;                         // the first one not yet taken
  alignas(64) double phase[3][capacity];
  alignas(64) double x[capacity];
  alignas(64) double y[capacity];
};

struct EngineCounts {
  std::uint64_t fast = 0;     // points of fast blocks, the guarded ones included
  std::uint64_t guarded = 0;  // of those, the points the guard gave to the exact code
  std::uint64_t stepped = 0;  // points advance_arms stepped itself
};

// The guard band's half width: 16 times the proven bound of 2^-40.
inline constexpr double engine_guard_delta = 0x1p-36;

class PointEngine {
 public:
  explicit PointEngine(EnginePath path = default_engine_path());
  // A wider band sends more points to the exact code (tests: 0.5 sends all).
  PointEngine(EnginePath path, double guard_delta);

  // A new run (or the same run taken up again): `figure` holds the phases of
  // its last point so far, `path` its increment and centre.
  void start(const PathState& path, const FigureParameters& figure);

  // The points after the one whose phases `figure` holds: block.count >= 1
  // of them, block.next = 0. `path` and `figure` change only where a point
  // is stepped by advance_arms (and then to the state of the block's last
  // point).
  void fill(PathState& path, FigureParameters& figure, PointBlock& block);

  EnginePath path() const { return path_; }
  const EngineCounts& counts() const { return counts_; }

 private:
  void step_exactly(PathState& path, FigureParameters& figure, PointBlock& block);

  EnginePath path_;
  double guard_delta_;
  bool fast_figure_ = false;  // the figure lies within the proof's bounds
  PhaseSteps steps_[3];
  bool steps_valid_ = false;
  EngineCounts counts_;
};

}  // namespace orbitweave
