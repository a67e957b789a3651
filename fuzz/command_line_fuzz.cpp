// The command lines of the programs on arbitrary argument vectors.
//
// The input is split at NUL bytes into arguments; its first byte picks the
// program (orbitweave, baanweving, orbitweave-render), and orbitweave-explore
// reads every vector too. Whatever the vector,
// the reader either asks for a run with settings inside their bounds, or ends
// with status 0 (help, version: text on standard output only) or 2 (one line
// on standard error, nothing on standard output). It never throws.
#include <cstdint>
#include <string>
#include <vector>

#include "app/window_options.h"
#include "byte_reader.h"
#include "explore/explore_options.h"
#include "fuzz_target.h"
#include "tools/print_geometry.h"
#include "tools/render_options.h"
#include "tools/sheet_list.h"

namespace orbitweave::fuzz {
namespace {

// Splits at each NUL and keeps empty pieces: "a\0b" gives program, a, b, and "a\0" gives program,
// a and an empty argument. Empty text still gives one empty argument, so the result has at least
// two entries.
std::vector<std::string> arguments_of(std::string_view text) {
  std::vector<std::string> arguments{"program"};
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further NUL, find gives npos and min turns that into the text's size; start then
    // becomes size + 1, which ends the loop.
    const std::size_t end = std::min(text.find('\0', start), text.size());
    arguments.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// Holds a reader that returned false to its contract: the exit status decides which of the two
// texts must be filled and which must be empty.
void check_end(const CommandLineEnd& end) {
  check(end.exit_status == 0 || end.exit_status == 2, "the command line ends with 0 or 2");
  if (end.exit_status == 0) {
    check(!end.out.empty() && end.err.empty(), "help and version go to standard output only");
  } else {
    check(end.out.empty(), "a bad command line writes nothing to standard output");
    // The first newline must also be the last character, which rules out a second line as well as
    // a missing line end.
    check(!end.err.empty() && end.err.back() == '\n' && end.err.find('\n') == end.err.size() - 1,
          "a bad command line is one line on standard error");
  }
}

}  // namespace

// Empty input still works: the first byte reads as 0, so the English window reader gets the
// program name and one empty argument.
int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const int program = in.byte() % 3;
  const std::vector<std::string> arguments = arguments_of(in.rest());
  std::vector<const char*> argv;
  // The pointers reach into the strings of arguments, which must stay alive and unchanged while
  // argv is in use.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  // As for main, a null pointer follows the last argument and argc does not count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());

  CommandLineEnd end;
  if (program < 2) {
    const WindowOptionTexts& texts = program == 0 ? english_window_option_texts() : dutch_window_option_texts();
    WindowCommandLine command_line;
    if (read_window_command_line(texts, argc, argv.data(), command_line, end)) {
      check(command_line.scale >= 0 && command_line.scale <= max_window_scale, "the scale is within bounds");
      check(command_line.points_per_second <= max_points_per_second, "the rate is within bounds");
    } else {
      check_end(end);
    }
  } else {
    RenderOptions options;
    if (read_render_options(argc, argv.data(), options, end)) {
      check(!options.output.empty() || !options.animation.empty() || !options.svg.empty() || !options.pdf.empty(),
            "a run writes a picture, an animation or a print");
      check(options.sheet.size() <= max_sheet_cells, "a sheet has at most its cells");
      // A sheet needs an output file, and print options may go with it only when a density picture
      // is asked for.
      check(options.sheet.empty() || (!options.output.empty() && (!options.is_print() || options.density)),
            "a sheet is one PNG");
      check(!options.density || (options.points <= max_density_points && options.animation.empty()),
            "a density picture counts at most its points, into one PNG");
      check(options.jobs >= 1 && options.jobs <= 1024 && options.columns >= 0 && options.columns <= 1024,
            "jobs and columns are within bounds");
      check(options.print_width >= 0 && options.print_width <= max_print_side_px && options.print_height >= 0 &&
                options.print_height <= max_print_side_px,
            "a print's sides are within bounds");
      check(options.points >= 1, "a run has a point at least");
      check(options.frames >= min_animation_frames && options.frames <= max_animation_frames,
            "the frame count is within bounds");
      check(options.jobs >= 1 && options.jobs <= max_render_jobs, "the job count is within bounds");
    } else {
      check_end(end);
    }
  }
  // The explorer gets its own end, so that text left by the first reader cannot mix into this
  // check.
  ExploreOptions explore;
  CommandLineEnd explore_end;
  if (read_explore_options(argc, argv.data(), explore, explore_end)) {
    check(explore.figure.points >= explorer_min_points && explore.figure.points <= explorer_max_points,
          "the explorer's points are within bounds");
    check(explore.width >= 320 && explore.height >= 240 && explore.width <= 16384 && explore.height <= 16384,
          "the explorer's window is within bounds");
  } else {
    check_end(explore_end);
  }
  // Each input that passes counts as checked, so none is kept out of the corpus.
  return 0;
}

}  // namespace orbitweave::fuzz
