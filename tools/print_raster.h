// The smooth, anti-aliased picture of a run's points at any size: dots as
// stamps of their coverage, chosen by the dot's offset within its pixel
// (dot_stamps.h), and lines as round-capped strokes whose coverage falls
// off over a pixel at their edge.
// The points' coverage is kept apart from the picture under it and blended
// over it in one colour at the end, a band of rows at a time.
//
//   PrintRaster raster(print_geometry(1920, 1080, 0, false), 4);   // 4 jobs
//   raster.set_start(first_x, first_y);               // a linked run's first point
//   raster.add_points(xy, count, link);               // screen coordinates, as often as needed
//   raster.end_path();                                // all drawn (a path's last line too)
//   std::vector<std::uint8_t> rgb(1920 * 3 * 1080);   // the picture under the points
//   raster.blend_rows(0, 1080, rgb.data(), 1920 * 3, vga_palette[11]);
//
// Any window or print can be drawn so: a geometry of its size (or one whose
// scale and centre are set by hand) and the points in screen coordinates.
// add_points cuts the picture into bands of rows, one a job, and each job
// draws every point that reaches into its band, in the points' order; a
// pixel's coverage comes from the same sums in the same order whatever the
// bands, so the picture is the same bytes for every number of jobs.
// Dots over dots, and lines over lines, add as one layer of paint over
// another; a line paints from its start on, which the line before it ends
// on, so that the joints of a path are not brighter.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "base/vga_palette.h"
#include "tools/dot_stamps.h"
#include "tools/print_geometry.h"
#include "tools/task_pool.h"

namespace orbitweave {

class PrintRaster {
 public:
  // Throws std::bad_alloc when the coverage does not fit in memory.
  PrintRaster(const PrintGeometry& geometry, unsigned jobs);
  ~PrintRaster();
  PrintRaster(const PrintRaster&) = delete;
  PrintRaster& operator=(const PrintRaster&) = delete;

  // Where a linked run's first line starts (screen coordinates).
  void set_start(double x, double y);
  // Points after the first: x, y pairs in screen coordinates; dots, or
  // lines from the point before each. With more than one job they are drawn
  // while the caller goes on (computing the next points); the next call, or
  // wait(), waits for them.
  void add_points(const double* xy, std::size_t count, bool link);
  // Until every point given is drawn: before blend_rows and coverage.
  void wait();
  // Draws a linked path's last line, which waits for the point after it:
  // once the last point is given (then the path may go on from its end).
  void end_path();

  // Blends the points' colour over rows first_row .. first_row + rows - 1 of
  // an RGB picture (3 bytes a pixel, `stride` bytes a row, geometry.width
  // pixels wide), as far as they cover each pixel. Any thread, any rows.
  void blend_rows(int first_row, int rows, std::uint8_t* rgb, std::size_t stride, Rgb colour) const;

  // The coverage of a pixel, 0 to 255.
  std::uint8_t coverage(int x, int y) const { return coverage_[static_cast<std::size_t>(y) * width_ + x]; }

 private:
  void draw_lines(const std::vector<std::uint32_t>& which, int first_row, int end_row);
  void draw_in_turn();
  void draw_piece();
  void sort_slice(unsigned slice, std::size_t from, std::size_t to);
  void draw_band(unsigned band);

  static constexpr unsigned bands_a_job = 8;  // taken in turn, so that dense bands even out

  PrintGeometry geometry_;
  unsigned jobs_;
  int width_, height_;
  struct Free {
    std::size_t size = 0;
    void operator()(std::uint8_t* bytes) const;
  };
  std::size_t coverage_bytes_;
  // width x height, row after row; zero pages as the system gives them, so
  // that nothing clears a large print's coverage on one thread.
  std::unique_ptr<std::uint8_t[], Free> coverage_;
  DotStamps stamps_;
  double last_x_ = 0, last_y_ = 0;      // the end of the linked path, print coordinates
  // The points being drawn: dots on the grid of offsets, or a path's ends.
  bool link_ = false;
  std::vector<double> xy_;              // dots as given
  // A path's points, print coordinates, x and y: lines 1 to segments_, line
  // i from point i - 1 to point i, and the point after each, unless the
  // path ends there.
  std::vector<double> lines_;
  std::size_t segments_ = 0;
  bool path_ends_ = false;
  bool line_waits_ = false;              // the path's last line, to last_x_, last_y_
  double waits_from_x_ = 0, waits_from_y_ = 0;
  unsigned slices_;
  int strip_rows_ = 16;
  unsigned strips_ = 1;
  unsigned bands_ = 1;
  std::pair<int, int> band_rows(unsigned band) const;  // first and one past the last
  // The points of each slice that reach each band, in order: slice by slice.
  std::vector<std::vector<std::uint32_t>> in_band_;   // lines
  std::vector<std::vector<DotStamps::Dot>> in_strip_;  // dots, by the strip of their top row, in order
  std::vector<std::uint16_t> band_of_row_;
  TaskPool pool_;        // the jobs but one, which draw_piece's thread is
  std::thread drawing_;  // the piece being drawn
};

}  // namespace orbitweave
