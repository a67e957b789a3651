// One fuzz target: a check of properties over one input. The same function
// runs under libFuzzer (fuzz build) and over the saved inputs in the replay
// test (every build), so an input that once failed keeps being checked.
//
//   int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
//     ...
//     check(result.length <= text.size(), "the length stays inside the text");
//     return 0;
//   }
//
// Each target's source defines fuzz_one_input; a property that fails calls
// property_failed, which libFuzzer's entry aborts on (the input is saved)
// and the replay test turns into a failure of that input's test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orbitweave::fuzz {

// 0 for an input that was checked; -1 for one not worth keeping in the
// corpus (libFuzzer then leaves it out).
int fuzz_one_input(const std::uint8_t* data, std::size_t size);

[[noreturn]] void property_failed(const char* what);

inline void check(bool holds, const char* what) {
  if (!holds) property_failed(what);
}

}  // namespace orbitweave::fuzz

// For the harness's loops over whole screens: libFuzzer's hooks on every
// comparison in them, and the sanitizers' checks on every pixel of a loop
// that cannot leave its buffers, would cost more than the code under test,
// and teach it nothing.
#if defined(__clang__)
#define FUZZ_HARNESS_LOOP __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define FUZZ_HARNESS_LOOP
#endif

namespace orbitweave::fuzz {

}  // namespace orbitweave::fuzz
