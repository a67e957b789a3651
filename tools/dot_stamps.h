// A round dot's coverage, made once for its radius as stamps: one for each
// offset of its centre within a pixel, on a grid of a sixteenth of a pixel
// (coarser for very large dots, whose size hides it), each laid over a
// coverage picture as one layer of paint over another.
//
//   const DotStamps stamps(2.5);                         // the radius, in pixels
//   const DotStamps::Dot dot{stamps.on_grid(x), stamps.on_grid(y)};   // picture coordinates
//   const int top = stamps.top_row(dot.y);               // rows top .. top + stamps.height() - 1
//   stamps.draw(dots, coverage, width, first_row, end_row);   // in the dots' order
//
// Throws std::bad_alloc when the stamps do not fit in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orbitweave {

class DotStamps {
 public:
  struct Dot {
    std::int32_t x, y;  // the centre on the grid of offsets
  };

  explicit DotStamps(double radius);

  // A picture coordinate on the grid of offsets. Far outside the picture is
  // as good as a little outside it.
  std::int32_t on_grid(double print) const {
    const double steps = std::clamp(print, -1024.0, 65536.0) * grid_ + 0.5;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(steps + 0x1p24) - (std::int64_t{1} << 24));
  }
  // The first row that a dot at `grid_y` reaches, and how many rows it does.
  int top_row(std::int32_t grid_y) const { return floor_div(grid_y, grid_) + top_; }
  int height() const { return height_; }

  // Lays the dots over rows first_row .. end_row - 1 of a coverage picture
  // of `width` bytes a row; what falls outside those rows or the width is
  // left out.
  void draw(const std::vector<Dot>& dots, std::uint8_t* coverage, int width, int first_row, int end_row) const;

 private:
  static int floor_div(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

  struct Stamp {
    int left = 0, top = 0;  // of its box, from the pixel that holds the dot's centre
    int width = 0, height = 0;
    int stride = 0;                   // bytes a row: width padded with 0 to 8, 16 or 32
    std::vector<std::uint8_t> alpha;  // stride x height
    std::vector<std::uint16_t> span;  // per row: first and one past last nonzero column
  };

  int grid_ = 16;  // stamp offsets a pixel, each way
  int top_ = 0, height_ = 0;  // every stamp's
  std::vector<Stamp> stamps_;  // grid_ x grid_ of them, by vertical then horizontal offset
};

}  // namespace orbitweave
