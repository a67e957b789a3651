// The cells of a contact sheet, drawn side by side on several threads into
// one picture of colour numbers. Each cell is an independent headless run of
// its increment, so the picture is the same whatever the number of jobs.
//
//   SheetLayout layout;
//   lay_out_sheet(increments.size(), 0, layout, error);
//   SheetCells cells({.increments = increments, .points = 20000}, layout);
//   const SheetOutcome outcome = cells.draw(4, [&](std::uint64_t points_done) {
//     bar.update(points_done, steady_now_ns());
//     return !interrupted;                       // false stops every job
//   });
//   if (outcome.stopped) ...;  if (outcome.failed_cell >= 0) report(outcome.error_code);
//   write_palette_png(out, cells.pixels(), layout.width, layout.height, error);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "figure/figure_parameters.h"
#include "tools/sheet_layout.h"

namespace orbitweave {

struct SheetRequest {
  std::vector<double> increments;  // degrees, one cell each, in reading order
  bool link = false;
  std::uint64_t points = 100000;  // of every cell
  const ParameterText* parameters = &english_parameter_text();
};

struct SheetOutcome {
  bool stopped = false;  // the watcher said stop
  // The first cell whose run stopped with a fatal error, -1 for none; its
  // code and cause as FatalError gave them.
  int failed_cell = -1;
  int error_code = 0;
  std::string error_cause;
};

class SheetCells {
 public:
  SheetCells(SheetRequest request, const SheetLayout& layout);

  // Draws every cell with `jobs` threads. `watch` is called on the calling
  // thread every few milliseconds with the points drawn so far, and once at
  // the end; returning false stops the drawing.
  SheetOutcome draw(int jobs, const std::function<bool(std::uint64_t points_done)>& watch);

  std::uint64_t total_points() const;
  const std::uint8_t* pixels() const { return pixels_.data(); }
  const SheetLayout& layout() const { return layout_; }

 private:
  SheetRequest request_;
  SheetLayout layout_;
  std::vector<std::uint8_t> pixels_;  // layout_.width * layout_.height, row after row
};

}  // namespace orbitweave
