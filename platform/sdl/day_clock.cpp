/*
 * Turns a wall-clock reading into a tick of the day and into the wait until that tick changes, in
 * 64-bit integers throughout, so no rounding error builds up.
 */
#include "platform/sdl/day_clock.h"

#include <ctime>

#include "platform/platform.h"

namespace orbitweave {

namespace {

constexpr std::int64_t tick_hz_numerator = 1193180;  // ticks a second: 1193180 / 65536
constexpr std::int64_t microseconds_per_tick_denominator = 65536LL * 1'000'000;

}  // namespace

std::uint32_t tick_of_day(std::int64_t microseconds_since_midnight) {
  // A day's microseconds times 1193180 is about 1.03e17, well inside 64 bits.
  if (microseconds_since_midnight < 0) microseconds_since_midnight = 0;
  const std::int64_t tick = microseconds_since_midnight * tick_hz_numerator / microseconds_per_tick_denominator;
  // A day holds slightly more than 1573040 ticks, so its last 2 ms or so would give 1573040; the
  // remainder makes them tick 0 already.
  return static_cast<std::uint32_t>(tick % ticks_per_day);
}

std::int64_t microseconds_to_next_tick(std::int64_t microseconds_since_midnight) {
  const std::int64_t now = microseconds_since_midnight < 0 ? 0 : microseconds_since_midnight;
  // At midnight `next` is 1 and its boundary 54925.49 rounds up to 54926; rounding down would wake
  // the caller while the old tick still holds.
  const std::int64_t next = now * tick_hz_numerator / microseconds_per_tick_denominator + 1;
  // The first microsecond of tick `next`, or midnight, whichever comes first.
  std::int64_t boundary = (next * microseconds_per_tick_denominator + tick_hz_numerator - 1) / tick_hz_numerator;
  if (now < microseconds_per_day && boundary > microseconds_per_day) boundary = microseconds_per_day;
  return boundary > now ? boundary - now : 1;
}

std::int64_t local_microseconds_since_midnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const std::int64_t seconds = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
  return seconds * 1'000'000 + now.tv_nsec / 1000;
}

}  // namespace orbitweave
