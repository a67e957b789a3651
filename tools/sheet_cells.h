// The cells of a contact sheet, drawn side by side on several threads into
// one picture of colour numbers. Each cell is an independent headless run of
// its increment, so the picture is the same whatever the number of jobs.
//
//   SheetLayout layout;
//   lay_out_sheet(increments.size(), 0, layout, error);
//   SheetCells cells({.increments = increments, .points = 20000}, layout);
//   const auto watch = [&](std::uint64_t points_done) {
//     bar.update(points_done, steady_now_ns());
//     return !interrupted;                       // false stops every job
//   };
//   const SheetOutcome outcome = cells.draw(4, watch);   // all at once, or:
//
//   cells.start(4);
//   for (long long y = 0; y < layout.height; ++y)
//     if (!cells.wait_for_row(y, watch)) break;   // row y is drawn: write it
//   const SheetOutcome outcome = cells.finish(watch);
//   if (outcome.stopped) ...;  if (outcome.failed_cell >= 0) report(outcome.error_code);
//
// A thread that cannot start leaves the cells to those that did, or, with
// none, to the calling thread as it waits (said once on standard error). An
// exception other than a run's FatalError (std::bad_alloc) stops every job
// and comes out of finish.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "figure/figure_parameters.h"
#include "tools/sheet_layout.h"

namespace orbitweave {

class SimPlatform;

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

// Called on the calling thread every few milliseconds with the points drawn
// so far; returning false stops the drawing.
using SheetWatch = std::function<bool(std::uint64_t points_done)>;

class SheetCells {
 public:
  SheetCells(SheetRequest request, const SheetLayout& layout);
  ~SheetCells();  // stops and joins jobs still running
  SheetCells(const SheetCells&) = delete;
  SheetCells& operator=(const SheetCells&) = delete;

  // Starts `jobs` threads, which take the cells in reading order.
  void start(int jobs);
  // Waits until every cell that reaches into picture row y is drawn; false
  // when the drawing stopped short (the watcher said so, or a cell failed).
  bool wait_for_row(long long y, const SheetWatch& watch);
  // The same from any thread, for picture rows first to last, without
  // watching: false when the drawing stopped short; true after finish.
  bool wait_for_rows(long long first, long long last);
  // No job could start: the calling thread draws the cells (in finish, or
  // as wait_for_row waits), and wait_for_rows would wait for nothing.
  bool drawing_here() const;
  // On the calling thread: watches once when a watch is due; false once the
  // drawing is to stop.
  bool watch(const SheetWatch& watch) { return keep_watching(watch); }
  // Waits until the jobs have ended.
  SheetOutcome finish(const SheetWatch& watch);
  SheetOutcome draw(int jobs, const SheetWatch& watch) {
    start(jobs);
    return finish(watch);
  }

  std::uint64_t total_points() const;
  // The picture, row after row: only the cells' pixels are drawn, not the
  // borders and empty slots around them (see sheet_row_bytes).
  const std::uint8_t* pixels() const { return pixels_.get(); }
  const SheetLayout& layout() const { return layout_; }

 private:
  class Jobs;
  void draw_cells();
  // `watch`: on the calling thread, looked at as the cell is drawn.
  void draw_cell(int cell, SimPlatform& platform, const SheetWatch* watch);
  // Without job threads: the cells still to draw, up to `last`, on this thread.
  void draw_here(int last, const SheetWatch& watch);
  // One more watch when it is due; false once the drawing is to stop.
  bool keep_watching(const SheetWatch& watch);

  SheetRequest request_;
  SheetLayout layout_;
  std::unique_ptr<std::uint8_t[]> pixels_;  // layout_.width * layout_.height
  std::unique_ptr<Jobs> jobs_;
  std::unique_ptr<SimPlatform> here_;  // the calling thread's screen, once it draws
  bool stopped_ = false;
};

}  // namespace orbitweave
