#include "tests/support/screen_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"

namespace orbitweave {
namespace {

TEST(ScreenCells, ReadsGlyphsWithTheirColourAndBlanksAsSpace) {
  SimPlatform sim;
  Surface surface(sim);
  surface.set_screen_mode();
  surface.set_colour(5);
  surface.draw_glyph(2, 1, 'A');
  surface.set_colour(14);
  surface.draw_glyph(2, 2, 248);
  surface.draw_glyph(2, 3, 0);    // empty: reads as a blank
  surface.draw_glyph(2, 4, 255);  // empty as well
  surface.draw_glyph(2, 5, 219);  // full block

  const CellText a = read_cell(sim.pixels(), 2, 1);
  EXPECT_TRUE(a.clean);
  EXPECT_EQ(a.byte, 'A');
  EXPECT_EQ(a.colour, 5);
  EXPECT_EQ(row_text(sim.pixels(), 2), "A\xf8  \xdb" + std::string(75, ' '));
  EXPECT_EQ(row_colours(sim.pixels(), 2), "5e00e" + std::string(75, '0'));
}

TEST(ScreenCells, MarksCellsThatAreNoGlyphInOneColour) {
  SimPlatform sim;
  Surface surface(sim);
  surface.set_screen_mode();
  surface.draw_glyph(1, 1, 'A');
  surface.plot_point(1, 15, 15);  // a stray pixel of the same colour: no glyph has that mask
  surface.draw_glyph(1, 2, 'B');
  surface.plot_point(8 + 7, 0, 3);   // a second colour
  surface.plot_point(16 + 3, 8, 3);  // a lone figure pixel in an empty cell

  EXPECT_FALSE(read_cell(sim.pixels(), 1, 1).clean);
  EXPECT_FALSE(read_cell(sim.pixels(), 1, 2).clean);
  EXPECT_FALSE(read_cell(sim.pixels(), 1, 3).clean);
  EXPECT_EQ(row_text(sim.pixels(), 1), std::string(3, unclean_cell) + std::string(77, ' '));
  EXPECT_EQ(row_colours(sim.pixels(), 1), std::string(3, unclean_colour) + std::string(77, '0'));
}

}  // namespace
}  // namespace orbitweave
