#include "tools/sheet_render.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/file_output.h"
#include "platform/files/output_set.h"
#include "platform/files/png_bands.h"
#include "services/number/number_text.h"
#include "tools/progress_bar.h"
#include "tools/sheet_cells.h"

namespace orbitweave {
namespace {

// The echo's text without its blanks: "1E+21".
std::string echo_text(double increment) {
  std::string text = format_number(increment);
  text.pop_back();
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

// Rows of the sheet as the PNG takes them, two colour numbers a byte: the
// cells' pixels, and the border colour around them and in empty slots.
void pack_sheet_rows(const SheetLayout& layout, const std::uint8_t* pixels, std::uint32_t first_row,
                     std::uint32_t rows, std::uint8_t* packed) {
  const auto width = static_cast<std::size_t>(layout.width);
  std::vector<std::uint8_t> row(width + 1);
  const long long pitch = layout.cell_height + sheet_border_px;
  for (std::uint32_t r = 0; r < rows; ++r) {
    const long long y = first_row + r;
    std::fill(row.begin(), row.end(), static_cast<std::uint8_t>(sheet_border_colour));
    const long long grid_row = (y - sheet_border_px) / pitch;
    if (y >= sheet_border_px && (y - sheet_border_px) % pitch < layout.cell_height && grid_row < layout.rows) {
      for (int column = 0; column < layout.columns; ++column) {
        const int cell = static_cast<int>(grid_row) * layout.columns + column;
        if (cell >= layout.cells) break;
        const auto left = static_cast<std::size_t>(layout.cell_left(cell));
        std::memcpy(row.data() + left, pixels + static_cast<std::size_t>(y) * width + left,
                    static_cast<std::size_t>(layout.cell_width));
      }
    }
    std::uint8_t* to = packed + r * ((width + 1) / 2);
    for (std::size_t x = 0; x < (width + 1) / 2; ++x) {
      to[x] = static_cast<std::uint8_t>(((row[2 * x] & 15) << 4) | (2 * x + 1 < width ? row[2 * x + 1] & 15 : 0));
    }
  }
}

}  // namespace

int render_sheet(const RenderOptions& options, const InterruptStatus& interrupt_status) {
  SheetLayout layout;
  std::string error;
  // read_render_options has already refused a layout that does not fit.
  if (!lay_out_sheet(static_cast<int>(options.sheet.size()), options.columns, layout, error)) {
    return report_write_failure(error);
  }
  FileOutput out;
  if (!out.open(options.output, error)) return report_write_failure(error);
  OutputSet placing;  // the sheet goes in place only if no stop came first
  placing.add(out);

  SheetCells cells({.increments = options.sheet,
                    .link = options.link,
                    .points = options.points,
                    .parameters = options.dutch ? &dutch_parameter_text() : &english_parameter_text()},
                   layout);
  // The cells are drawn on every job, and the PNG is deflated on every job
  // a band of rows at a time, as soon as the cells of its rows are drawn.
  std::string write_error;
  bool written = false;
  SheetOutcome outcome;
  {
    ProgressBar bar(STDERR_FILENO, cells.total_points(), steady_now_ns());
    const SheetWatch watch = [&](std::uint64_t points_done) {
      bar.update(points_done, steady_now_ns());
      return interrupt_status() == 0;
    };
    cells.start(static_cast<int>(options.jobs));
    // Without a job, the calling thread draws every cell first.
    const bool drawn_first = cells.drawing_here();
    if (drawn_first) outcome = cells.finish(watch);
    const PngBands picture{.width = static_cast<std::uint32_t>(layout.width),
                           .height = static_cast<std::uint32_t>(layout.height),
                           .pixels = PngPixels::palette4,
                           .run_length = true};
    written = (!drawn_first || (!outcome.stopped && outcome.failed_cell < 0)) &&
              write_banded_png(
        out, picture, options.jobs,
        [&](std::uint32_t first_row, std::uint32_t rows, std::uint8_t* packed) {
          if (!cells.wait_for_rows(first_row, first_row + rows - 1)) return false;
          pack_sheet_rows(layout, cells.pixels(), first_row, rows, packed);
          return true;
        },
        [&] { return drawn_first ? interrupt_status() == 0 : cells.watch(watch); }, write_error);
    if (!drawn_first) outcome = cells.finish(watch);
  }
  written = written && out.commit(write_error);
  if (written) {
    switch (placing.place_all(write_error)) {
      case Placing::done: return 0;
      case Placing::stopped: return interrupt_status();
      case Placing::failed: return report_write_failure(write_error);
    }
  }
  if (const int status = interrupt_status(); status != 0) return status;
  if (outcome.failed_cell >= 0) {
    return report_fatal_error(FatalError(outcome.error_code, outcome.error_cause),
                              "in cell " + std::to_string(outcome.failed_cell + 1) + " of " +
                                  std::to_string(options.sheet.size()) + ", increment " +
                                  echo_text(options.sheet[static_cast<std::size_t>(outcome.failed_cell)]));
  }
  return report_write_failure(write_error);
}

}  // namespace orbitweave
