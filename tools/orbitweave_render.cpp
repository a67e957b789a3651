// orbitweave-render: draws one drawing run headlessly, as the screen would
// show it, and writes the screen to a PNG file.
//
//   orbitweave-render --increment 1 --link --points 100000 --output orbit.png
//
// Exit status: 0 when written, 1 when the file cannot be written, 2 for bad
// arguments, and the error number when the run stops with a fatal error.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "figure/figure_parameters.h"
#include "flow/headless_run.h"
#include "flow/program_driver.h"
#include "platform/program_stop.h"
#include "platform/files/screen_png.h"
#include "platform/sim/sim_platform.h"

namespace orbitweave {
namespace {

constexpr int exit_write_failed = 1;
constexpr int exit_usage = 2;

constexpr std::string_view usage_text =
    "usage: orbitweave-render --increment DEGREES [--link] [--points N] [--language en|nl] --output FILE.png\n"
    "\n"
    "Draws one run of the orbit figure headlessly and writes the 640 x 480 screen as a PNG.\n"
    "  --increment DEGREES  angular increment per step, a decimal number such as 1 or -0.25\n"
    "  --link               join successive points by lines\n"
    "  --points N           points to compute, a whole number from 1 (default 100000)\n"
    "  --language en|nl     whose built-in figure parameters to use (default en)\n"
    "  --output FILE.png    where to write the picture\n";

struct RenderOptions {
  double increment = 0;
  bool link = false;
  std::uint64_t points = 100000;
  bool dutch = false;
  std::string output;
};

class UsageError {
 public:
  explicit UsageError(std::string message) : message(std::move(message)) {}
  std::string message;
};

// A decimal number taking the whole text: no blanks around it, no infinity.
bool parse_decimal(std::string_view text, double& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  return error == std::errc() && stop == end && std::isfinite(value);
}

bool parse_count(std::string_view text, std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && value >= 1;
}

// Returns false when only the usage was asked for.
bool parse_arguments(int argc, char** argv, RenderOptions& options) {
  bool have_increment = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") return false;
    if (option == "--link") {
      options.link = true;
      continue;
    }
    if (option != "--increment" && option != "--points" && option != "--language" && option != "--output") {
      throw UsageError("unknown option '" + std::string(option) + "'");
    }
    if (i + 1 >= argc) throw UsageError(std::string(option) + " needs a value");
    const std::string_view value = argv[++i];
    if (option == "--increment") {
      if (!parse_decimal(value, options.increment)) {
        throw UsageError("--increment: '" + std::string(value) + "' is not a decimal number");
      }
      have_increment = true;
    } else if (option == "--points") {
      if (!parse_count(value, options.points)) {
        throw UsageError("--points: '" + std::string(value) + "' is not a whole number from 1");
      }
    } else if (option == "--language") {
      if (value != "en" && value != "nl") throw UsageError("--language: '" + std::string(value) + "' is not en or nl");
      options.dutch = value == "nl";
    } else {
      if (value.empty()) throw UsageError("--output needs a file name");
      options.output = value;
    }
  }
  if (!have_increment) throw UsageError("--increment is missing");
  if (options.output.empty()) throw UsageError("--output is missing");
  return true;
}

// The drawing run as the program draws it, echo of the increment included,
// but without polling: nothing can stop it before its last point.
void draw_run(Platform& platform, const RenderOptions& options) {
  draw_headless_run(platform, {.increment_degrees = options.increment,
                               .link = options.link,
                               .points = options.points,
                               .parameters = options.dutch ? &dutch_parameter_text() : &english_parameter_text()});
}

int render(int argc, char** argv) {
  RenderOptions options;
  try {
    if (!parse_arguments(argc, argv, options)) {
      std::cout << usage_text;
      return 0;
    }
  } catch (const UsageError& error) {
    std::cerr << "orbitweave-render: " << error.message << " (see --help)\n";
    return exit_usage;
  }

  SimPlatform platform;
  try {
    draw_run(platform, options);
  } catch (const FatalError& error) {
    // As the program reports it; a run here has no step locations.
    std::cerr << fatal_error_report(error.code(), 0) << '\n';
    if (!error.cause().empty()) std::cerr << error.cause() << '\n';
    return error.code();
  }

  std::string error;
  if (!write_screen_png(options.output, static_cast<const SimPlatform&>(platform).pixels(), error)) {
    std::cerr << "orbitweave-render: " << error << '\n';
    return exit_write_failed;
  }
  return 0;
}

}  // namespace
}  // namespace orbitweave

int main(int argc, char** argv) { return orbitweave::render(argc, argv); }
