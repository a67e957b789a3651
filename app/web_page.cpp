// The program as a web page: English or Dutch and the drawing speed come
// from the page ("en" or "nl", then points a second, 0 for full speed); after
// each end the page offers to start again.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "flow/message_set.h"
#include "flow/program_driver.h"
#include "platform/web/web_platform.h"

int main(int argc, char** argv) {
  using namespace orbitweave;
  const bool dutch = argc > 1 && std::string_view(argv[1]) == "nl";
  ProgramOptions options;
  if (argc > 2) options.points_per_second = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  WebPlatform& platform = web_platform();
  for (;;) {
    std::ostringstream report;
    const int status = run_program(platform, dutch ? dutch_messages() : english_messages(), report, options);
    platform.wait_for_restart(status, report.str());
  }
}
