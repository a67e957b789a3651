/*
 * Turns the command line into ExploreOptions. The arguments are first parsed against a table of
 * rules; then each option found is checked and stored in a local copy, which replaces the caller's
 * only when everything was accepted. Help, version and complaints all return false with the reply
 * in `end`. A new option needs its place in the usage text, the ids, the table and the switch
 * together.
 */
#include "explore/explore_options.h"

#include "services/command_line/command_line.h"
#include "services/command_line/option_values.h"

namespace orbitweave {
namespace {

constexpr std::string_view program_name = "orbitweave-explore";

constexpr std::string_view usage_text =
    "usage: orbitweave-explore [--increment DEGREES] [--link] [--points N] [--view screen|smooth|density]\n"
    "                          [--palette NAME] [--gamma G] [--language en|nl] [--fullscreen]\n"
    "                          [--size WxH] [--picture-dir DIR]\n"
    "\n"
    "Explores the orbit figure: change the increment with the arrow keys or the wheel\n"
    "and see the new figure at once, in the screen, smooth or density view.\n"
    "  --increment DEGREES   the first figure's increment (default 721)\n"
    "  --link                join successive points by lines\n"
    "  --points N            points of a figure, 1 to 4294967295 (default 1000000)\n"
    "  --view NAME           screen, smooth or density (default density)\n"
    "  --palette NAME        the density's colours: cyan, fire, ice or grey\n"
    "  --gamma G             a gamma curve of G (0.1 to 10) instead of the log curve\n"
    "  --language en|nl      the texts' language (default: from LANG or LC_MESSAGES)\n"
    "  --fullscreen          start in full screen\n"
    "  --size WxH            the window's size (default 1280x800)\n"
    "  --picture-dir DIR     where S saves its pictures (default: your pictures folder)\n"
    "  -h, --help            show this text and end\n"
    "  --version             show the version and end\n"
    "In the window, F1 or ? lists the keys.\n";

// These ids tie the table's rows to the switch in read_explore_options; their values matter only
// in being different.
enum Option : int { option_increment, option_link, option_points, option_view, option_palette, option_gamma,
                    option_language, option_fullscreen, option_size, option_picture_dir, option_help,
                    option_version };

// The third field marks an option that takes a value. -h and --help share one id and so one case
// in the switch.
constexpr OptionRule explore_options[] = {
    {"--increment", option_increment, true}, {"--link", option_link},
    {"--points", option_points, true},       {"--view", option_view, true},
    {"--palette", option_palette, true},     {"--gamma", option_gamma, true},
    {"--language", option_language, true},   {"--fullscreen", option_fullscreen},
    {"--size", option_size, true},           {"--picture-dir", option_picture_dir, true},
    {"--help", option_help},                 {"-h", option_help},
    {"--version", option_version},
};

CommandLineEnd complain(const std::string& message) {
  return complaint(program_name, english_command_line_words(), message);
}

// Splits at the first x or X: "1280x800" gives 1280 and 800, while "319x800" is refused for its
// width. On failure, width and height keep what they had. The upper bounds also make the casts to
// int exact.
bool read_size(std::string_view text, int& width, int& height) {
  const std::size_t by = text.find_first_of("xX");
  std::uint64_t w = 0, h = 0;
  // The missing x has to be tested first: npos + 1 wraps to 0, and the height would then be read
  // from the whole text.
  if (by == std::string_view::npos || !read_whole_number(text.substr(0, by), 320, 16384, w) ||
      !read_whole_number(text.substr(by + 1), 240, 16384, h)) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

std::span<const OptionRule> explore_option_rules() { return explore_options; }

bool read_explore_options(int argc, const char* const* argv, ExploreOptions& options, CommandLineEnd& end) {
  const ParsedCommandLine parsed = parse_command_line(explore_options, argc, argv);
  // Filled apart from the caller's options, so that a refused command line leaves those as they
  // were.
  ExploreOptions read;
  // Only the starting value; a --language further on replaces it.
  read.language = language_from_environment();
  // Goes by the parser's order: a later entry overwrites an earlier one for the same option, and
  // help or version ends the reading before the entries after it are checked.
  for (const GivenOption& given : parsed.options) {
    const std::string value(given.value);
    switch (given.id) {
      case option_help: end = help_reply(usage_text); return false;
      case option_version: end = version_reply(program_name, ORBITWEAVE_VERSION); return false;
      case option_link: read.figure.link = true; break;
      case option_fullscreen: read.fullscreen = true; break;
      case option_increment:
        if (read_decimal(given.value, read.figure.increment) != ValueReading::ok) {
          end = complain("--increment: '" + value + "' is not a decimal number within range");
          return false;
        }
        // The text is kept beside the number because the explorer's nudges and its search for the
        // period work on the decimal text and not on the double.
        read.figure.increment_text = value;
        break;
      case option_points:
        if (!read_whole_number(given.value, explorer_min_points, explorer_max_points, read.figure.points)) {
          end = complain("--points must be a whole number from 1 to " + std::to_string(explorer_max_points) +
                         ", not '" + value + "'");
          return false;
        }
        break;
      case option_view:
        if (value == "screen") read.view = ExplorerView::screen;
        else if (value == "smooth") read.view = ExplorerView::smooth;
        else if (value == "density") read.view = ExplorerView::density;
        else {
          end = complain("--view: '" + value + "' is not screen, smooth or density");
          return false;
        }
        break;
      case option_palette:
        if (!read_density_palette(given.value, read.tone.palette)) {
          end = complain("--palette: '" + value + "' is not one of " + density_palette_names());
          return false;
        }
        break;
      case option_gamma:
        // Written as !(gamma >= minimum) because that also refuses a NaN, which a plain "less
        // than" would let through. A given 0 is refused too; within DensityTone it stands for the
        // log curve.
        if (read_decimal(given.value, read.tone.gamma) != ValueReading::ok || !(read.tone.gamma >= min_density_gamma) ||
            read.tone.gamma > max_density_gamma) {
          end = complain("--gamma must be a number from 0.1 to 10, not '" + value + "'");
          return false;
        }
        break;
      case option_language:
        // Checked here so that only the two exact names reach the call below, whose result is not
        // looked at.
        if (value != "en" && value != "nl") {
          end = complain("--language: '" + value + "' is not en or nl");
          return false;
        }
        read_explorer_language(value, read.language);
        break;
      case option_size:
        if (!read_size(given.value, read.width, read.height)) {
          end = complain("--size: '" + value + "' is not WIDTHxHEIGHT from 320x240 to 16384x16384");
          return false;
        }
        break;
      case option_picture_dir:
        // An empty picture_dir stands for the default folder, so a name given as empty is refused
        // rather than quietly taken as that default.
        if (value.empty()) {
          end = complain("--picture-dir: the folder name is empty");
          return false;
        }
        read.picture_dir = value;
        break;
    }
  }
  // Looked at after the loop, so that a help or version option the parser did record still gets
  // its answer, and a bad value before the problem is reported first.
  if (parsed.problem != CommandLineProblem::none) {
    end = complain(problem_message(english_command_line_words(), parsed));
    return false;
  }
  options = read;
  return true;
}

}  // namespace orbitweave
