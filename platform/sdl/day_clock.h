// Clock ticks of the local time of day: 1193180 / 65536 ticks a second from
// local midnight, back to 0 at midnight.
//
//   std::int64_t now = local_microseconds_since_midnight();
//   std::uint32_t tick = tick_of_day(now);
//   std::int64_t wait = microseconds_to_next_tick(now);   // at least 1
#pragma once

#include <cstdint>

namespace orbitweave {

inline constexpr std::int64_t microseconds_per_day = 86'400'000'000;

std::uint32_t tick_of_day(std::int64_t microseconds_since_midnight);
std::int64_t microseconds_to_next_tick(std::int64_t microseconds_since_midnight);

// From the system's real-time clock and time zone.
std::int64_t local_microseconds_since_midnight();

}  // namespace orbitweave
