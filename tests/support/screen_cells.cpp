/*
 * Turns screen pixels back into text by comparing each cell's bit mask with the glyph rows of the
 * font. read_cell reduces one cell to a mask and a single colour, and byte_for_mask finds the byte
 * that draws it. The two row functions repeat this for each column and leave their mark where a
 * cell is not clean. The pixels are only read, and only the search order, built once, outlives a
 * call.
 */
#include "tests/support/screen_cells.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/platform.h"
#include "services/graphics/font.h"

namespace orbitweave {

namespace {

constexpr int columns = screen_width / font_glyph_width;

// The byte read for a mask: the first in this order that draws it, so that
// the readable bytes win over look-alikes.
std::uint8_t byte_for_mask(const std::uint8_t* mask, bool& found) {
  // The runs give 95 + 128 + 32 + 1 = 256 bytes, each once. An empty mask therefore matches 32
  // before 0 or 255.
  static const std::array<std::uint8_t, font_glyph_count> order = [] {
    std::array<std::uint8_t, font_glyph_count> bytes{};
    std::size_t n = 0;
    for (int b = 32; b < 127; ++b) bytes[n++] = static_cast<std::uint8_t>(b);
    for (int b = 128; b < 256; ++b) bytes[n++] = static_cast<std::uint8_t>(b);
    for (int b = 0; b < 32; ++b) bytes[n++] = static_cast<std::uint8_t>(b);
    bytes[n++] = 127;
    return bytes;
  }();
  for (const std::uint8_t b : order) {
    if (std::memcmp(glyph_rows(b), mask, font_glyph_height) == 0) {
      found = true;
      return b;
    }
  }
  found = false;
  return 0;
}

}  // namespace

CellText read_cell(const std::uint8_t* pixels, int row, int column) {
  // Rows and columns count from 1: row 2, column 3 starts at 1 * 16 * 640 + 2 * 8 = 10256.
  const std::uint8_t* pixel = pixels + static_cast<std::ptrdiff_t>(row - 1) * font_glyph_height * screen_width +
                              (column - 1) * font_glyph_width;
  std::uint8_t mask[font_glyph_height];
  int colour = 0;
  for (int y = 0; y < font_glyph_height; ++y, pixel += screen_width) {
    mask[y] = 0;
    for (int x = 0; x < font_glyph_width; ++x) {
      const int c = pixel[x];
      if (c == 0) continue;
      if (colour != 0 && c != colour) return {};
      colour = c;
      // The leftmost pixel is the top bit: x = 0 sets 0x80, x = 7 sets 0x01.
      mask[y] = static_cast<std::uint8_t>(mask[y] | (0x80 >> x));
    }
  }
  if (colour == 0) return {true, ' ', 0};
  bool found = false;
  const std::uint8_t byte = byte_for_mask(mask, found);
  if (!found) return {};
  return {true, byte, colour};
}

std::string row_text(const std::uint8_t* pixels, int row) {
  std::string text(columns, unclean_cell);
  for (int column = 1; column <= columns; ++column) {
    const CellText cell = read_cell(pixels, row, column);
    if (cell.clean) text[static_cast<std::size_t>(column - 1)] = static_cast<char>(cell.byte);
  }
  return text;
}

std::string row_colours(const std::uint8_t* pixels, int row) {
  std::string hues(columns, unclean_colour);
  for (int column = 1; column <= columns; ++column) {
    const CellText cell = read_cell(pixels, row, column);
    // Needs colours 0 to 15; colour 11 gives 'b'.
    if (cell.clean) hues[static_cast<std::size_t>(column - 1)] = "0123456789abcdef"[cell.colour];
  }
  return hues;
}

}  // namespace orbitweave
