/*
 * Decides whether options that were each read correctly may stand together, and returns one line
 * naming the first conflict, or an empty string when there is none. The smooth and density rules
 * run first, then those for a sheet, and then those for a single picture, animation or print. The
 * check for two outputs at one file comes last. Nothing is changed here: the functions look only
 * at the options read so far and at flags for those whose values cannot show that they were typed.
 */
#include "tools/render_combinations.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "explore/density/density_count.h"
#include "platform/files/output_target.h"

namespace orbitweave {
namespace {

// Two outputs that end at one file would silently replace each other.
std::string same_file_problem(const RenderOptions& read) {
  const std::pair<std::string_view, const std::string*> outputs[] = {
      {"--output", &read.output}, {"--animation", &read.animation}, {"--svg", &read.svg}, {"--pdf", &read.pdf}};
  for (std::size_t a = 0; a < std::size(outputs); ++a) {
    // Starting at a + 1 compares each pair once and no output with itself: six pairs for the four
    // outputs.
    for (std::size_t b = a + 1; b < std::size(outputs); ++b) {
      // An empty name means the option was not given, so two absent outputs are no clash.
      if (outputs[a].second->empty() || outputs[b].second->empty()) continue;
      if (same_output_file(*outputs[a].second, *outputs[b].second)) {
        return std::string(outputs[a].first) + " and " + std::string(outputs[b].first) + " name the same file";
      }
    }
  }
  return {};
}

// The smooth view's and a density picture's companions.
std::string density_problem(const RenderOptions& read, bool have_tone) {
  if (read.smooth) {
    if (read.density || !read.sheet.empty() || !read.animation.empty() || !read.svg.empty() || !read.pdf.empty() ||
        read.no_text || read.dot_radius > 0 || read.picture.page) {
      return "--smooth: not with --density, --sheet, --animation, --svg, --pdf, --page, --no-text or --dot-radius";
    }
  }
  // Their colours come from the palette and the view; a pen has no say.
  if ((read.smooth || read.density) && (read.picture.styled || read.picture.pen_width)) {
    return std::string(read.smooth ? "--smooth" : "--density") + ": not with --background, --pen or --pen-width";
  }
  // The palette is "cyan" even when nobody typed it, so have_tone, not the value, has to tell
  // whether a tone was asked for.
  if (!read.density) return have_tone ? "--palette and --gamma: only with --density" : "";
  if (!read.animation.empty() || !read.svg.empty() || !read.pdf.empty()) {
    return "--density: not with --animation, --svg or --pdf";
  }
  if (read.no_text || read.dot_radius > 0) return "--density: not with --no-text or --dot-radius";
  if (read.points > max_density_points) return "--density counts at most " + std::to_string(max_density_points) + " points";
  return {};
}

std::string combination_problem(const RenderOptions& read, bool have_increment, bool have_frames,
                                bool have_columns) {
  // Each path through this branch returns, so the rules below it can take for granted that there
  // is no sheet. A sheet that passes has --output as its one output, which is why it skips
  // same_file_problem.
  if (!read.sheet.empty()) {
    if (have_increment) return "--increment: not with --sheet, whose list gives the increments";
    if (!read.animation.empty()) return "--animation: not with --sheet";
    // --print-size alone makes is_print() true, hence the exception for a density sheet, whose
    // cells may take that size.
    if ((read.is_print() && !read.density) || read.no_text || read.dot_radius > 0 || !read.picture.sweep.empty()) {
      return "--sheet: not with --print-size (but with --density), --page, --svg, --pdf, --no-text, --dot-radius "
             "or --sweep";
    }
    if (read.output.empty()) return "--sheet needs --output";
    if (have_frames) return "--frames: only with --animation";
    return {};
  }
  if (have_columns) return "--columns: only with --sheet";
  if (!have_increment) return "--increment is missing";
  if (read.output.empty() && read.animation.empty() && read.svg.empty() && read.pdf.empty()) {
    return "--output or --animation is missing (or, for a print, --svg or --pdf)";
  }
  if (have_frames && read.animation.empty()) return "--frames: only with --animation";
  if (read.is_print() && !read.animation.empty()) return "--animation: not with --print-size, --svg or --pdf";
  if ((read.no_text || read.dot_radius > 0) && !read.is_print()) {
    return read.no_text ? "--no-text: only with --print-size, --svg or --pdf"
                        : "--dot-radius: only with --print-size, --svg or --pdf";
  }
  return same_file_problem(read);
}

}  // namespace

std::string render_combination_problem(const RenderOptions& read, bool have_increment, bool have_frames,
                                       bool have_columns, bool have_tone) {
  // With --smooth and --sheet but no --output, the answer is the --smooth conflict, not the
  // missing output.
  if (std::string problem = density_problem(read, have_tone); !problem.empty()) return problem;
  return combination_problem(read, have_increment || !read.picture.sweep.empty(), have_frames, have_columns);
}

}  // namespace orbitweave
