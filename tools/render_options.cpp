/*
 * Turns the command line into a RenderOptions, or into the reply with which the tool ends. One
 * table, joining the tool's own options with the picture options, drives the parsing; the values
 * are then read in the order given into a local copy. Once all are read, the combinations are
 * checked, a point count given in periods is resolved and a sheet's layout is tried. The caller's
 * options are written only on success, so a refused command line leaves them as they were.
 */
#include "tools/render_options.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "services/command_line/command_line.h"
#include "services/command_line/option_values.h"
#include "explore/density/density_count.h"
#include "explore/density/density_picture.h"
#include "tools/density_sheet.h"
#include "tools/picture_formats.h"
#include "tools/print_geometry.h"
#include "tools/render_combinations.h"
#include "tools/render_usage.h"
#include "tools/sheet_layout.h"
#include "tools/sheet_list.h"

namespace orbitweave {
namespace {

constexpr std::string_view program_name = "orbitweave-render";

// These ids share one switch with those of the picture options. An id reaches read_picture_option
// only when no case here has its value, so the two sets must not overlap.
enum RenderOption : int { option_increment, option_link, option_points, option_language, option_output,
                          option_animation, option_frames, option_jobs, option_help, option_version, option_sheet,
                          option_columns, option_print_size, option_svg, option_pdf, option_no_text,
                          option_dot_radius, option_density, option_palette, option_gamma, option_smooth };

// The third field marks the options whose value is read in read_render_options; the others are
// plain switches. Two spellings may share an id, as --help and -h do.
constexpr OptionRule render_options[] = {
    {"--increment", option_increment, true},
    {"--link", option_link},
    {"--points", option_points, true},
    {"--language", option_language, true},
    {"--output", option_output, true},
    {"--animation", option_animation, true},
    {"--frames", option_frames, true},
    {"--jobs", option_jobs, true},
    {"--help", option_help},
    {"-h", option_help},
    {"--version", option_version},
    {"--sheet", option_sheet, true},
    {"--columns", option_columns, true},
    {"--print-size", option_print_size, true},
    {"--svg", option_svg, true},
    {"--pdf", option_pdf, true},
    {"--no-text", option_no_text},
    {"--dot-radius", option_dot_radius, true},
    {"--density", option_density},
    {"--palette", option_palette, true},
    {"--gamma", option_gamma, true},
    {"--smooth", option_smooth},
};

// The tool's own options and the picture options, in one table.
const std::vector<OptionRule>& all_render_options() {
  // Built on the first call, not at program start, so it does not depend on the order in which
  // other source files set up their tables.
  static const std::vector<OptionRule> all = [] {
    std::vector<OptionRule> rules(std::begin(render_options), std::end(render_options));
    // Both iterators must belong to one sequence, so picture_option_rules() has to hand out the
    // same storage on each call.
    rules.insert(rules.end(), picture_option_rules().begin(), picture_option_rules().end());
    return rules;
  }();
  return all;
}

}  // namespace

// The span points into the static table, so it stays valid after the call returns.
std::span<const OptionRule> render_option_rules() { return all_render_options(); }

namespace {

// Complaints are in English whatever --language says; that option sets only read.dutch.
CommandLineEnd complain(std::string_view message) {
  return complaint(program_name, english_command_line_words(), message);
}

CommandLineEnd bad_value(const GivenOption& given, std::string_view pattern) {
  return complain(std::string(given.name) + ": " + fill_in(pattern, given.value));
}

// Unlike bad_value, this takes the reason as it stands and not as a pattern to fill in.
CommandLineEnd bad_option(const GivenOption& given, const std::string& reason) {
  return complain(std::string(given.name) + ": " + reason);
}

// "--points must be at least 1" rather than the type's limit.
CommandLineEnd bad_count(const GivenOption& given, std::uint64_t lowest, std::uint64_t highest) {
  const std::string name(given.name);
  // Called once a count has been refused, to find out why. "-5" has a character that is no digit,
  // so it is not a whole number; 18446744073709551616 is all digits but does not fit 64 bits, so
  // it is too large; "--jobs 0" gets past both and is told the range, 1 to 1024.
  const bool digits = !given.value.empty() && std::all_of(given.value.begin(), given.value.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  std::uint64_t number = 0;
  if (!digits) return bad_value(given, "'{}' is not a whole number");
  if (!read_whole_number(given.value, 0, UINT64_MAX, number)) return bad_value(given, "'{}' is too large");
  if (highest == UINT64_MAX) return complain(name + " must be at least " + std::to_string(lowest));
  return complain(name + " must be from " + std::to_string(lowest) + " to " + std::to_string(highest));
}

}  // namespace

unsigned default_render_jobs() {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when it cannot tell; one thread is then the answer.
  if (online < 1) return 1;
  // Compared as long before the cast, so a large count is cut to the limit and not wrapped: 2000
  // processors give 1024 jobs.
  return online > static_cast<long>(max_render_jobs) ? max_render_jobs : static_cast<unsigned>(online);
}

bool read_render_options(int argc, const char* const* argv, RenderOptions& options, CommandLineEnd& end,
                         StandardOutput output) {
  const ParsedCommandLine parsed = parse_command_line(all_render_options(), argc, argv);
  // Left to right, as for the window programs: the first thing wrong is named.
  RenderOptions read;
  // Defaults cannot show whether an option was typed: "--frames 100" leaves the same value as no
  // --frames at all. These flags keep the difference for the combination checks.
  bool have_increment = false;
  bool have_frames = false;
  bool have_columns = false;
  bool have_tone = false;
  for (const GivenOption& given : parsed.options) {
    std::uint64_t number = 0;
    std::string reason;
    switch (given.id) {
      case option_help: end = help_reply(render_usage_text()); return false;
      case option_version: end = version_reply(program_name, ORBITWEAVE_VERSION); return false;
      case option_link: read.link = true; break;
      case option_increment:
        switch (read_decimal(given.value, read.increment)) {
          case ValueReading::ok: break;
          case ValueReading::malformed: end = bad_value(given, "'{}' is not a decimal number"); return false;
          case ValueReading::out_of_range: end = bad_value(given, "'{}' is out of range"); return false;
        }
        read.increment_text = std::string(given.value);
        have_increment = true;
        break;
      case option_points:
        // "period" or "Kperiod" (0 when refused), else a count.
        if (const auto multiple = read_period_multiple(given.value, reason); multiple && *multiple == 0) {
          end = complain(reason);
          return false;
        } else if ((read.picture.points_periods = multiple.value_or(0)) != 0) {
          // Only the multiple is kept here; the count waits for resolve_period_points, which runs
          // when the whole command line has been read.
          break;
        }
        // By now points_periods has been set to 0, so a plain count also cancels an earlier
        // multiple: after "--points 2period", a later "--points 5000" means 5000 points.
        if (!read_whole_number(given.value, 1, UINT64_MAX, read.points)) {
          end = bad_count(given, 1, UINT64_MAX);
          return false;
        }
        break;
      case option_language:
        if (given.value != "en" && given.value != "nl") {
          end = bad_value(given, "'{}' is not en or nl");
          return false;
        }
        read.dutch = given.value == "nl";
        break;
      case option_output:
      case option_animation:
      case option_svg:
      case option_pdf:
        // An empty string stands for an output that was not given, so an empty name would pass for
        // a missing option later on.
        if (given.value.empty()) {
          end = bad_value(given, "the file name is empty");
          return false;
        }
        if (const std::string wrong = wrong_picture_format(given.name, given.value); !wrong.empty()) {
          end = complain(wrong);
          return false;
        }
        if (given.value == "-" && output == StandardOutput::terminal) {
          end = complain(std::string(given.name) +
                         ": will not write a picture to a terminal; redirect it or name a file");
          return false;
        }
        (given.id == option_output      ? read.output
         : given.id == option_animation ? read.animation
         : given.id == option_svg       ? read.svg
                                        : read.pdf) = given.value;
        break;
      case option_columns:
        // 0 is refused because in read.columns it means near-square. The upper bound also keeps
        // the cast to int below from losing anything.
        if (!read_whole_number(given.value, 1, 1024, number)) {
          end = bad_count(given, 1, 1024);
          return false;
        }
        read.columns = static_cast<int>(number);
        have_columns = true;
        break;
      case option_sheet:
        read.picture.sheet_text = std::string(given.value);
        if (!read_sheet_list(given.value, read.sheet, reason, &read.picture.sheet_texts)) {
          end = bad_option(given, reason);
          return false;
        }
        break;
      case option_print_size:
        if (!read_print_size(given.value, read.print_width, read.print_height, reason)) {
          end = bad_option(given, reason);
          return false;
        }
        break;
      case option_no_text: read.no_text = true; break;
      case option_density: read.density = true; break;
      case option_smooth: read.smooth = true; break;
      case option_palette: {
        DensityPalette palette;
        // The palette value is read only to test the name; the options keep the name itself.
        if (!read_density_palette(given.value, palette)) {
          end = complain("--palette: '" + std::string(given.value) + "' is not one of " + density_palette_names());
          return false;
        }
        read.palette = given.value;
        have_tone = true;
        break;
      }
      case option_gamma:
        // The negated comparison also refuses a NaN, which "less than the minimum" would let
        // through. The message spells out the bounds as text, so it has to change together with
        // the constants.
        if (read_decimal(given.value, read.gamma) != ValueReading::ok || !(read.gamma >= min_density_gamma) ||
            read.gamma > max_density_gamma) {
          end = complain("--gamma must be a number from 0.1 to 10, not '" + std::string(given.value) + "'");
          return false;
        }
        have_tone = true;
        break;
      case option_dot_radius:
        // 0 must not get in: it stands for a radius chosen by the print's size, and the
        // combination checks take a radius above 0 as the sign that the option was given.
        if (read_decimal(given.value, read.dot_radius) != ValueReading::ok || !(read.dot_radius > 0) ||
            read.dot_radius > max_dot_radius_px) {
          end = complain("--dot-radius must be a number of pixels above 0 and at most " +
                         std::to_string(static_cast<int>(max_dot_radius_px)) + ", not " +
                         fill_in("'{}'", given.value));
          return false;
        }
        break;
      case option_frames:
        if (!read_whole_number(given.value, min_animation_frames, max_animation_frames, number)) {
          end = bad_count(given, min_animation_frames, max_animation_frames);
          return false;
        }
        read.frames = static_cast<int>(number);
        have_frames = true;
        break;
      case option_jobs:
        if (!read_whole_number(given.value, 1, max_render_jobs, number)) {
          end = bad_count(given, 1, max_render_jobs);
          return false;
        }
        read.jobs = static_cast<unsigned>(number);
        break;
      default:
        // The remaining ids belong to the picture options, which are stored in read.picture.
        if (read_picture_option(given, read.picture, reason) == PictureOptionReading::refused) {
          end = complain(reason);
          return false;
        }
        break;
    }
  }
  // A parsing problem waits until the options that were parsed have been read, so --help or a bad
  // value among them is answered first.
  if (parsed.problem != CommandLineProblem::none) {
    end = complain(problem_message(english_command_line_words(), parsed));
    return false;
  }
  if (const std::string problem = picture_combination_problem(read, have_increment, have_frames); !problem.empty()) {
    end = complain(problem);
    return false;
  }
  // A period run leaves before render_combination_problem, which asks for an output, and before
  // the points are resolved. Callers have to look at picture.period before relying on either.
  if (read.picture.period) {
    options = read;
    return true;
  }
  if (const std::string problem =
          render_combination_problem(read, have_increment, have_frames, have_columns, have_tone);
      !problem.empty()) {
    end = complain(problem);
    return false;
  }
  if (std::string problem; !resolve_period_points(read, problem)) {
    end = complain(problem);
    return false;
  }
  if (!read.sheet.empty()) {
    SheetLayout layout;
    std::string reason;
    // The combination checks let a sheet have a print size only with --density; other sheets are
    // laid out from the screen's size.
    const bool sized = read.density && read.print_width > 0;
    // A trial run: the layout is used for the checks here and then dropped, so that a sheet that
    // cannot be laid out is refused before any drawing.
    if (!lay_out_sheet(static_cast<int>(read.sheet.size()), read.columns, layout, reason,
                       sized ? read.print_width : screen_width, sized ? read.print_height : screen_height)) {
      end = complain("--sheet: " + reason);
      return false;
    }
    // The sheet's full width times the height of one cell is the number of pixels in a row of
    // cells: 2560 wide with cells 480 high makes 1,228,800. More columns widen the row, hence the
    // advice in the message.
    if (read.density && layout.width * layout.cell_height > max_density_sheet_row_px) {
      end = complain("--sheet --density: a row of cells would be more than " +
                     std::to_string(max_density_sheet_row_px) + " pixels; fewer columns or a smaller --print-size");
      return false;
    }
  }
  options = read;
  return true;
}

}  // namespace orbitweave
