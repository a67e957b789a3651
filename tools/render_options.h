// orbitweave-render's command line.
//
//   RenderOptions options;
//   CommandLineEnd end;
//   const auto output = isatty(STDOUT_FILENO) ? StandardOutput::terminal : StandardOutput::not_terminal;
//   if (!read_render_options(argc, argv, options, end, output)) {
//     std::cout << end.out;  std::cerr << end.err;
//     return end.exit_status;   // 0 after --help or --version, 2 for bad arguments
//   }
//
// At least one of output, animation, svg and pdf is set once read. A sheet
// has its increments and an output; a print (print size, svg or pdf) has no
// animation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/command_line/command_line.h"
#include "services/command_line/command_line_reply.h"
#include "tools/picture_options.h"

namespace orbitweave {

constexpr int min_animation_frames = 2;
constexpr int max_animation_frames = 1000;
constexpr unsigned max_render_jobs = 1024;

// The online processors, held to 1 .. max_render_jobs: --jobs when not given.
unsigned default_render_jobs();

struct RenderOptions {
  double increment = 0;  // degrees
  std::string increment_text;  // as typed
  bool link = false;
  std::uint64_t points = 100000;
  bool dutch = false;  // the Dutch build's figure parameters
  std::string output;     // the PNG; "-" for standard output; empty: none
  std::string animation;  // the GIF; empty: none
  int frames = 100;       // of the animation
  unsigned jobs = default_render_jobs();  // threads to draw with
  std::vector<double> sheet;  // a contact sheet's increments; empty: no sheet
  int columns = 0;            // of the sheet; 0: near-square
  int print_width = 0, print_height = 0;  // --print-size; 0: none given
  std::string svg, pdf;                   // vector prints; empty: none
  bool no_text = false;                   // a print without echo and star
  double dot_radius = 0;                  // print pixels; 0: by the print's size
  bool density = false;                   // --output as a density picture
  bool smooth = false;                    // --output as the explorer's smooth view
  std::string palette = "cyan";           // of the density picture
  double gamma = 0;                       // its tone curve; 0: the log curve
  PictureOptions picture;                 // background, pen, page, recipe, period, sweep

  bool is_print() const { return print_width > 0 || picture.page || !svg.empty() || !pdf.empty(); }
};

// Where "--output -" would go: a picture's bytes onto a terminal are refused.
enum class StandardOutput { not_terminal, terminal };

// Every option the tool takes: what --help, the man page and the shell
// completion are held against.
std::span<const OptionRule> render_option_rules();

// True when the run is to be drawn; false when the tool ends at once as
// `end` says. A name whose extension promises another format than its
// option writes is refused ("x.gif" for --output); "-" and names without a
// picture extension are not.
bool read_render_options(int argc, const char* const* argv, RenderOptions& options, CommandLineEnd& end,
                         StandardOutput output = StandardOutput::not_terminal);

}  // namespace orbitweave
