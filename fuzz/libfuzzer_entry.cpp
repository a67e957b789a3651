// libFuzzer's entry into a target; a failed property aborts, so that
// libFuzzer reports it as a crash and saves the input.
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

namespace orbitweave::fuzz {

void property_failed(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace orbitweave::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return orbitweave::fuzz::fuzz_one_input(data, size);
}
