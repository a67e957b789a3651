// orbitweave-render's options for what pictures are drawn on and carry:
// background and pen, paper pages, the recipe, periods, sweeps. They are
// read by read_render_options through read_picture_option, and turned into
// the prints' sizes by print_setup.
//
//   PictureOptions picture;
//   std::string complaint;
//   switch (read_picture_option(given, picture, complaint)) { ... }
//   const PrintSetup setup = print_setup(options);   // raster and vector sizes
//   setup.raster.width;                  // pixels of a PNG print
//   setup.vector_page.unit;              // "px", or "mm" for a paper page
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "services/command_line/command_line.h"
#include "tools/print_geometry.h"
#include "tools/print_page.h"
#include "tools/svg_print.h"

namespace orbitweave {

inline constexpr int default_print_dpi = 300;
inline constexpr int max_print_dpi = 2400;
inline constexpr int default_frame_delay_cs = 10;
inline constexpr std::uint64_t max_period_multiple = 1'000'000;

struct PictureOptions {
  PrintStyle style;
  bool styled = false;  // --background or --pen given
  std::optional<PaperPage> page;
  std::optional<Length> margin;  // with a page; default page_margin_mm
  int dpi = default_print_dpi;
  bool have_dpi = false;
  std::optional<Length> pen_width;
  bool recipe = true;
  std::string redraw;                 // the picture whose recipe was read
  bool period = false;                // say the period and end
  std::uint64_t points_periods = 0;   // --points Kperiod: K; 0 when a count was given
  std::vector<std::string> sheet_texts;     // --sheet's increments as exact decimal text
  std::string sheet_text;                   // --sheet as typed
  std::vector<std::uint64_t> sheet_points;  // each cell's, for --points Kperiod with --sheet
  std::vector<double> sweep;          // the increments of --sweep
  std::vector<std::string> sweep_texts;  // each as exactly as the range gives it
  std::string sweep_text;                // as typed
  int frame_delay_cs = default_frame_delay_cs;
  bool have_frame_delay = false;
};

inline constexpr double page_margin_mm = 10;

// The option ids that read_picture_option reads, above every other id.
inline constexpr int first_picture_option = 1000;
std::span<const OptionRule> picture_option_rules();

enum class PictureOptionReading { not_mine, ok, refused };

PictureOptionReading read_picture_option(const GivenOption& given, PictureOptions& picture,
                                         std::string& complaint);

// "period", "3period": the multiple; nullopt for anything else. False
// through `complaint` for a multiple out of 1 .. max_period_multiple.
std::optional<std::uint64_t> read_period_multiple(std::string_view text, std::string& complaint);

struct RenderOptions;

// What the picture options need of the others; empty when they go together.
std::string picture_combination_problem(const RenderOptions& read, bool have_increment, bool have_frames);

// `multiple` times the exact period of the increment (as typed), in points;
// false with a one-line complaint when it is past 2^64.
bool points_of_periods(const std::string& increment, bool dutch, std::uint64_t multiple, std::uint64_t& points,
                       std::string& error);

// --points Kperiod made a count, for a run of one increment; false with a
// one-line complaint.
bool resolve_period_points(RenderOptions& read, std::string& problem);

struct PrintSetup {
  PrintGeometry raster;  // of a PNG print, in its pixels
  PrintGeometry vector;  // of an SVG or PDF, in vector_page's unit
  SvgPage vector_page;
};

PrintSetup print_setup(const RenderOptions& options);

// The print size that a page at a dpi gives: false with a reason when it is
// past what a PNG print can hold.
bool page_fits_raster(const PaperPage& page, int dpi, std::string& error);

}  // namespace orbitweave
