#include "figure/point_engine.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "figure/path_stepper.h"
#include "figure/point_kernels.h"

namespace orbitweave {
namespace {

// A block starts fast only well inside the kernel's reduction limit, so that
// a run beyond it does not compute blocks to throw away.
constexpr double reduction_limit = kernel_reduction_limit;
constexpr double fast_start_limit = reduction_limit / 2;
constexpr double reach_limit = kernel_reach_limit;
constexpr int lane_multiple = 8;

bool cpu_has(EnginePath path) {
#ifdef ORBITWEAVE_VECTOR_KERNELS
  __builtin_cpu_init();
  switch (path) {
    case EnginePath::exact: return true;
    case EnginePath::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case EnginePath::avx512: return __builtin_cpu_supports("avx512f");
  }
  return false;
#elif defined(ORBITWEAVE_WASM_KERNEL)
  return path == EnginePath::exact || path == EnginePath::simd128;
#else
  return path == EnginePath::exact;
#endif
}

EnginePath widest_path() {
#ifdef ORBITWEAVE_WASM_KERNEL
  return EnginePath::simd128;
#else
  if (cpu_has(EnginePath::avx512)) return EnginePath::avx512;
  if (cpu_has(EnginePath::avx2)) return EnginePath::avx2;
  return EnginePath::exact;
#endif
}

EnginePath chosen_path() {
  const char* asked = std::getenv("ORBITWEAVE_POINT_ENGINE");
  if (asked != nullptr) {
#ifdef ORBITWEAVE_WASM_KERNEL
    for (const EnginePath path : {EnginePath::exact, EnginePath::simd128}) {
#else
    for (const EnginePath path : {EnginePath::exact, EnginePath::avx2, EnginePath::avx512}) {
#endif
      if (std::strcmp(asked, engine_path_name(path)) == 0 && cpu_has(path)) return path;
    }
  }
  return widest_path();
}

constexpr int not_forced = -1;
std::atomic<int> forced_path{not_forced};

int kernel(EnginePath path, const PointKernelInput& in, double* x, double* y, std::uint16_t* flagged) {
#ifdef ORBITWEAVE_VECTOR_KERNELS
  if (path == EnginePath::avx512) return point_kernel_avx512(in, x, y, flagged);
  return point_kernel_avx2(in, x, y, flagged);
#elif defined(ORBITWEAVE_WASM_KERNEL)
  (void)path;
  return point_kernel_simd128(in, x, y, flagged);
#else
  (void)path, (void)in, (void)x, (void)y, (void)flagged;
  return 0;
#endif
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

const char* engine_path_name(EnginePath path) {
  switch (path) {
    case EnginePath::exact: return "exact";
    case EnginePath::avx2: return "avx2";
    case EnginePath::avx512: return "avx512";
#ifdef __EMSCRIPTEN__
    case EnginePath::simd128: return "simd128";
#endif
  }
  return "exact";
}

bool engine_path_available(EnginePath path) { return cpu_has(path); }

void fast_sincos(EnginePath path, const double* phase, int count, double* sine, double* cosine) {
#ifdef ORBITWEAVE_VECTOR_KERNELS
  if (path == EnginePath::avx2 && cpu_has(path)) fast_sincos_avx2(phase, count, sine, cosine);
  if (path == EnginePath::avx512 && cpu_has(path)) fast_sincos_avx512(phase, count, sine, cosine);
#elif defined(ORBITWEAVE_WASM_KERNEL)
  if (path == EnginePath::simd128) fast_sincos_simd128(phase, count, sine, cosine);
#else
  (void)path, (void)phase, (void)count, (void)sine, (void)cosine;
#endif
}

EnginePath default_engine_path() {
  const int forced = forced_path.load(std::memory_order_relaxed);
  if (forced != not_forced) return static_cast<EnginePath>(forced);
  static const EnginePath chosen = chosen_path();
  return chosen;
}

void force_engine_path(std::optional<EnginePath> path) {
  forced_path.store(path ? static_cast<int>(*path) : not_forced, std::memory_order_relaxed);
}

PointEngine::PointEngine(EnginePath path) : PointEngine(path, engine_guard_delta) {}

PointEngine::PointEngine(EnginePath path, double guard_delta)
    : path_(cpu_has(path) ? path : EnginePath::exact), guard_delta_(guard_delta) {}

void PointEngine::start(const PathState& path, const FigureParameters& figure) {
  double reach = 0;
  for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) reach += 2 * std::fabs(figure.radius[arm]);
  fast_figure_ = std::fabs(path.centre_x) + reach < reach_limit && std::fabs(path.centre_y) + reach < reach_limit;
  steps_valid_ = false;
}

void PointEngine::step_exactly(PathState& path, FigureParameters& figure, PointBlock& block) {
  steps_valid_ = false;
  block.count = 0;
  block.next = 0;
  // A block of points through advance_arms. A point that fails ends the
  // block before it, its phases put back as the point before left them, so
  // that the next fill steps it again and fails in today's state; a block's
  // first point fails at once, leaving both as today's code leaves them.
  // Local copies: the block's stores could alias the caller's doubles.
  PathState point = path;
  FigureParameters arms = figure;
  int count = 0;
  for (; count < PointBlock::capacity; ++count) {
    const FigureParameters::Phases before = arms.phase;
    try {
      advance_arms(point, arms);
    } catch (...) {
      if (count == 0) {
        path = point;
        figure = arms;
        throw;
      }
      arms.phase = before;
      break;
    }
    for (int arm = 0; arm < 3; ++arm) block.phase[arm][count] = arms.phase[arm + 1];
    block.x[count] = point.x;
    block.y[count] = point.y;
  }
  path.x = block.x[count - 1];
  path.y = block.y[count - 1];
  figure.phase = arms.phase;
  block.count = count;
  counts_.stepped += static_cast<std::uint64_t>(count);
}

void PointEngine::fill(PathState& path, FigureParameters& figure, PointBlock& block) {
  bool fast = path_ != EnginePath::exact && fast_figure_;
  for (int arm = 1; arm <= 3 && fast; ++arm) fast = std::fabs(figure.phase[arm]) < fast_start_limit;
  if (!fast) {
    step_exactly(path, figure, block);
    return;
  }

  // The phases, exactly; the steppers go on from the last block unless
  // the run was changed under them.
  int count = PointBlock::capacity;
  for (int arm = 0; arm < 3; ++arm) {
    PhaseSteps& steps = steps_[arm];
    if (!steps_valid_ || !same_bits(steps.phase(), figure.phase[arm + 1]) ||
        !same_bits(steps.increment(), path.increment_radians) || !same_bits(steps.rate(), figure.rate[arm + 1])) {
      steps.reset(path.increment_radians, figure.rate[arm + 1], figure.phase[arm + 1]);
    }
    steps.advance(static_cast<std::uint64_t>(count), block.phase[arm]);
  }
  steps_valid_ = true;
  // The block ends before the first point outside the fast reduction. An
  // arm's phases only ever move one way (the step rounds p + s, and rounding
  // keeps order), so when a block's first and last phases are inside, all are.
  auto inside = [&block](int i) {
    return std::fabs(block.phase[0][i]) < reduction_limit && std::fabs(block.phase[1][i]) < reduction_limit &&
           std::fabs(block.phase[2][i]) < reduction_limit;
  };
  if (!inside(0) || !inside(count - 1)) {
    for (int i = 0; i < count; ++i) {
      if (!inside(i)) {
        count = i;
        steps_valid_ = false;
        break;
      }
    }
  }
  if (count == 0) {
    step_exactly(path, figure, block);
    return;
  }

  // The kernel takes whole vectors: the last point stands in for the rest.
  const int padded = (count + lane_multiple - 1) / lane_multiple * lane_multiple;
  for (int arm = 0; arm < 3; ++arm) {
    for (int i = count; i < padded; ++i) block.phase[arm][i] = block.phase[arm][count - 1];
  }
  PointKernelInput in{};
  for (int arm = 0; arm < 3; ++arm) {
    in.phase[arm] = block.phase[arm];
    in.twice_radius[arm] = 2 * figure.radius[arm + 1];
  }
  in.count = padded;
  in.centre_x = path.centre_x;
  in.centre_y = path.centre_y;
  in.delta = guard_delta_;
  std::uint16_t flagged[PointBlock::capacity];
  const int guarded = kernel(path_, in, block.x, block.y, flagged);

  // Guarded points: today's code from the same phases. With an increment
  // of 0 advance_arms leaves every phase as it is (0 x rate + phase is the
  // phase) and works out today's x and y from them.
  for (int g = 0; g < guarded && flagged[g] < count; ++g) {
    const int i = flagged[g];
    FigureParameters exact = figure;
    for (int arm = 0; arm < 3; ++arm) exact.phase[arm + 1] = block.phase[arm][i];
    PathState point = path;
    point.increment_radians = 0;
    advance_arms(point, exact);
    block.x[i] = point.x;
    block.y[i] = point.y;
    ++counts_.guarded;
  }
  counts_.fast += static_cast<std::uint64_t>(count);
  block.count = count;
  block.next = 0;
}

}  // namespace orbitweave
