/*
 * Settles the columns first, then the rows and the picture size that follow from them, all in a
 * local layout that reaches the caller only once the size fits a PNG; on failure the caller's
 * layout stays as it was.
 */
#include "tools/sheet_layout.h"

#include <algorithm>

namespace orbitweave {

bool lay_out_sheet(int cells, int columns, SheetLayout& layout, std::string& error, int cell_width,
                   int cell_height) {
  SheetLayout laid{.cells = cells, .cell_width = cell_width, .cell_height = cell_height};
  if (columns == 0) {
    while (laid.columns * laid.columns < cells) ++laid.columns;
  } else {
    laid.columns = std::min(columns, cells);
  }
  // No cells would leave 0 columns, by which the next line divides.
  laid.columns = std::max(laid.columns, 1);
  // Rounded up: 7 cells in 3 columns take (7 + 2) / 3 = 3 rows.
  laid.rows = std::max((cells + laid.columns - 1) / laid.columns, 1);
  laid.width = sheet_border_px + static_cast<long long>(laid.columns) * (cell_width + sheet_border_px);
  laid.height = sheet_border_px + static_cast<long long>(laid.rows) * (cell_height + sheet_border_px);
  if (laid.width > max_png_side_px || laid.height > max_png_side_px) {
    error = "a sheet of " + std::to_string(laid.columns) + " x " + std::to_string(laid.rows) + " cells is " +
            std::to_string(laid.width) + " x " + std::to_string(laid.height) + " pixels, more than a PNG file holds (" +
            std::to_string(max_png_side_px) + " pixels a side)";
    return false;
  }
  layout = laid;
  return true;
}

}  // namespace orbitweave
