/*
 * Tests how one typed line is edited, echoed and turned into a number or a text. The keys are
 * scripted before the question is asked, because the call returns only when the line is finished.
 * A script without Enter ends in SimulationIdle, which leaves the screen as it looks during the
 * wait, input cursor included. Many cases start near column 80 or row 30, where a full row leaves
 * a wrap or scroll owed, and tell from marker text how often the screen scrolled.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/pc_keys.h"
#include "base/program_stop.h"
#include "services/graphics/font.h"
#include "text/console_machine.h"
#include "text/screen_rows.h"

namespace orbitweave {
namespace {

using test_support::Machine;
using test_support::row_shows;

constexpr char inverted_blank = '\xdb';  // a blank cell under the input cursor reads as the full block

using Cell = std::array<std::uint8_t, 128>;

Cell cell_pixels(const std::uint8_t* pixels, int row, int column) {
  Cell cell{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Rows and columns count from 1 and a cell is 8 by 16 pixels, so cell (1, 3) begins at pixel
      // x = 16, y = 0.
      cell[static_cast<std::size_t>(y * 8 + x)] = pixels[((row - 1) * 16 + y) * screen_width + (column - 1) * 8 + x];
    }
  }
  return cell;
}

Cell inverted(Cell cell) {
  // Flips all four bits of a colour number: 0 becomes 15 and 11 becomes 4.
  for (auto& c : cell) c ^= 15;
  return cell;
}

// The typed line goes in whole; the editor then waits for a key no script gives.
void expect_idle_after(Machine& m, const std::string& keys) {
  m.sim.type_at(0, keys);
  EXPECT_THROW(m.console.input_text("? "), SimulationIdle);
}

TEST(InputNumber, TakesTheNumberAtTheStartOfTheLineOrZero) {
  struct Case {
    const char* typed;
    double value;
  };
  // Reading stops at the first character that cannot continue the number, so "1,5" gives 1. D
  // marks an exponent like E, &H and &O introduce hexadecimal and octal, and the far too large
  // exponent gives 2 to the power 127.
  const Case cases[] = {
      {"12abc", 12},      {"  12", 12},    {"\t\n 12", 12}, {"1,5", 1}, {"&H10", 16},        {"&O17", 15},
      {"3600.1", 3600.1}, {"-0.50", -0.5}, {"1.5D3", 1500}, {"", 0},    {"   ", 0},          {"abc", 0},
      {".", 0},           {"-", -0.0},     {"-0", -0.0},    {"+", 0},   {"1E4932", 0x1p127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    Machine m;
    m.sim.type_at(0, std::string(c.typed) + "\r");
    const double value = m.console.input_number("? ");
    // Compares bits because -0.0 == 0.0 would hide a lost sign in the cases "-" and "-0".
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.value))
        << value << " instead of " << c.value;
    EXPECT_EQ(m.cursor().row, 2);  // asked once, never again
  }
}

TEST(InputText, SkipsBlanksAndTakesAQuotedTextOrTheTextBeforeTheFirstComma) {
  struct Case {
    const char* typed;
    const char* text;
  };
  // Blanks are dropped before the text but kept after it, as in "- ". A quote delimits only at the
  // start: a"b keeps it, an unclosed one takes the rest of the line, and what follows a closing
  // quote is ignored.
  const Case cases[] = {
      {" -", "-"},  {"- ", "- "},          {"-,x", "-"},     {"\"-\"", "-"}, {"\"abc", "abc"}, {"", ""},
      {" \t ", ""}, {" \"a,b\",c", "a,b"}, {"a\"b", "a\"b"}, {"x,", "x"},    {",x", ""},       {"\"\"y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    Machine m;
    m.sim.type_at(0, std::string(c.typed) + "\r");
    EXPECT_EQ(m.console.input_text("? "), c.text);
  }
}

TEST(LineInput, EchoesInThePromptsColourAndEndsTheLineBelowIt) {
  Machine m;
  m.surface.set_colour(11);
  m.surface.locate(5, 1);
  m.sim.type_at(0, "12abc\r");
  EXPECT_EQ(m.console.input_number("-> Angle ? "), 12);
  EXPECT_TRUE(row_shows(m.screen(), 5, "-> Angle ? 12abc", 11));
  EXPECT_EQ(m.cursor().row, 6);
  EXPECT_EQ(m.cursor().column, 1);
}

TEST(LineInput, ThePromptIsWrittenAsPassedWithoutLineFit) {
  Machine m;
  m.surface.locate(1, 78);
  m.sim.type_at(0, "7\r");
  EXPECT_EQ(m.console.input_number("-> ? "), 7);
  EXPECT_TRUE(row_shows(m.screen(), 1, std::string(77, ' ') + "-> "));
  EXPECT_TRUE(row_shows(m.screen(), 2, "? 7"));
}

TEST(LineEditor, BackspaceAndLeftArrowEraseAndOtherKeysAreAppended) {
  Machine m;
  m.sim.type_at(0, "\b\b");  // nothing to erase
  m.sim.press_key_at(2500, pc_keys::left);
  m.sim.type_at(3000, "ab\bc");
  m.sim.press_key_at(8000, pc_keys::left);
  m.sim.type_at(9000, "d\x03");
  m.sim.press_key_at(12000, pc_keys::up);  // no character: appends 0, an empty cell
  m.sim.press_key_at(13000, pc_keys::f12);
  m.sim.type_at(14000, "e\r");
  // The length 6 is needed because the first zero byte would otherwise end the text. "ab",
  // backspace and c make ac, Left takes the c, then d, byte 3, two zeros and e are added.
  EXPECT_EQ(m.console.input_text("? "), std::string("ad\x03\0\0e", 6));
  EXPECT_TRUE(row_shows(m.screen(), 1, "? ad\x03  e"));
  EXPECT_EQ(m.cursor().row, 2);
}

TEST(LineEditor, EscErasesTheWholeLineAndLeavesTheCursorAtItsStart) {
  Machine m;
  m.sim.type_at(0, "0123456789\x1bZ\r");
  EXPECT_EQ(m.console.input_text("? "), "Z");
  EXPECT_TRUE(row_shows(m.screen(), 1, "? Z"));

  Machine waiting;
  // The literal is split because a hex escape takes in all hex digits after it, so the typed
  // digits would otherwise become part of the Esc byte.
  expect_idle_after(waiting,
                    "\x1b"
                    "0123456789\x1b");  // the first Esc finds nothing
  EXPECT_TRUE(row_shows(waiting.screen(), 1, std::string("? ") + inverted_blank));
  EXPECT_EQ(waiting.cursor().column, 3);
}

TEST(LineEditor, EscFromAnOwedScrollGoesBackWithoutScrolling) {
  Machine m;
  m.surface.locate(2, 1);
  m.console.print_text("top");
  m.surface.locate(30, 70);
  // The prompt takes columns 70 and 71 and the digits 72 to 80, so a scroll is owed when Esc
  // arrives. Had it been carried out, Enter's scroll would be the second and "top" would have left
  // the screen.
  m.sim.type_at(0, "123456789\x1bZ\r");  // the 9 bytes end in column 80
  EXPECT_EQ(m.console.input_text("? "), "Z");
  EXPECT_TRUE(row_shows(m.screen(), 1, "top"));  // Enter's one scroll only
  EXPECT_TRUE(row_shows(m.screen(), 29, std::string(69, ' ') + "? Z"));
  EXPECT_TRUE(row_shows(m.screen(), 30, ""));
}

TEST(LineEditor, HoldsAtMost255BytesButStillErasesAndEnds) {
  const std::string full(255, 'a');
  Machine m;
  m.sim.type_at(0, full + "bbbbb\bc\r");
  EXPECT_EQ(m.console.input_text("? "), std::string(254, 'a') + "c");
  EXPECT_TRUE(row_shows(m.screen(), 1, "? " + std::string(78, 'a')));
  EXPECT_TRUE(row_shows(m.screen(), 2, std::string(80, 'a')));
  EXPECT_TRUE(row_shows(m.screen(), 3, std::string(80, 'a')));
  // Row 1 holds 78 typed bytes after the prompt and rows 2 and 3 hold 80 each, which leaves 254 -
  // 238 = 16 for row 4.
  EXPECT_TRUE(row_shows(m.screen(), 4, std::string(16, 'a') + "c"));
  EXPECT_EQ(m.cursor().row, 5);

  Machine waiting;  // an ignored key leaves the input cursor where it was
  expect_idle_after(waiting, full + "b");
  EXPECT_TRUE(row_shows(waiting.screen(), 4, std::string(17, 'a') + inverted_blank));
}

TEST(LineEditor, TypingPastColumn80ContinuesOnTheNextRowAndScrollsOnTheBottomRow) {
  Machine m;
  m.surface.locate(29, 1);
  m.console.print_text("above");
  m.surface.locate(30, 75);
  m.sim.type_at(0, "0123456789\r");
  EXPECT_EQ(m.console.input_number("? "), 123456789);
  // Two scrolls lift row 29 to 27: one when the 4 is typed past column 80, one for Enter on the
  // bottom row.
  EXPECT_TRUE(row_shows(m.screen(), 27, "above"));
  EXPECT_TRUE(row_shows(m.screen(), 28, std::string(74, ' ') + "? 0123"));
  EXPECT_TRUE(row_shows(m.screen(), 29, "456789"));
  EXPECT_TRUE(row_shows(m.screen(), 30, ""));
  EXPECT_EQ(m.cursor().row, 30);
  EXPECT_EQ(m.cursor().column, 1);
}

TEST(LineEditor, AnAnswerEndingInColumn80LeavesOneEmptyRowBeforeTheNextText) {
  Machine m;
  m.surface.locate(30, 77);
  m.sim.type_at(0, "ab\r");
  EXPECT_EQ(m.console.input_text("? "), "ab");
  m.console.print_text("next");
  // The answer fills column 80, so Enter carries out the owed wrap and also ends the line: two
  // scrolls, from row 30 to 28.
  EXPECT_TRUE(row_shows(m.screen(), 28, std::string(76, ' ') + "? ab"));
  EXPECT_TRUE(row_shows(m.screen(), 29, ""));
  EXPECT_TRUE(row_shows(m.screen(), 30, "next"));

  Machine above;  // the same above the bottom row
  above.surface.locate(3, 77);
  above.sim.type_at(0, "ab\r");
  above.console.input_text("? ");
  above.console.print_text("next");
  EXPECT_TRUE(row_shows(above.screen(), 4, ""));
  EXPECT_TRUE(row_shows(above.screen(), 5, "next"));
}

TEST(LineEditor, ErasingGoesBackAcrossARowStart) {
  const std::string typed(79, 'x');  // after "? ": 78 on row 1, one on row 2
  Machine waiting;
  expect_idle_after(waiting, typed + "\b\b");
  EXPECT_TRUE(row_shows(waiting.screen(), 1, "? " + std::string(77, 'x') + inverted_blank));
  EXPECT_TRUE(row_shows(waiting.screen(), 2, ""));
  EXPECT_EQ(waiting.cursor().row, 1);
  EXPECT_EQ(waiting.cursor().column, 80);

  Machine m;
  m.sim.type_at(0, typed + "\b\bZ\r");
  EXPECT_EQ(m.console.input_text("? "), std::string(77, 'x') + "Z");
  EXPECT_TRUE(row_shows(m.screen(), 1, "? " + std::string(77, 'x') + "Z"));
  EXPECT_TRUE(row_shows(m.screen(), 2, ""));
  EXPECT_EQ(m.cursor().row, 3);
}

TEST(LineEditor, ErasingFromAnOwedScrollStaysOnTheBottomRow) {
  Machine waiting;
  waiting.surface.locate(29, 1);
  waiting.console.print_text("M");
  waiting.surface.locate(30, 77);
  expect_idle_after(waiting, "ab\b");
  // M still on row 29 shows that erasing the b dropped the owed scroll instead of performing it.
  EXPECT_TRUE(row_shows(waiting.screen(), 29, "M"));
  EXPECT_TRUE(row_shows(waiting.screen(), 30, std::string(76, ' ') + "? a" + inverted_blank));
  EXPECT_FALSE(waiting.cursor().pending_wrap);

  Machine m;
  m.surface.locate(29, 1);
  m.console.print_text("M");
  m.surface.locate(30, 77);
  m.sim.type_at(0, "ab\bZ\r");
  EXPECT_EQ(m.console.input_text("? "), "aZ");
  EXPECT_TRUE(row_shows(m.screen(), 27, "M"));
  EXPECT_TRUE(row_shows(m.screen(), 28, std::string(76, ' ') + "? aZ"));
  EXPECT_TRUE(row_shows(m.screen(), 29, ""));
}

TEST(InputCursor, InvertsTheCursorCellWhileAKeyIsAwaitedAndRestoresItAfter) {
  // Draws dots in several colours, which cannot be read back as a glyph, so the test compares raw
  // pixels. The prompt covers columns 1 and 2 and leaves this cell alone.
  auto figure = [](Machine& m) {
    for (int i = 0; i < 12; ++i) m.surface.plot_point(16 + (i * 5) % 8, i, 3 + i % 9);  // inside cell (1, 3)
  };
  Machine waiting;
  figure(waiting);
  const Cell before = cell_pixels(waiting.screen(), 1, 3);
  const Cell neighbour = cell_pixels(waiting.screen(), 1, 4);
  EXPECT_THROW(waiting.console.input_number("? "), SimulationIdle);
  EXPECT_EQ(cell_pixels(waiting.screen(), 1, 3), inverted(before));
  EXPECT_EQ(cell_pixels(waiting.screen(), 1, 4), neighbour);

  Machine m;
  figure(m);
  m.sim.type_at(0, "\r");
  m.console.input_number("? ");
  EXPECT_EQ(cell_pixels(m.screen(), 1, 3), before);

  Machine typed;  // the mark follows the cursor
  expect_idle_after(typed, "ab");
  EXPECT_TRUE(row_shows(typed.screen(), 1, std::string("? ab") + inverted_blank));
}

TEST(InputCursor, WithAScrollOwedItMarksTheStartOfTheBottomRowBeforeTheScroll) {
  auto setup = [](Machine& m) {
    m.surface.locate(30, 1);
    m.console.print_text("X");
    m.surface.locate(30, 77);
  };
  Machine waiting;
  setup(waiting);
  const Cell x_cell = cell_pixels(waiting.screen(), 30, 1);
  expect_idle_after(waiting, "ab");
  EXPECT_TRUE(waiting.cursor().pending_wrap);
  // The scroll has not happened yet, so the marked cell still holds the X, and it is the X that
  // appears inverted.
  EXPECT_EQ(cell_pixels(waiting.screen(), 30, 1), inverted(x_cell));
  EXPECT_TRUE(row_shows(waiting.screen(), 29, ""));

  Machine m;  // the mark is gone before the scroll lifts the row
  setup(m);
  m.sim.type_at(0, "abc\r");
  EXPECT_EQ(m.console.input_text("? "), "abc");
  // An X still inverted when the row moved would be carried up to row 28 and not read as X.
  EXPECT_TRUE(row_shows(m.screen(), 28, "X" + std::string(75, ' ') + "? ab"));
  EXPECT_TRUE(row_shows(m.screen(), 29, "c"));
  EXPECT_TRUE(row_shows(m.screen(), 30, ""));
}

TEST(ConsoleBreak, EndsTheProgramWhileTheEditorWaits) {
  Machine m;
  m.sim.type_at(0, "ab");
  m.sim.press_ctrl_break_at(SimPlatform::seconds(1));
  m.sim.type_at(SimPlatform::seconds(2), "cd\r");
  EXPECT_THROW(m.console.input_number("? "), ProgramEnd);
  // Ending the program uses up the break, and the clock shows that this came before the keys of
  // second 2 were due.
  EXPECT_FALSE(m.sim.break_request());
  EXPECT_LT(m.sim.now(), SimPlatform::seconds(2));
  EXPECT_TRUE(row_shows(m.screen(), 1, std::string("? ab") + inverted_blank));
}

TEST(ConsoleBreak, PendingBeforeTheQuestionEndsItAfterThePromptWithoutReadingAKey) {
  Machine m;
  m.sim.press_ctrl_break_at(0);
  // The spacing of 0 puts all three keys at time 0, so settle() brings them in together with the
  // break before the question is asked.
  m.sim.type_at(0, "xy\r", 0);
  m.settle();
  EXPECT_THROW(m.console.input_text("? "), ProgramEnd);
  EXPECT_TRUE(row_shows(m.screen(), 1, std::string("? ") + inverted_blank));
  // The x and y were neither echoed nor left waiting.
  EXPECT_FALSE(m.sim.key_waiting());
}

}  // namespace
}  // namespace orbitweave
