#include "platform/run_watch.h"

#include <array>

namespace orbitweave {
namespace {

// Fastest first; each rung about a third of the one before, down to a
// hundred points a second, where a figure grows point by point.
constexpr std::array<std::uint32_t, 10> ladder = {0,      1000000, 300000, 100000, 30000,
                                                  10000, 3000,    1000,   300,    100};

// The next rung faster than a rate: the slowest rate above it, else full speed.
std::uint32_t one_faster(std::uint32_t pace) {
  if (pace == 0) return 0;
  for (auto rung = ladder.rbegin(); rung != ladder.rend() && *rung != 0; ++rung) {
    if (*rung > pace) return *rung;
  }
  return 0;
}

// The next rung slower: the fastest rate below it; the slowest stays.
std::uint32_t one_slower(std::uint32_t pace) {
  for (const std::uint32_t rung : ladder) {
    if (rung != 0 && (pace == 0 || rung < pace)) return rung;
  }
  return pace;
}

}  // namespace

std::span<const std::uint32_t> pace_ladder() { return ladder; }

std::uint32_t pace_step(std::uint32_t pace, int steps) {
  for (; steps > 0; --steps) pace = one_faster(pace);
  for (; steps < 0; ++steps) pace = one_slower(pace);
  return pace;
}

}  // namespace orbitweave
