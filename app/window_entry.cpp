// run_program on the real machine: a window, the keyboard and the sound card.
#include <string>

#include "flow/program_driver.h"
#include "platform/sdl/sdl_platform.h"

namespace orbitweave {

int run_program(const MessageSet& messages) {
  const std::string name(messages.program_name);
  return run_on_sdl(name.c_str(), [&messages](Platform& platform) { return run_program(platform, messages); });
}

}  // namespace orbitweave
