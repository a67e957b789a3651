// The surface on the simulated machine: mode and clear state, rounding, the
// circle, glyph cells and the text cursor.
#include "services/graphics/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/font.h"
#include "surface_fixture.h"
#include "tests/support/fatal_error_check.h"

namespace orbitweave {
namespace {

TEST_F(SurfaceTest, ScreenModeStartsBlackWithColour15AndPenAtTheCentre) {
  // The fixture's constructor has already called set_screen_mode once, so the pixels, colour,
  // cursor and pen are all spoiled here first. Without that, a second call that reset nothing
  // would still pass.
  std::fill_n(sim.pixels(), screen_width * screen_height, 9);
  surface.state().colour = 4;
  surface.state().cursor = {7, 9, true};
  surface.state().last_point = {1, 2};
  surface.set_screen_mode();

  EXPECT_TRUE(sim.screen_open());
  EXPECT_TRUE(surface.screen_mode_set());
  EXPECT_TRUE(drawn().empty());
  const SurfaceState& state = surface.state();
  EXPECT_EQ(state.colour, 15);
  EXPECT_EQ(state.cursor.row, 1);
  EXPECT_EQ(state.cursor.column, 1);
  EXPECT_FALSE(state.cursor.pending_wrap);
  EXPECT_EQ(last_point(), Pixel(320, 240));
  EXPECT_EQ(state.clip.left, 0);
  // The clip edges are inclusive, so 639 and 479 are the last visible column and row. The text
  // window below counts from 1: 80 columns of 8 pixels and 30 rows of 16 cover the same 640 x 480.
  EXPECT_EQ(state.clip.right, 639);
  EXPECT_EQ(state.clip.top, 0);
  EXPECT_EQ(state.clip.bottom, 479);
  EXPECT_EQ(state.text_window.bottom, 30);
  EXPECT_EQ(state.text_window.right, 80);

  // line_to starts from the stored pen, so this ties the state checked above to actual drawing:
  // both the centre and the corner must be lit.
  surface.line_to(0, 0, 15);
  EXPECT_EQ(drawn(15), on_screen(reference_line(320, 240, 0, 0)));
  EXPECT_EQ(pixel(0, 0), 15);
  EXPECT_EQ(pixel(320, 240), 15);

  surface.restore_screen_mode();
  EXPECT_FALSE(sim.screen_open());
  EXPECT_FALSE(surface.screen_mode_set());
}

// A plain TEST, because the fixture would call set_screen_mode in its constructor, outside the
// stops_with check that expects it to fail.
TEST(SurfaceScreenMode, NoDisplayIsError5) {
  SimPlatform sim({.display_available = false});
  Surface surface(sim);
  EXPECT_TRUE(stops_with(error_illegal_request, [&] { surface.set_screen_mode(); }));
  EXPECT_FALSE(surface.screen_mode_set());
}

TEST_F(SurfaceTest, PointsRoundHalvesToEvenAndMoveThePenEvenWhenClipped) {
  struct Case {
    double x, y;
    Pixel rounded;
    bool visible;
  };
  const double huge = 1e300;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Ties go to the even neighbour: 638.5 gives 638 and stays visible, 639.5 gives 640 and falls
  // one past the edge. 0.49999999999999994 is the largest double below 0.5; adding 0.5 and taking
  // the floor would wrongly give 1. Values beyond 16 bits saturate, and NaN lands on -32768.
  const Case cases[] = {
      {2.5, 3.5, {2, 4}, true},
      {463.134366, 363.292435, {463, 363}, true},
      {-0.5, 0.49999999999999994, {0, 0}, true},
      {639.5, 479.5, {640, 480}, false},
      {638.5, 478.5, {638, 478}, true},
      {-0.5000001, 10, {-1, 10}, false},
      {700, 100, {700, 100}, false},
      {32767.4, -32768.4, {32767, -32768}, false},
      {huge, -huge, {32767, -32768}, false},
      {std::numeric_limits<double>::infinity(), nan, {32767, -32768}, false},
  };
  for (const Case& c : cases) {
    clear();
    surface.plot_point(c.x, c.y, 11);
    EXPECT_EQ(last_point(), c.rounded) << c.x << ", " << c.y;
    // A clipped point must leave the whole screen at 0, not merely miss its own pixel, while the
    // pen check above holds for visible and clipped points alike.
    EXPECT_EQ(drawn(), c.visible ? PixelSet{c.rounded} : PixelSet{}) << c.x << ", " << c.y;
  }
}

TEST_F(SurfaceTest, ColoursUseTheLowFourBits) {
  // 19 is 16 + 3, so 3 is kept; 27 below is 16 + 11, so 11 is drawn. The first point takes the
  // stored colour, the second its explicit argument.
  surface.set_colour(19);
  EXPECT_EQ(surface.state().colour, 3);
  surface.plot_point(10, 10);
  surface.plot_point(11, 10, 27);
  EXPECT_EQ(pixel(10, 10), 3);
  EXPECT_EQ(pixel(11, 10), 11);
}

TEST_F(SurfaceTest, CircleOfRadius4IsThe24PixelRing) {
  // Moves the pen off the centre, where screen mode left it, so the last_point check below shows
  // that draw_circle moved it. Colour 0 keeps this point out of drawn().
  surface.plot_point(10, 10, 0);
  surface.draw_circle(320, 240, 4, 14);
  const PixelSet ring = {
      {319, 236}, {320, 236}, {321, 236}, {319, 244}, {320, 244}, {321, 244},  //
      {317, 237}, {318, 237}, {322, 237}, {323, 237},                          //
      {317, 243}, {318, 243}, {322, 243}, {323, 243},                          //
      {317, 238}, {323, 238}, {317, 242}, {323, 242},                          //
      {316, 239}, {324, 239}, {316, 240}, {324, 240}, {316, 241}, {324, 241},
  };
  EXPECT_EQ(drawn(14), ring);
  EXPECT_EQ(drawn().size(), 24u);
  EXPECT_EQ(pixel(320, 240), 0);
  EXPECT_EQ(last_point(), Pixel(320, 240));

  // Near a corner only the part on the screen is set.
  clear();
  // Centre and radius are rounded like points: 1.5 and 2.5 both become 2, and 4.4 becomes 4. The
  // ring around (320, 240) therefore moves by -318 and -238.
  surface.draw_circle(1.5, 2.5, 4.4, 14);
  PixelSet shifted;
  for (const auto& [x, y] : ring) {
    if (x - 318 >= 0 && y - 238 >= 0) shifted.insert({x - 318, y - 238});
  }
  EXPECT_EQ(drawn(14), shifted);
  EXPECT_EQ(last_point(), Pixel(2, 2));
}

// Other radii: a closed outline (every row and column of its box is met)
// that keeps within a pixel of the radius.
TEST_F(SurfaceTest, CircleOutlinesOfOtherRadii) {
  // 239 is the largest radius that fits around this centre: its rows run from 1 to 479.
  for (const int r : {1, 2, 7, 50, 239}) {
    clear();
    surface.draw_circle(320, 240, r, 5);
    std::set<int> rows, columns;
    for (const auto& [x, y] : drawn()) {
      EXPECT_LT(std::abs(std::hypot(x - 320, y - 240) - r), 1.0) << "radius " << r << " at (" << x << ", " << y << ")";
      rows.insert(y);
      columns.insert(x);
    }
    // The distance bound above confines the rows to 240 - r .. 240 + r, so 2r + 1 distinct ones
    // means none is skipped; the same holds for the columns.
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(2 * r + 1)) << "radius " << r;
    EXPECT_EQ(columns.size(), static_cast<std::size_t>(2 * r + 1)) << "radius " << r;
    EXPECT_EQ(*rows.begin(), 240 - r);
    EXPECT_EQ(*columns.rbegin(), 320 + r);
  }
}

TEST_F(SurfaceTest, DegenerateCircles) {
  // A radius of 0.4 rounds to 0, which still sets the centre pixel.
  surface.draw_circle(100, 100, 0.4, 14);
  EXPECT_EQ(drawn(), PixelSet({{100, 100}}));
  EXPECT_TRUE(stops_with(error_illegal_request, [&] { surface.draw_circle(100, 100, -1, 14); }))
      << "a negative radius";
  clear();
  // The farthest corner is 400 pixels from the centre, so an outline this large passes wholly
  // outside the screen.
  surface.draw_circle(320, 240, 1e12, 14);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(SurfaceTest, GlyphRewritesItsWholeCellOnly) {
  // The embedded font is the VGA's: an 'A' and the degree sign.
  const std::uint8_t letter_a[16] = {0, 0, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0xc6, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(letter_a, letter_a + 16, glyph_rows('A')));
  EXPECT_EQ(glyph_rows(248)[1], 0x38);

  // A figure under and around the cell at row 2, column 3 (x 16..23, y 16..31).
  for (int y = 10; y < 40; ++y) {
    // The pattern runs from 1 to 15 and never gives 0, so a background pixel that the glyph fails
    // to write shows up as an error.
    for (int x = 10; x < 30; ++x) sim.pixels()[y * screen_width + x] = static_cast<std::uint8_t>(1 + (x + y) % 15);
  }
  std::vector<std::uint8_t> before(sim.pixels(), sim.pixels() + screen_width * screen_height);
  surface.set_colour(14);
  surface.draw_glyph(2, 3, 'A');
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const bool in_cell = x >= 16 && x < 24 && y >= 16 && y < 32;
      // Each font byte is one row with its high bit leftmost: 0x10 in row 2 equals 0x80 >> 3,
      // which lights x = 19 at y = 18. Clear bits must become 0, not keep the figure.
      const int expected = !in_cell ? before[y * screen_width + x] : ((letter_a[y - 16] & (0x80 >> (x - 16))) ? 14 : 0);
      ASSERT_EQ(pixel(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
  // A space has no set bits, so this passes only if drawing it erases the 'A'.
  surface.draw_glyph(2, 3, ' ');
  for (int y = 16; y < 32; ++y) {
    for (int x = 16; x < 24; ++x) ASSERT_EQ(pixel(x, y), 0) << "at (" << x << ", " << y << ")";
  }
  clear();
  surface.draw_glyph(30, 80, 219);  // the full block fills the bottom-right cell
  // One cell is 8 x 16 = 128 pixels; row 30, column 80 starts at x = 79 * 8 = 632, y = 29 * 16 =
  // 464.
  EXPECT_EQ(drawn(14).size(), 128u);
  EXPECT_EQ(pixel(632, 464), 14);
  EXPECT_EQ(pixel(639, 479), 14);
}

TEST_F(SurfaceTest, ClearScreenAfterARun) {
  surface.set_colour(3);
  surface.draw_circle(320, 240, 4, 14);
  surface.plot_point(463, 363);
  surface.line_to(10, 470, 3);
  surface.state().cursor = {30, 0, true};
  surface.clear_screen();
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(last_point(), Pixel(320, 240));
  EXPECT_EQ(surface.state().cursor.row, 1);
  EXPECT_EQ(surface.state().cursor.column, 1);
  EXPECT_FALSE(surface.state().cursor.pending_wrap);
  // The colour survives clear_screen, unlike set_screen_mode, which puts it back to 15.
  EXPECT_EQ(surface.state().colour, 3);
}

TEST_F(SurfaceTest, LocateInsideTheTextWindowOnly) {
  surface.state().cursor.pending_wrap = true;
  surface.locate(30, 80);
  EXPECT_EQ(surface.state().cursor.row, 30);
  EXPECT_EQ(surface.state().cursor.column, 80);
  EXPECT_FALSE(surface.state().cursor.pending_wrap);
  EXPECT_EQ(surface.cursor_row(), 30);
  surface.locate(3, 1);
  EXPECT_EQ(surface.cursor_row(), 3);

  // Pixel serves here as a (row, column) pair. The places lie just outside the inclusive ranges
  // 1..30 and 1..80, apart from the last, which is negative in both.
  for (const Pixel& place : {Pixel{0, 1}, Pixel{31, 1}, Pixel{1, 0}, Pixel{1, 81}, Pixel{-1, -1}}) {
    EXPECT_TRUE(stops_with(error_illegal_request, [&] { surface.locate(place.first, place.second); }))
        << place.first << ", " << place.second;
  }
  // The rejected calls must leave the cursor where locate(3, 1) put it.
  EXPECT_EQ(surface.cursor_row(), 3);

  surface.state().cursor = {30, 0, true};  // beyond the bottom-right cell
  // A pending wrap on the last row still reports row 30, not 31.
  EXPECT_EQ(surface.cursor_row(), 30);
}

}  // namespace
}  // namespace orbitweave
