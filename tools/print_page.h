// What a print is drawn on and with: the background, the pen, a page of
// paper in real units with its margin, and the pen's width.
//
//   PrintStyle style;                       // the screen's black and colours
//   std::string error;
//   read_print_colour("none", style.background, error);   // an empty page
//   read_print_colour("white", style.pen, error);         // one pen for all
//   style.colour_of(11);                    // the pen, else the palette's
//
//   PaperPage page;
//   read_paper_page("A4,landscape", page, error);   // 297 x 210 mm
//   Length margin;
//   read_length("0.5in", margin, error);            // margin.millimetres(96)
//   page.pixels(300);                                // 3508 x 2480 at 300 dpi
//
// A colour is one of the 16 by name ("light-cyan", "lightcyan", "light_cyan")
// or number (0 to 15), or #rrggbb.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/vga_palette.h"

namespace orbitweave {

struct PrintStyle {
  std::optional<Rgb> background = vga_palette[0];  // nullopt: none, the page left empty
  std::optional<Rgb> pen;                           // nullopt: the screen's colours

  Rgb colour_of(int screen_colour) const { return pen ? *pen : vga_palette[screen_colour & 15]; }
};

// "none" is allowed only when `allow_none`; it sets `colour` to nullopt.
bool read_print_colour(std::string_view text, std::optional<Rgb>& colour, std::string& error,
                       bool allow_none = true);

// "#rrggbb", lower case.
std::string colour_text(const Rgb& colour);

enum class LengthUnit { millimetre, inch, pixel };

struct Length {
  double value = 0;
  LengthUnit unit = LengthUnit::millimetre;

  // A pixel is 1/dpi inch.
  double millimetres(double dpi) const;
  double pixels(double dpi) const { return millimetres(dpi) / 25.4 * dpi; }
};

// "10mm", "10" (millimetres), "0.5in", "3px" (only when `pixels_allowed`):
// above 0 and at most a metre.
bool read_length(std::string_view text, Length& length, std::string& error, bool pixels_allowed = true);

struct PaperPage {
  std::string name;  // as the user wrote it, such as "A4,landscape"
  double width_mm = 0, height_mm = 0;

  // The page at `dpi` pixels an inch, rounded to whole pixels.
  int width_px(int dpi) const;
  int height_px(int dpi) const;
};

// A4, A3, A2, A1, A0, Letter, Legal, Tabloid (any case), portrait unless
// ",landscape" follows.
bool read_paper_page(std::string_view text, PaperPage& page, std::string& error);

}  // namespace orbitweave
