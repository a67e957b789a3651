/*
 * Makes one PNG from many density counts, laid out as a grid of bordered cells. write_rgb_png asks
 * DensitySheet::row for the picture's rows, and the first row of a new band makes draw_band count
 * and tone the cells of that band, so pixels are held for one band at a time. Rows should be asked
 * for from top to bottom, as going back to an earlier band would count it again. When row gives
 * null, render_density_sheet looks at the interrupt and at failure() for the reason.
 */
#include "tools/density_sheet.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "explore/density/density_count.h"
#include "explore/density/density_picture.h"
#include "platform/files/file_output.h"
#include "platform/files/rgb_png.h"
#include "base/vga_palette.h"
#include "services/number/number_text.h"
#include "tools/density_render.h"
#include "tools/progress_bar.h"
#include "tools/sheet_layout.h"

namespace orbitweave {
namespace {

// Drops the last character and one leading space: " 721.3 " becomes "721.3".
std::string echo_text(double increment) {
  std::string text = format_number(increment);
  text.pop_back();
  if (text.front() == ' ') text.erase(0, 1);
  return text;
}

class DensitySheet {
 public:
  // options, layout and interrupt_status are kept by reference and have to outlive the sheet. The
  // bar spans all cells: 8 cells of 200000 points make 1600000.
  DensitySheet(const RenderOptions& options, const SheetLayout& layout, const InterruptStatus& interrupt_status)
      : options_(options),
        layout_(layout),
        interrupt_status_(interrupt_status),
        bar_(STDERR_FILENO, options.points * options.sheet.size(), steady_now_ns()),
        band_(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.cell_height) * 3),
        border_row_(static_cast<std::size_t>(layout.width) * 3) {
    tone_.gamma = options.gamma;
    read_density_palette(options.palette, tone_.palette);
    const Rgb grey = vga_palette[sheet_border_colour];
    for (std::size_t i = 0; i < border_row_.size(); i += 3) {
      border_row_[i] = grey.red;
      border_row_[i + 1] = grey.green;
      border_row_[i + 2] = grey.blue;
    }
  }

  // Picture row y: a border row, or a row of the band of cells it crosses.
  const std::uint8_t* row(std::uint32_t y) {
    const long long pitch = layout_.cell_height + sheet_border_px;
    const long long in_band = (static_cast<long long>(y) - sheet_border_px) % pitch;
    const int band = static_cast<int>((static_cast<long long>(y) - sheet_border_px) / pitch);
    // The top border needs its own test, because there y - sheet_border_px is negative and so is
    // its remainder, which would pass for a cell line.
    if (y < static_cast<std::uint32_t>(sheet_border_px) || in_band >= layout_.cell_height) return border_row_.data();
    if (band != band_drawn_ && !draw_band(band)) return nullptr;
    // Points into band_, so the row is valid only until the next band is drawn over it.
    return band_.data() + static_cast<std::size_t>(in_band) * static_cast<std::size_t>(layout_.width) * 3;
  }

  int failed_cell() const { return failed_cell_; }
  // Null unless a count threw; after an interrupt it stays null, and failed_cell() stays -1.
  const FatalError* failure() const { return failure_.has_value() ? &*failure_ : nullptr; }

 private:
  // The cells of one grid row, counted and toned into the band.
  bool draw_band(int band) {
    const std::size_t row_bytes = static_cast<std::size_t>(layout_.width) * 3;
    // The border colour goes in first, so the gaps between cells and the empty places of a last,
    // partly filled band need no drawing of their own.
    for (int line = 0; line < layout_.cell_height; ++line) {
      std::copy(border_row_.begin(), border_row_.end(), band_.begin() + static_cast<std::ptrdiff_t>(line * row_bytes));
    }
    for (int column = 0; column < layout_.columns; ++column) {
      const int cell = band * layout_.columns + column;
      // With 7 cells in 3 columns, band 2 draws cell 6 and stops at 7.
      if (cell >= layout_.cells) break;
      DensityCounts counts(density_grid(layout_.cell_width, layout_.cell_height));
      try {
        const bool counted = count_density(
            {.increment_degrees = options_.sheet[static_cast<std::size_t>(cell)],
             .parameters = options_.dutch ? &dutch_parameter_text() : &english_parameter_text()},
            options_.points, options_.jobs, counts, [&](std::uint64_t done) {
              // done counts within this cell only: 50000 points into the third cell of 200000
              // each, the bar stands at 450000.
              bar_.update(done_points_ + done, steady_now_ns());
              return interrupt_status_() == 0;
            });
        if (!counted) return false;
      } catch (const FatalError& error) {
        // The error is kept, not passed on through the PNG writer, so that it can be reported
        // later with its cell.
        failure_.emplace(error);
        failed_cell_ = cell;
        return false;
      }
      done_points_ += options_.points;
      const std::vector<std::uint8_t> rgb = density_rgb(counts, tone_);
      const std::size_t left = static_cast<std::size_t>(layout_.cell_left(cell)) * 3;
      const std::size_t cell_bytes = static_cast<std::size_t>(layout_.cell_width) * 3;
      // A band row is wider than a cell row, so the cell is copied line by line to its left offset
      // in bytes.
      for (int line = 0; line < layout_.cell_height; ++line) {
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(line * cell_bytes), cell_bytes,
                    band_.begin() + static_cast<std::ptrdiff_t>(line * row_bytes + left));
      }
    }
    // Set only once all cells of the band are in, so a band given up halfway is never taken for a
    // finished one.
    band_drawn_ = band;
    return interrupt_status_() == 0;
  }

  const RenderOptions& options_;
  const SheetLayout& layout_;
  const InterruptStatus& interrupt_status_;
  ProgressBar bar_;
  DensityTone tone_;
  std::vector<std::uint8_t> band_;
  std::vector<std::uint8_t> border_row_;
  int band_drawn_ = -1;
  std::uint64_t done_points_ = 0;
  int failed_cell_ = -1;
  std::optional<FatalError> failure_;
};

}  // namespace

int render_density_sheet(const RenderOptions& options, const InterruptStatus& interrupt_status) {
  const int cell_width = options.print_width > 0 ? options.print_width : screen_width;
  const int cell_height = options.print_width > 0 ? options.print_height : screen_height;
  SheetLayout layout;
  std::string error;
  // The layout is checked before the output is opened, so a sheet that cannot be laid out does not
  // touch the target.
  if (!lay_out_sheet(static_cast<int>(options.sheet.size()), options.columns, layout, error, cell_width, cell_height)) {
    return report_write_failure(error);
  }
  FileOutput out;
  if (!out.open(options.output, error)) return report_write_failure(error);
  DensitySheet sheet(options, layout, interrupt_status);
  const bool written =
      write_rgb_png(out, static_cast<std::uint32_t>(layout.width), static_cast<std::uint32_t>(layout.height),
                    [&sheet](std::uint32_t y) { return sheet.row(y); },
                    recipe_text(options), error);
  if (written) return 0;
  // A null row may be behind the failed write, so the interrupt is looked at first, then a cell's
  // failure, and the writer's own error is reported only when neither applies.
  if (const int status = interrupt_status(); status != 0) return status;
  if (const FatalError* failure = sheet.failure()) {
    // Cells count from 0 inside and from 1 in the message: index 4 of 9 reads "in cell 5 of 9".
    return report_fatal_error(*failure, "in cell " + std::to_string(sheet.failed_cell() + 1) + " of " +
                                            std::to_string(options.sheet.size()) + ", increment " +
                                            echo_text(options.sheet[static_cast<std::size_t>(sheet.failed_cell())]));
  }
  return report_write_failure(error);
}

}  // namespace orbitweave
