// The web page's reading of the screen's text: what the console printed, row
// by row, in UTF-8, up to where a figure crosses a row.
#include "app/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/pc_colours.h"
#include "text/console_machine.h"

namespace orbitweave {
namespace {

using test_support::Machine;

std::string row(const std::string& text, int number) {
  std::size_t start = 0;
  for (int r = 1; r < number; ++r) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(ScreenText, ReadsEachRowAsPrintedInAnyColour) {
  Machine m;
  m.surface.locate(3, 4);
  m.surface.set_colour(pc_colours::yellow);
  m.console.print_text("Hoekincrement (0=END) ? \x82 1\xf8 ");  // é and the degree sign
  m.surface.locate(30, 1);
  m.surface.set_colour(pc_colours::light_cyan);
  m.console.print_text("last");
  const std::string text = screen_text(m.screen());
  EXPECT_EQ(row(text, 3), "   Hoekincrement (0=END) ? \u00e9 1\u00b0");
  EXPECT_EQ(row(text, 30), "last");
  EXPECT_EQ(row(text, 1), "");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
}

TEST(ScreenText, StopsWhereAFigureCrossesTheRow) {
  Machine m;
  m.console.print_text("721");
  // A dot of another colour inside a cell, then one that makes a cell no glyph.
  m.sim.pixels()[5 * screen_width + 8 * 10] = pc_colours::light_red;
  m.sim.pixels()[0 * screen_width + 2] = pc_colours::light_red;
  EXPECT_EQ(row(screen_text(m.screen()), 1), "");
  m.sim.pixels()[0 * screen_width + 2] = 0;
  EXPECT_EQ(row(screen_text(m.screen()), 1), "721");
}

}  // namespace
}  // namespace orbitweave
