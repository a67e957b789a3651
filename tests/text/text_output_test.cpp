/*
 * Checks how the console puts text and numbers on the simulated screen: where a write starts, when
 * it wraps or scrolls, and where the cursor ends. A test builds its own Machine, places the cursor
 * with locate, prints through console, then reads the result back from the pixels with row_shows
 * and from m.cursor(). Rows and columns count from 1, while pixel positions count from 0. A write
 * that fills the bottom right cell leaves pending_wrap set, and the next output performs that
 * scroll first. The last test covers a break request, which a print turns into ProgramEnd before
 * it draws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/program_stop.h"
#include "services/text/text_flow.h"
#include "text/console_machine.h"
#include "text/screen_rows.h"
#include "tests/support/fatal_error_check.h"

namespace orbitweave {
namespace {

using test_support::Machine;
using test_support::row_shows;

// Neighbouring letters differ, and so do letters 80 apart, because 80 % 26 is 2. A text continued
// on the wrong row or shifted by a cell therefore shows up as a mismatch.
std::string letters(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// A pixel pattern in which every pixel differs from the one 16 rows below.
std::uint8_t pattern(int x, int y) { return static_cast<std::uint8_t>((x ^ y ^ (x >> 3) ^ (y >> 4) ^ (y >> 6)) & 15); }

// Writes straight into the simulated pixels, past the surface, so that each pixel's value tells
// where it came from after a scroll.
void fill_pattern(std::uint8_t* pixels) {
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) pixels[y * screen_width + x] = pattern(x, y);
  }
}

struct FitCase {
  const char* name;
  int column;  // where the cursor stands on row 1
  int length;
  int first_row, first_column;  // where the text starts
  int end_row, end_column;      // the cursor afterwards
};

// The text moves when column + length - 1 is past 80 and length is at most 80. 62 bytes at 20
// would end in 81 and move; at 19 they end in 80 and stay. 81 bytes fit no row, so they start at
// column 5 at once: 76 on row 1, 5 on row 2, cursor in column 6.
TEST(PrintText, StartsAFreshRowOnlyForATextThatWouldRunPastTheEdgeButFitsARow) {
  const FitCase cases[] = {
      {"62 at 20 moves", 20, 62, 2, 1, 2, 63},       {"62 at 19 ends in 80", 19, 62, 1, 19, 2, 1},
      {"81 at 5 wraps in place", 5, 81, 1, 5, 2, 6}, {"80 at 1 stays", 1, 80, 1, 1, 2, 1},
      {"80 at 2 moves", 2, 80, 2, 1, 3, 1},          {"1 at 80 stays", 80, 1, 1, 80, 2, 1},
      {"2 at 80 moves", 80, 2, 2, 1, 2, 3},          {"empty at 80", 80, 0, 1, 80, 1, 80},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.surface.locate(1, c.column);
    const std::string text = letters(c.length);
    m.console.print_text(text);

    // No case writes below row 2, so the third row proves that nothing spilled over.
    std::vector<std::string> want(3, std::string(80, ' '));
    int row = c.first_row, column = c.first_column;
    for (const char byte : text) {
      want[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = byte;
      if (++column > 80) ++row, column = 1;
    }
    // No colour is set in this test, so 15 is the colour a new Machine prints in.
    for (int r = 1; r <= 3; ++r) EXPECT_TRUE(row_shows(m.screen(), r, want[static_cast<std::size_t>(r - 1)], 15));
    EXPECT_EQ(m.cursor().row, c.end_row);
    EXPECT_EQ(m.cursor().column, c.end_column);
    EXPECT_FALSE(m.cursor().pending_wrap);
  }
}

TEST(PrintText, DrawsControlCodesAsGlyphsWithoutMovingToAnotherRow) {
  Machine m;
  m.surface.set_colour(7);
  // The explicit length 7 keeps the zero byte, which would otherwise end the literal. Its glyph is
  // empty and reads back as a blank, hence the space in the expected row.
  m.console.print_text(std::string("a\rb\n\0\x07z", 7));
  EXPECT_TRUE(row_shows(m.screen(), 1, std::string("a\rb\n \x07z"), 7));
  EXPECT_EQ(m.cursor().row, 1);
  EXPECT_EQ(m.cursor().column, 8);
}

TEST(PrintText, AWriteEndingInTheBottomRightCellOwesTheScrollToTheNextOutput) {
  Machine m;
  m.surface.locate(2, 1);
  m.console.print_text("second");
  m.surface.locate(3, 1);
  m.console.print_text("third");
  m.surface.locate(30, 71);
  m.console.print_text("0123456789");

  EXPECT_TRUE(m.cursor().pending_wrap);
  // The cursor stays on row 30 instead of moving to a row 31 that does not exist.
  EXPECT_EQ(m.surface.cursor_row(), 30);
  EXPECT_TRUE(row_shows(m.screen(), 2, "second"));
  EXPECT_TRUE(row_shows(m.screen(), 30, std::string(70, ' ') + "0123456789"));

  m.console.end_line();  // the owed scroll, then the scroll of the new row
  // Two scrolls carry "third" from row 3 to row 1 and the digits from row 30 to row 28.
  EXPECT_TRUE(row_shows(m.screen(), 1, "third"));
  EXPECT_TRUE(row_shows(m.screen(), 28, std::string(70, ' ') + "0123456789"));
  EXPECT_TRUE(row_shows(m.screen(), 29, ""));
  EXPECT_TRUE(row_shows(m.screen(), 30, ""));
  EXPECT_EQ(m.cursor().row, 30);
  EXPECT_EQ(m.cursor().column, 1);
  EXPECT_FALSE(m.cursor().pending_wrap);
}

TEST(PrintText, WithAScrollOwedATextOfAWholeRowJustPaysIt) {
  Machine m;
  m.surface.locate(30, 1);
  m.console.print_text(std::string(80, 'a'));
  m.console.print_text(std::string(80, 'b'));  // the column counts as 0: 0 + 80 - 1 fits
  // A blank row 28 proves there was a single scroll; a second one would have carried the row of
  // a's up here.
  EXPECT_TRUE(row_shows(m.screen(), 28, ""));
  EXPECT_TRUE(row_shows(m.screen(), 29, std::string(80, 'a')));
  EXPECT_TRUE(row_shows(m.screen(), 30, std::string(80, 'b')));
  EXPECT_TRUE(m.cursor().pending_wrap);
}

TEST(PrintText, ScrollsWithinOneWriteThatRunsOnPastTheBottomRow) {
  Machine m;
  m.surface.locate(30, 1);
  const std::string text = letters(85);
  // Being longer than a row, the text stays where it is. 80 letters fill row 30, the scroll lifts
  // them to row 29, and the last five take columns 1 to 5.
  m.console.print_text(text);
  EXPECT_TRUE(row_shows(m.screen(), 29, text.substr(0, 80)));
  EXPECT_TRUE(row_shows(m.screen(), 30, text.substr(80)));
  EXPECT_EQ(m.cursor().row, 30);
  EXPECT_EQ(m.cursor().column, 6);
  EXPECT_FALSE(m.cursor().pending_wrap);
}

TEST(EndLine, ErasesNothing) {
  Machine m;
  m.console.print_text("old row text");
  m.surface.locate(2, 1);
  m.console.print_text("below");
  m.surface.locate(1, 4);
  m.console.end_line();
  m.console.print_text("X");
  EXPECT_TRUE(row_shows(m.screen(), 1, "old row text"));
  // Only the first cell is overwritten, so end_line moved to column 1 without clearing the row it
  // reached.
  EXPECT_TRUE(row_shows(m.screen(), 2, "Xelow"));
}

TEST(Scrolling, CarriesEveryPixelUpOneTextRowAndClearsTheBottomRow) {
  Machine m;
  fill_pattern(m.sim.pixels());
  m.surface.locate(30, 1);
  m.console.end_line();
  const std::uint8_t* pixels = m.screen();
  int wrong = 0;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const int want = y < screen_height - 16 ? pattern(x, y + 16) : 0;
      // The increment runs for mismatches only. All of them are counted, but just the first five
      // are reported.
      if (pixels[y * screen_width + x] != want && wrong++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{pixels[y * screen_width + x]} << ", want "
                      << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Scrolling, ANarrowerWindowMovesOnlyItsOwnPixels) {
  Machine m;
  fill_pattern(m.sim.pixels());
  // The order is first row, first column, last row, last column, both ends included: columns 11 to
  // 20 give x from 10 * 8 to 20 * 8 - 1.
  m.surface.state().text_window = {5, 11, 10, 20};  // pixels x 80..159, y 64..159
  scroll_text_window(m.surface);
  const std::uint8_t* pixels = m.screen();
  int wrong = 0;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      int want = pattern(x, y);
      // Inside the window, rows up to 143 take the pixel 16 below; the last 16 rows, 144 to 159,
      // are cleared. Pixels outside keep their own pattern.
      if (x >= 80 && x < 160 && y >= 64 && y < 160) want = y < 144 ? pattern(x, y + 16) : 0;
      if (pixels[y * screen_width + x] != want && wrong++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{pixels[y * screen_width + x]} << ", want "
                      << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(PrintNumber, WritesTheDisplayTextWithTheSameLineFit) {
  Machine m;
  m.surface.set_colour(3);
  m.console.print_number(3600.1);
  EXPECT_TRUE(row_shows(m.screen(), 1, " 3600.1 ", 3));
  // The text is eight bytes, with a blank in place of a sign and one after the digits.
  EXPECT_EQ(m.cursor().column, 9);

  m.surface.locate(2, 76);
  m.console.print_number(-721);  // "-721 " ends in column 80
  m.surface.locate(3, 77);
  m.console.print_number(-721);  // would end in 81: a fresh row
  EXPECT_TRUE(row_shows(m.screen(), 2, std::string(75, ' ') + "-721 "));
  EXPECT_TRUE(row_shows(m.screen(), 3, ""));
  EXPECT_TRUE(row_shows(m.screen(), 4, "-721 "));
}

TEST(PrintNumber, ANonFiniteValueIsAnOverflowAndWritesNothing) {
  Machine m;
  // Any number's text of four or more bytes would move to row 6 from here. The unchanged cursor
  // shows that the value is refused before the line fit.
  m.surface.locate(5, 78);
  for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(stops_with(error_overflow, [&] { m.console.print_number(value); })) << "for " << value;
  }
  EXPECT_TRUE(row_shows(m.screen(), 5, ""));
  EXPECT_TRUE(row_shows(m.screen(), 6, ""));
  EXPECT_EQ(m.cursor().row, 5);
  EXPECT_EQ(m.cursor().column, 78);
}

TEST(ConsoleBreak, PendingEndsTheProgramAtTheNextPrintAndDiscardsWaitingKeys) {
  Machine m;
  m.sim.press_ctrl_break_at(0);
  m.sim.type_at(0, "xyz", 0);
  m.settle();
  // Without a request already waiting, the checks below would prove nothing.
  ASSERT_TRUE(m.sim.break_request());

  m.console.end_line();  // does not look at it
  EXPECT_TRUE(m.sim.break_request());
  // The throw comes before any drawing, and by then the request and the typed keys are gone.
  EXPECT_THROW(m.console.print_text("abc"), ProgramEnd);
  EXPECT_FALSE(m.sim.break_request());
  EXPECT_FALSE(m.sim.key_waiting());
  for (int r = 1; r <= 2; ++r) EXPECT_TRUE(row_shows(m.screen(), r, ""));

  m.sim.press_ctrl_break_at(m.sim.now());
  m.settle();
  EXPECT_THROW(m.console.print_number(1), ProgramEnd);
  EXPECT_TRUE(row_shows(m.screen(), 2, ""));
}

}  // namespace
}  // namespace orbitweave
