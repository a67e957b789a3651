// The chain-free line rasteriser and the block plotting against the code they
// replaced: the stepping rasteriser of before (reference_line.h) and
// plot_point one point at a time, pixel for pixel.
#include "services/graphics/line_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "platform/bare_screen.h"
#include "services/graphics/surface.h"
#include "reference_line.h"

namespace orbitweave {
namespace {

constexpr std::size_t screen_bytes = std::size_t{screen_width} * screen_height;

// Two screens, the new code drawing into one and the reference into the other.
class LineRasterTest : public ::testing::Test {
 protected:
  LineRasterTest() : drawn(screen_bytes), expected(screen_bytes) {}

  // One line on both screens; compares the rows and columns its ends span
  // (a whole-screen comparison every so often catches a stray pixel beyond).
  void compare_line(const ClipRect& clip, int x1, int y1, int x2, int y2) {
    line_pixels(drawn.data(), clip, x1, y1, x2, y2, 7);
    reference::reference_draw_line(expected.data(), clip, x1, y1, x2, y2, 7);
    const int left = std::max(std::min(x1, x2), clip.left), right = std::min(std::max(x1, x2), clip.right);
    const int top = std::max(std::min(y1, y2), clip.top), bottom = std::min(std::max(y1, y2), clip.bottom);
    for (int y = top; y <= bottom && left <= right; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(left);
      const auto width = static_cast<std::size_t>(right - left + 1);
      if (std::memcmp(drawn.data() + at, expected.data() + at, width) != 0) {
        ADD_FAILURE() << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ") differs in row " << y;
        ++failures;
        break;
      }
      std::memset(drawn.data() + at, 0, width);
      std::memset(expected.data() + at, 0, width);
    }
    if (++lines % 997 == 0) whole_screens_equal();
  }
  void whole_screens_equal() {
    ASSERT_EQ(std::memcmp(drawn.data(), expected.data(), screen_bytes), 0) << "a pixel beyond a line's ends";
  }

  std::vector<std::uint8_t> drawn, expected;
  int lines = 0;
  int failures = 0;
};

// Every end within 40 pixels of the start, in every direction: all the
// octants, their boundaries (horizontal, vertical, diagonal) and every tie.
TEST_F(LineRasterTest, EveryShortLine) {
  const ClipRect screen;
  for (int dx = -40; dx <= 40 && failures < 5; ++dx) {
    for (int dy = -40; dy <= 40; ++dy) compare_line(screen, 320, 240, 320 + dx, 240 + dy);
  }
  whole_screens_equal();
}

// Lengths up to 479 (and 639 across), around the octant boundaries, the
// ratios with ties (minor = major / 2, / 3, ...) and the lengths where the
// short path ends.
TEST_F(LineRasterTest, LongLinesNearOctantBoundariesAndTies) {
  const ClipRect screen;
  for (int length = 1; length <= 479 && failures < 5; length += length < 40 ? 1 : 7) {
    for (const int minor : {0, 1, 2, length / 4, length / 3, length / 2 - 1, length / 2, length / 2 + 1,
                            2 * length / 3, length - 2, length - 1, length}) {
      if (minor < 0 || minor > length) continue;
      for (int octant = 0; octant < 8; ++octant) {
        int dx = octant & 1 ? -length : length, dy = octant & 2 ? -minor : minor;
        if (octant & 4) std::swap(dx, dy);
        compare_line(screen, 320 - dx / 2, 240 - dy / 2, 320 - dx / 2 + dx, 240 - dy / 2 + dy);
      }
    }
  }
  for (const int dy : {0, 1, 2, 239, 240, 319, 320, 479}) compare_line(screen, 0, 0, 639, dy);
  whole_screens_equal();
}

TEST_F(LineRasterTest, RandomLinesOnAndOffTheScreenAndInSmallerClips) {
  std::mt19937 random(2027);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int i = 0; i < 20000 && failures < 5; ++i) {
    ClipRect clip;
    if (i % 4 == 3) clip = {uniform(0, 300), uniform(0, 200), uniform(340, 639), uniform(280, 479)};
    const int spread = i < 10000 ? 0 : (i < 16000 ? 300 : 32000);
    auto coordinate = [&](int high) { return std::clamp(uniform(-spread, high + spread), -32768, 32767); };
    compare_line(clip, coordinate(639), coordinate(479), coordinate(639), coordinate(479));
  }
  whole_screens_equal();
}

// The figure's own lines, through Surface::lines_to a block at a time
// against the reference one line at a time from the same rounded points.
TEST(LineRasterFigure, TheFiguresLinesAsBefore) {
  for (const double degrees : {1.0, 721.0, -12.5, 3600.1}) {
    BareScreen bare;
    Surface surface(bare);
    surface.set_screen_mode();
    std::vector<std::uint8_t> expected(screen_bytes);
    ParameterReader reader(english_parameter_text());
    FigureParameters figure;
    load_figure_parameters(reader, figure);
    PathState path;
    path.increment_radians = degrees_to_radians(degrees);
    advance_arms(path, figure);
    surface.plot_point(path.x, path.y, 3);
    reference::reference_draw_line(expected.data(), ClipRect{}, static_cast<int>(std::nearbyint(path.x)),
                                   static_cast<int>(std::nearbyint(path.y)), static_cast<int>(std::nearbyint(path.x)),
                                   static_cast<int>(std::nearbyint(path.y)), 3);
    int last_x = static_cast<int>(std::nearbyint(path.x)), last_y = static_cast<int>(std::nearbyint(path.y));
    double xs[256], ys[256];
    for (int block = 0; block < 64; ++block) {
      const int count = 1 + block * 4;  // blocks of every size up to 253
      for (int i = 0; i < count; ++i) {
        advance_arms(path, figure);
        xs[i] = path.x;
        ys[i] = path.y;
        const int x = static_cast<int>(std::nearbyint(path.x)), y = static_cast<int>(std::nearbyint(path.y));
        reference::reference_draw_line(expected.data(), ClipRect{}, last_x, last_y, x, y, 3);
        last_x = x;
        last_y = y;
      }
      surface.lines_to(xs, ys, count, 3);
      ASSERT_EQ(std::memcmp(bare.pixels(), expected.data(), screen_bytes), 0) << degrees << " degrees, block " << block;
    }
    EXPECT_EQ(surface.state().last_point.x, last_x);
    EXPECT_EQ(surface.state().last_point.y, last_y);
  }
}

// A block of dots through plot_points against plot_point one at a time:
// halves, points just off every edge, far away, infinite and NaN, in the
// screen's clip and in a smaller one, in blocks of every length.
TEST(BlockPlotting, PlotPointsIsPlotPointOneByOne) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> near(-3, 643);
  std::uniform_int_distribution<int> pick(0, 15);
  const double special[] = {-0.5, 0.5, 1.5, 638.5, 639.5, 639.49999999999994, 479.5, -0.50000000000000011,
                            1e300, -1e300, 40000, -40000, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (const bool small_clip : {false, true}) {
    BareScreen by_block, one_by_one;
    Surface block(by_block), single(one_by_one);
    block.set_screen_mode();
    single.set_screen_mode();
    if (small_clip) block.state().clip = single.state().clip = {10, 20, 600, 400};
    std::vector<double> xs(300), ys(300);
    for (int count = 1; count <= 300; count += 13) {
      for (int i = 0; i < count; ++i) {
        const int p = pick(random);
        xs[static_cast<std::size_t>(i)] = p < 14 && p >= 12 ? special[pick(random) % 14] : near(random);
        ys[static_cast<std::size_t>(i)] = p == 15 ? special[pick(random) % 14] : near(random) * 0.75;
      }
      const int colour = 1 + count % 15;
      block.plot_points(xs.data(), ys.data(), count, colour);
      for (int i = 0; i < count; ++i) single.plot_point(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)], colour);
      ASSERT_EQ(std::memcmp(by_block.pixels(), one_by_one.pixels(), screen_bytes), 0) << "block of " << count;
      EXPECT_EQ(block.state().last_point.x, single.state().last_point.x);
      EXPECT_EQ(block.state().last_point.y, single.state().last_point.y);
    }
  }
}

}  // namespace
}  // namespace orbitweave
