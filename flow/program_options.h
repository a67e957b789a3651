// What the command line may change about a run of the program.
//
//   ProgramOptions options;
//   options.points_per_second = 3000;  // drawing runs at 3000 points a second
//   run_program(platform, english_messages(), std::cerr, options);
//   options.run_watch = &window;       // the window shows each run, and sets its pace
#pragma once

#include <cstdint>
#include <functional>

#include "base/program_stop.h"
#include "platform/run_watch.h"

namespace orbitweave {

struct ProgramOptions {
  std::uint32_t points_per_second = 0;  // 0: as fast as the machine allows
  // Told how each drawing run goes; its pace then replaces points_per_second.
  RunWatch* run_watch = nullptr;
  // Called after the fatal error stop has written its report, on the
  // program's thread: the window programs show the error once the window is gone.
  std::function<void(const FatalError&)> fatal_error_seen;
  // Called as each drawing run starts, after its first point, with the
  // increment as the program read it: the web page offers a link to the picture.
  std::function<void(double increment_degrees, bool linked)> run_started;
};

}  // namespace orbitweave
