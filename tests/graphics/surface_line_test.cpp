// The surface's lines on the simulated machine: examples, lines cut to the
// screen, and clipped and long lines against a plain rasterisation of the
// whole line.
#include "services/graphics/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "surface_fixture.h"

namespace orbitweave {
namespace {

TEST_F(SurfaceTest, LineExamples) {
  struct Case {
    Pixel from;
    double to_x, to_y;
    PixelSet expected;
  };
  const Case cases[] = {
      {{463, 363}, 459.043519, 366.447638, {{459, 366}, {460, 365}, {461, 364}, {462, 364}, {463, 363}}},
      {{0, 0}, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {{4, 2}, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {{5, 5}, 5, 5, {{5, 5}}},
      {{7, 3}, 7, 0, {{7, 0}, {7, 1}, {7, 2}, {7, 3}}},
      {{2, 9}, 0, 9, {{0, 9}, {1, 9}, {2, 9}}},
  };
  for (const Case& c : cases) {
    clear();
    surface.state().last_point = {static_cast<std::int16_t>(c.from.first), static_cast<std::int16_t>(c.from.second)};
    surface.line_to(c.to_x, c.to_y, 3);
    EXPECT_EQ(drawn(3), c.expected) << "to " << c.to_x << ", " << c.to_y;
    EXPECT_EQ(last_point(), Pixel(std::lround(c.to_x), std::lround(c.to_y)));
  }
}

TEST_F(SurfaceTest, LineFromOffScreenPointIsCutToTheScreen) {
  surface.plot_point(700, 100, 15);
  surface.line_to(600, 100, 15);
  PixelSet expected;
  for (int x = 600; x <= 639; ++x) expected.insert({x, 100});
  EXPECT_EQ(drawn(), expected);
  EXPECT_EQ(last_point(), Pixel(600, 100));

  clear();
  surface.line_to(700, 100, 15);  // the other direction
  EXPECT_EQ(drawn(), expected);

  clear();
  surface.plot_point(-5, -5, 15);
  surface.line_to(-5, 700, 15);  // wholly outside
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(last_point(), Pixel(-5, 700));
}

// Clipping must keep exactly the visible pixels of the whole line, whatever
// its slope, direction and distance from the screen.
TEST_F(SurfaceTest, ClippedLinesSetTheVisiblePixelsOfTheWholeLine) {
  std::vector<std::uint8_t> expected(screen_width * screen_height);
  std::mt19937 random(12345);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int mismatches = 0;
  for (int i = 0; i < 9000 && mismatches < 5; ++i) {
    int x1, y1, x2, y2;
    if (i < 6000) {
      // Ends anywhere, from near the screen to far outside it.
      const int spread = i < 3000 ? 200 : (i < 5000 ? 3000 : 32000);
      x1 = std::clamp(uniform(-spread, 640 + spread), -32768, 32767);
      y1 = std::clamp(uniform(-spread, 480 + spread), -32768, 32767);
      x2 = std::clamp(uniform(-spread, 640 + spread), -32768, 32767);
      y2 = std::clamp(uniform(-spread, 480 + spread), -32768, 32767);
    } else {
      // Small slope ratios across an edge, where the error term meets 0 on
      // the edge itself.
      const int p = uniform(1, 4), q = uniform(1, 4), m = uniform(1, 150);
      x1 = uniform(0, 1) ? uniform(-20, 20) : uniform(620, 660);
      y1 = uniform(0, 1) ? uniform(-20, 20) : uniform(460, 500);
      x2 = x1 + (uniform(0, 1) ? 1 : -1) * m * p;
      y2 = y1 + (uniform(0, 1) ? 1 : -1) * m * q;
    }
    clear();
    surface.plot_point(x1, y1, 0);
    surface.line_to(x2, y2, 7);
    std::memset(expected.data(), 0, expected.size());
    for_each_line_pixel(x1, y1, x2, y2, [&](int x, int y) {
      if (x >= 0 && x < screen_width && y >= 0 && y < screen_height) expected[y * screen_width + x] = 7;
    });
    if (std::memcmp(expected.data(), sim.pixels(), expected.size()) != 0) {
      ++mismatches;
      int differing = 0;
      for (int p = 0; p < screen_width * screen_height; ++p) differing += expected[p] != sim.pixels()[p];
      ADD_FAILURE() << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << "): " << differing
                    << " pixels differ from the visible part of the whole line";
    }
  }
}

// Long lines are drawn in four quarters side by side: around every length
// where the quarters change and in every direction, the pixels of one run.
TEST_F(SurfaceTest, LongLinesInsideTheScreenInEveryDirection) {
  for (const int length : {62, 63, 64, 65, 66, 67, 68, 127, 128, 129, 130, 131, 333, 479}) {
    for (const int minor : {0, 1, 7, length / 3, length / 2, length - 1, length}) {
      for (const int octant : {0, 1, 2, 3, 4, 5, 6, 7}) {
        const int major_x = octant & 1 ? -1 : 1, major_y = octant & 2 ? -1 : 1;
        int dx = length * major_x, dy = minor * major_y;
        if (octant & 4) std::swap(dx, dy);
        const int x1 = 320 - dx / 2, y1 = 240 - dy / 2;
        clear();
        surface.plot_point(x1, y1, 0);
        surface.line_to(x1 + dx, y1 + dy, 7);
        const std::vector<Pixel> expected = reference_line(x1, y1, x1 + dx, y1 + dy);
        ASSERT_EQ(drawn(), on_screen(expected))
            << "(" << x1 << ", " << y1 << ") to (" << x1 + dx << ", " << y1 + dy << ")";
      }
    }
  }
}

}  // namespace
}  // namespace orbitweave
