/*
 * Reads the window programs' command line into settings, or into the reply with which the program
 * ends at once. The parser splits the line into options; the loop then checks their values in the
 * order given and stops at the first one that settles the matter. The parser's own complaint comes
 * after the loop, and the caller's settings are written only when everything has passed.
 */
#include "app/window_options.h"

#include <string_view>

#include "services/command_line/command_line.h"
#include "services/command_line/option_values.h"

namespace orbitweave {
namespace {

enum WindowOption : int { option_fullscreen, option_scale, option_screenshot_dir, option_points_per_second,
                          option_help, option_version };

// The third member, true, marks an option that takes a value. Both spellings of help share one id
// and so one case below.
constexpr OptionRule window_options[] = {
    {"--fullscreen", option_fullscreen},
    {"--scale", option_scale, true},
    {"--screenshot-dir", option_screenshot_dir, true},
    {"--points-per-second", option_points_per_second, true},
    {"--help", option_help},
    {"-h", option_help},
    {"--version", option_version},
};

CommandLineEnd bad_value(const WindowOptionTexts& texts, const GivenOption& given, std::string_view pattern) {
  return complaint(texts.program_name, texts.words, std::string(given.name) + ": " + fill_in(pattern, given.value));
}

}  // namespace

bool read_points_per_second(const WindowOptionTexts& texts, std::string_view value, std::uint32_t& points_per_second,
                            std::string& reason) {
  std::uint64_t number = 0;
  // Read into 64 bits and checked against the bound first, so the narrowing below cannot lose
  // anything: 100000000 fits in 32 bits. On failure the caller's number is left as it was.
  if (!read_whole_number(value, 1, max_points_per_second, number)) {
    reason = fill_in(texts.bad_points_per_second, value);
    return false;
  }
  points_per_second = static_cast<std::uint32_t>(number);
  return true;
}

std::span<const OptionRule> window_option_rules() { return window_options; }

bool read_window_command_line(const WindowOptionTexts& texts, int argc, const char* const* argv,
                              WindowCommandLine& command_line, CommandLineEnd& end) {
  const ParsedCommandLine parsed = parse_command_line(window_options, argc, argv);
  // Left to right: what comes first on the line is answered first, so
  // "--help --foo" shows the usage and "--scale 0 --foo" complains of the scale.
  WindowCommandLine read;
  for (const GivenOption& given : parsed.options) {
    std::uint64_t number = 0;
    switch (given.id) {
      case option_help: end = help_reply(texts.usage); return false;
      case option_version: end = version_reply(texts.program_name, ORBITWEAVE_VERSION); return false;
      case option_fullscreen: read.fullscreen = true; break;
      case option_scale:
        // 0 is refused because in the settings it means the largest scale that fits.
        if (!read_whole_number(given.value, 1, max_window_scale, number)) {
          end = bad_value(texts, given, texts.bad_scale);
          return false;
        }
        read.scale = static_cast<int>(number);
        break;
      case option_screenshot_dir:
        // An empty name would be taken for the default folder, so it is refused, not stored.
        if (given.value.empty()) {
          end = bad_value(texts, given, texts.empty_screenshot_dir);
          return false;
        }
        read.screenshot_dir = given.value;
        break;
      case option_points_per_second: {
        std::string reason;
        if (!read_points_per_second(texts, given.value, read.points_per_second, reason)) {
          // The reason already holds the value, so bad_value and its pattern are not needed here.
          end = complaint(texts.program_name, texts.words, std::string(given.name) + ": " + reason);
          return false;
        }
        break;
      }
    }
  }
  if (parsed.problem != CommandLineProblem::none) {
    end = complaint(texts.program_name, texts.words, problem_message(texts.words, parsed));
    return false;
  }
  // Reached only without a problem. An option given twice keeps its last value: --scale 2 --scale
  // 3 gives 3.
  command_line = read;
  return true;
}

}  // namespace orbitweave
