// Where the cells of a contact sheet go: a grid of screens, in reading
// order, with a thin border around and between them.
//
//   SheetLayout layout;
//   std::string error;
//   if (!lay_out_sheet(6, 0, layout, error)) fail(error);   // 3 columns, 2 rows
//   layout.cell_left(4);                                    // 2 + 1 * (640 + 2)
//   layout.cell_top(4);                                     // 2 + 1 * (480 + 2)
//
// Slots of the last row that hold no cell are filled with the border colour.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace orbitweave {

inline constexpr int sheet_border_px = 2;
inline constexpr int sheet_border_colour = 8;  // dark grey
// The largest width and height that libpng writes (its user limit).
inline constexpr long long max_png_side_px = 1'000'000;

struct SheetLayout {
  int cells = 0;
  int columns = 0, rows = 0;
  int cell_width = screen_width, cell_height = screen_height;
  long long width = 0, height = 0;  // of the whole picture

  long long cell_left(int cell) const { return sheet_border_px + (cell % columns) * (cell_width + sheet_border_px); }
  long long cell_top(int cell) const { return sheet_border_px + (cell / columns) * (cell_height + sheet_border_px); }
};

// `columns` 0: near-square, as many columns as rows or one more; more
// columns than cells are cut down to the cells. False with a reason when the
// picture is too large for a PNG file.
bool lay_out_sheet(int cells, int columns, SheetLayout& layout, std::string& error, int cell_width = screen_width,
                   int cell_height = screen_height);

}  // namespace orbitweave
