// Reads the text cells back from the screen's pixels, for tests and tools:
// which byte's glyph a cell shows and in which colour.
//
//   CellText cell = read_cell(sim.pixels(), 1, 3);    // row 1, column 3
//   if (cell.clean) use(cell.byte, cell.colour);
//   std::string text = row_text(sim.pixels(), 1);     // 80 bytes
//   std::string hues = row_colours(sim.pixels(), 1);  // 80 hex digits, "bb0b..."
//
// A cell is clean when all its set pixels share one colour and their mask is
// exactly one glyph of the font. A cell of colour 0 throughout reads as a
// blank, byte 32 colour 0 (glyphs 0 and 255 look the same; 32 is preferred).
// A glyph's inverse reads as whatever glyph has that mask, if any (the
// inverse of a blank is the full block, 219).
#pragma once

#include <cstdint>
#include <string>

namespace orbitweave {

struct CellText {
  bool clean = false;     // false: mixed colours, or a mask that is no glyph
  std::uint8_t byte = 0;  // meaningful when clean
  int colour = 0;         // meaningful when clean; 0 for a blank
};

// In row_text, a cell that is not a clean glyph. Byte 255 draws the same
// empty glyph as 32, so no clean cell ever reads as it.
inline constexpr char unclean_cell = '\xff';
// In row_colours, the same for colours.
inline constexpr char unclean_colour = '?';

// Row 1..30, column 1..80 of a 640 x 480 screen of colour numbers.
CellText read_cell(const std::uint8_t* pixels, int row, int column);
std::string row_text(const std::uint8_t* pixels, int row);
std::string row_colours(const std::uint8_t* pixels, int row);

}  // namespace orbitweave
