// GoogleTest checks of whole text rows on the screen, with a failure message
// that shows both rows and a caret at the first difference.
//
//   EXPECT_TRUE(row_shows(sim.pixels(), 1, "? 12abc"));        // padded with blanks to 80
//   EXPECT_TRUE(row_shows(sim.pixels(), 1, "? 12abc", 11));    // and every non-blank cell in colour 11
//
// In the printed rows an unclean cell (not one glyph in one colour) shows as
// '#' marked below the row, and a byte outside printable ASCII as '~'; the
// line under the caret names the cell's byte and colour exactly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/screen_cells.h"

namespace orbitweave::test_support {

inline std::string visible_row(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (c == unclean_cell) {
      c = '#';
    } else if (b < 32 || b > 126) {
      c = '~';
    }
  }
  return shown;
}

inline std::string describe_cell(const std::uint8_t* pixels, int row, int column) {
  const CellText cell = read_cell(pixels, row, column);
  if (!cell.clean) return "no clean glyph";
  std::string shown = "byte " + std::to_string(cell.byte);
  if (cell.byte >= 32 && cell.byte < 127) shown += std::string(" '") + static_cast<char>(cell.byte) + "'";
  return shown + " in colour " + std::to_string(cell.colour);
}

// `colour` < 0: colours are not checked. Otherwise every cell that is not a
// blank must be in that colour.
inline ::testing::AssertionResult row_shows(const std::uint8_t* pixels, int row, std::string_view expected,
                                            int colour = -1) {
  std::string want(expected.substr(0, 80));
  want.resize(80, ' ');
  const std::string text = row_text(pixels, row);
  const std::string hues = row_colours(pixels, row);
  int differs = -1;
  bool colour_differs = false;
  for (int i = 0; i < 80 && differs < 0; ++i) {
    if (text[static_cast<std::size_t>(i)] != want[static_cast<std::size_t>(i)]) {
      differs = i;
    } else if (colour >= 0 && want[static_cast<std::size_t>(i)] != ' ' &&
               hues[static_cast<std::size_t>(i)] != "0123456789abcdef"[colour & 15]) {
      differs = i;
      colour_differs = true;
    }
  }
  if (differs < 0) return ::testing::AssertionSuccess();
  const auto w = static_cast<unsigned char>(want[static_cast<std::size_t>(differs)]);
  return ::testing::AssertionFailure() << "row " << row << " differs at column " << differs + 1 << "\n  shows:    |"
                                       << visible_row(text) << "|\n  expected: |" << visible_row(want)
                                       << "|\n  colours:  |" << hues << "|\n"
                                       << std::string(static_cast<std::size_t>(13 + differs), ' ') << "^\n  column "
                                       << differs + 1 << " shows " << describe_cell(pixels, row, differs + 1)
                                       << "; expected byte " << int{w}
                                       << (w >= 32 && w < 127 ? std::string(" '") + static_cast<char>(w) + "'"
                                                              : std::string())
                                       << (colour_differs ? " in colour " + std::to_string(colour) : std::string());
}

}  // namespace orbitweave::test_support
