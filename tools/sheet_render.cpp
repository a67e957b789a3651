#include "tools/sheet_render.h"

#include <unistd.h>

#include <string>

#include "platform/files/file_output.h"
#include "platform/files/output_set.h"
#include "platform/files/screen_png.h"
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
  // The PNG is written as the grid's rows are drawn, so that writing it
  // overlaps the drawing of the rows below.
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
    written = write_palette_png(out, static_cast<std::uint32_t>(layout.width), static_cast<std::uint32_t>(layout.height),
                                [&](std::uint32_t y) -> const std::uint8_t* {
                                  if (!cells.wait_for_row(y, watch)) return nullptr;
                                  // Interrupted at the very end still leaves nothing.
                                  if (y + 1 == layout.height && interrupt_status() != 0) return nullptr;
                                  return cells.pixels() + static_cast<std::size_t>(y) * layout.width;
                                },
                                write_error);
    outcome = cells.finish(watch);
  }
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
