// How much of a long comparison to run: all of it in an ordinary build, a
// sixteenth under AddressSanitizer or ThreadSanitizer, whose builds run every
// test too and run them several times slower.
//
//   const std::uint64_t points = scaled_count(2'000'000);
#pragma once

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORBITWEAVE_TEST_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORBITWEAVE_TEST_UNDER_SANITIZER 1
#endif
#endif

namespace orbitweave {

#ifdef ORBITWEAVE_TEST_UNDER_SANITIZER
inline constexpr std::uint64_t test_scale_divisor = 16;
#else
inline constexpr std::uint64_t test_scale_divisor = 1;
#endif

inline constexpr std::uint64_t scaled_count(std::uint64_t count) {
  return count / test_scale_divisor > 0 ? count / test_scale_divisor : 1;
}

}  // namespace orbitweave
