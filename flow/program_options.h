// What the command line may change about a run of the program.
//
//   ProgramOptions options;
//   options.points_per_second = 3000;  // drawing runs at 3000 points a second
//   run_program(platform, english_messages(), std::cerr, options);
#pragma once

#include <cstdint>

namespace orbitweave {

struct ProgramOptions {
  std::uint32_t points_per_second = 0;  // 0: as fast as the machine allows
};

}  // namespace orbitweave
