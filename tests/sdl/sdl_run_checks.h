// What the SDL platform's windowless tests share: the steady clock's time
// since a start, and a unit listener that counts in the timer's context.
//
//   const auto start = Clock::now();
//   ... seconds_since(start) ...
//   CountingListener listener(platform);
//   platform.start_units(listener);
//   { UnitHold hold(platform); listener.units; listener.first_tick; }
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/platform.h"

namespace orbitweave {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Counts units in the timer's context; the program reads them with units held.
class CountingListener : public UnitListener {
 public:
  explicit CountingListener(Platform& platform) : platform_(platform) {}
  void on_unit() override {
    if (units == 0) first_tick = platform_.tick_count();
    ++units;
  }
  std::uint64_t units = 0;
  std::uint32_t first_tick = 0;

 private:
  Platform& platform_;
};

}  // namespace orbitweave
