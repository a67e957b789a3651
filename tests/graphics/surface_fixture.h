// The surface tests' fixture: a surface in screen mode on the simulated
// machine, the pixels it set, and the line rasterisation done literally,
// unclipped, to hold its lines against.
//
//   TEST_F(SurfaceTest, ...) {
//     surface.line_to(0, 0, 15);
//     EXPECT_EQ(drawn(15), on_screen(reference_line(320, 240, 0, 0)));
//     clear();                                   // all pixels back to 0
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"

namespace orbitweave {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Every pixel that is not 0, optionally only those of one colour.
inline PixelSet set_pixels(const std::uint8_t* pixels, int colour = -1) {
  PixelSet result;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const int c = pixels[y * screen_width + x];
      if (c != 0 && (colour < 0 || c == colour)) result.insert({x, y});
    }
  }
  return result;
}

// The line rasterisation done literally, unclipped, on plain integers.
template <class Visit>
void for_each_line_pixel(int x1, int y1, int x2, int y2, Visit visit) {
  if (x1 >= x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1, dy = std::abs(y2 - y1), step = y1 < y2 ? 1 : -1;
  if (dy == 0) {
    for (int x = x1; x <= x2; ++x) visit(x, y1);
  } else if (dx >= dy) {
    int e = 2 * dy - dx, x = x1, y = y1;
    visit(x, y);
    for (int i = 0; i < dx; ++i) {
      if (e >= 0) {
        y += step;
        e += 2 * dy - 2 * dx;
      } else {
        e += 2 * dy;
      }
      visit(++x, y);
    }
  } else {
    int e = 2 * dx - dy, x = x1, y = y1;
    visit(x, y);
    for (int i = 0; i < dy; ++i) {
      if (e >= 0) {
        ++x;
        e += 2 * dx - 2 * dy;
      } else {
        e += 2 * dx;
      }
      y += step;
      visit(x, y);
    }
  }
}

inline std::vector<Pixel> reference_line(int x1, int y1, int x2, int y2) {
  std::vector<Pixel> line;
  for_each_line_pixel(x1, y1, x2, y2, [&](int x, int y) { line.push_back({x, y}); });
  return line;
}

inline PixelSet on_screen(const std::vector<Pixel>& pixels) {
  PixelSet result;
  for (const Pixel& p : pixels) {
    if (p.first >= 0 && p.first < screen_width && p.second >= 0 && p.second < screen_height) result.insert(p);
  }
  return result;
}

class SurfaceTest : public ::testing::Test {
 protected:
  SurfaceTest() { surface.set_screen_mode(); }
  int pixel(int x, int y) const { return sim.pixels()[y * screen_width + x]; }
  Pixel last_point() const { return {surface.state().last_point.x, surface.state().last_point.y}; }
  PixelSet drawn(int colour = -1) const { return set_pixels(sim.pixels(), colour); }
  void clear() { std::memset(sim.pixels(), 0, screen_width * screen_height); }

  SimPlatform sim;
  Surface surface{sim};
};

}  // namespace orbitweave
