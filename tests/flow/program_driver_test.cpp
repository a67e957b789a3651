// The program's screens on the simulated machine: the introduction in both
// builds, the blinking press-a-key line, the questions on a black screen and
// over a figure, and the inputs that end the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "flow/message_set.h"
#include "program_session.h"

namespace orbitweave {
namespace {

struct IntroductionCase {
  const char* name;
  const MessageSet& (*messages)();
  std::vector<int> text_rows;  // rows 7.. that hold an introduction text
  // Rows that stay empty on the screen but still use up an entry of intro_rows, unlike rows in
  // neither list.
  std::vector<int> blank_rows;
};

class IntroductionLayout : public ::testing::TestWithParam<IntroductionCase> {};

// Stops the program while the press-a-key line is in its first colour and compares the whole
// screen with the message set, row by row.
TEST_P(IntroductionLayout, StandsWhereEachBuildPutsIt) {
  const IntroductionCase& c = GetParam();
  const MessageSet& messages = c.messages();
  Session s(until(seconds(1.2)));  // inside the first half-second of the press-a-key line
  s.run(messages);
  ASSERT_TRUE(s.idle);

  EXPECT_TRUE(s.shows(3, 1, messages.title_line, 11));
  // Index into intro_rows, which moves on for text rows and listed blank rows alike. In Dutch,
  // rows 7 to 12 use entries 0 to 5, blank row 13 uses 6, and row 14 therefore shows entry 7. Rows
  // 17 and 18 are in neither list, so they must be blank and use no entry.
  std::size_t text = 0;
  for (int r = 7; r <= 18; ++r) {
    const bool blank = std::find(c.blank_rows.begin(), c.blank_rows.end(), r) != c.blank_rows.end();
    const bool holds = std::find(c.text_rows.begin(), c.text_rows.end(), r) != c.text_rows.end();
    if (blank || !holds) {
      EXPECT_EQ(s.row(r), blank_row) << "row " << r;
      if (blank) ++text;
      continue;
    }
    const std::string_view expected = messages.intro_rows[text++];
    EXPECT_TRUE(s.shows(r, 1, expected, 7));
    // The rest of the row must be blank too, or leftovers to the right of a shorter text would go
    // unnoticed.
    EXPECT_EQ(s.row(r).substr(expected.size()), blank_row.substr(expected.size())) << "row " << r;
  }
  EXPECT_TRUE(s.shows(24, 17, messages.credits_line, 14));
  EXPECT_EQ(messages.credits_line.size(), 25u);
  EXPECT_TRUE(s.shows(27, 18, messages.press_key_line, 11));
  EXPECT_EQ(messages.press_key_line.size(), 20u);
  // With rows 3, 7 to 18, 24 and 27 checked above, these complete the 30 text rows, so stray text
  // anywhere fails the test.
  for (int r : {1, 2, 4, 5, 6, 19, 20, 21, 22, 23, 25, 26, 28, 29, 30}) EXPECT_EQ(s.row(r), blank_row) << "row " << r;
}

// The last argument names each test after its build, so a failure reads English or Dutch instead
// of an index.
INSTANTIATE_TEST_SUITE_P(
    BothBuilds, IntroductionLayout,
    ::testing::Values(IntroductionCase{"English", english_messages, {7, 9, 10, 12, 13, 14, 16, 17, 18}, {8, 11, 15}},
                      IntroductionCase{"Dutch", dutch_messages, {7, 8, 9, 10, 11, 12, 14, 15, 16}, {13}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sign has to be one byte, 248 as in code page 437; a two-byte UTF-8 form would fill two cells
// and shift the text after it.
TEST(IntroductionText, EnglishShowsTheDegreeSignAsByte248) {
  Session s(until(seconds(1.2)));
  s.run(english_messages());
  EXPECT_EQ(s.cell(13, 49).byte, 248);
  EXPECT_EQ(s.cell(16, 65).byte, 248);
}

// From 0.88 s the colour changes about every half second, at roughly 1.4, 1.9 and 2.5 s. The four
// moments each fall inside a different phase: 11, 5, 11 and 5.
TEST(PressKeyLine, BlinksEveryHalfSecondFrom11To5) {
  // The first line is written when the tune returns, at about 0.88 s.
  struct Moment {
    std::uint64_t time;
    int colour;
  };
  // The wait is 10 tick changes from the mark: between 9 and 10 tick periods.
  for (const Moment m : {Moment{seconds(1.2), 11}, Moment{seconds(1.5), 5}, Moment{seconds(2.0), 11},
                         Moment{seconds(2.6), 5}}) {
    Session s(until(m.time));
    s.run(english_messages());
    EXPECT_TRUE(s.shows(27, 18, english_messages().press_key_line, m.colour)) << "at " << m.time;
  }
}

// The same early key is looked at twice: at 1.2 s the line must still be standing, and in a
// session without a time limit the key must then have led on to the questions.
TEST(PressKeyLine, AKeyDuringTheTuneStillShowsTheLineForHalfASecondIn11) {
  Session s(until(seconds(1.2)));
  s.sim.press_key_at(seconds(0.3), {'x', 45});
  s.run(english_messages());
  EXPECT_TRUE(s.shows(27, 18, english_messages().press_key_line, 11));

  Session later;
  later.sim.press_key_at(seconds(0.3), {'x', 45});
  later.run(english_messages());
  ASSERT_TRUE(later.idle);  // at the increment prompt, the key consumed
  EXPECT_TRUE(later.shows(1, 1, english_messages().increment_prompt, 11));
  EXPECT_EQ(later.row(27), blank_row);
}

struct QuestionCase {
  const char* name;
  const MessageSet& (*messages)();
  // Where the typed increment appears on row 1. It differs between the builds, while the link
  // question's cursor stands at column 23 in both.
  int answer_column;
};

class QuestionLayout : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(QuestionLayout, FirstPassOnABlackScreen) {
  const QuestionCase& c = GetParam();
  const MessageSet& messages = c.messages();
  Session s;
  s.sim.press_key_at(press_key_time, {'x', 45});
  // The Enter answers only the increment question. With no more keys in the script, the program
  // goes idle at the link question, and that is the screen examined.
  s.sim.type_at(typing_time, "12\r");
  s.run(messages);
  ASSERT_TRUE(s.idle);  // waiting at the link question
  EXPECT_TRUE(s.shows(1, 1, messages.increment_prompt, 11));
  EXPECT_TRUE(s.shows(1, c.answer_column, "12", 11));
  EXPECT_EQ(s.row(2), blank_row);
  EXPECT_TRUE(s.shows(3, 1, messages.link_prompt, 11));
  const CellText cursor = s.cell(3, 23);  // a blank cell inverted: the full block in 15
  EXPECT_TRUE(cursor.clean && cursor.byte == 219 && cursor.colour == 15) << "the input cursor stands at column 23";
  EXPECT_TRUE(s.shows(4, 1, messages.link_hint_line, 7));
}

// Goes through a whole linked run before looking at the questions again. The first two answers
// start the figure, one key stops it, another passes the wait after the tone, and 7 answers the
// second increment question, so the program goes idle at the link question.
TEST_P(QuestionLayout, LaterPassesOverTheFigureHideTheEcho) {
  const QuestionCase& c = GetParam();
  const MessageSet& messages = c.messages();
  Session s;
  s.sim.press_key_at(press_key_time, {'x', 45});
  s.sim.type_at(typing_time, "-3600.1\r-\r");
  s.sim.press_key_at(seconds(3.5), {'y', 21});  // stops the run
  s.sim.press_key_at(seconds(4.0), {'z', 44});  // after the stop tone
  s.sim.type_at(seconds(4.5), "7\r");
  s.run(messages);
  ASSERT_TRUE(s.idle);
  EXPECT_TRUE(s.shows(1, 1, messages.increment_prompt, 11));
  EXPECT_TRUE(s.shows(1, c.answer_column, "7", 11));
  EXPECT_TRUE(s.shows(3, 1, messages.link_prompt, 11));
  EXPECT_TRUE(s.shows(4, 1, messages.link_hint_line, 7));
  // Only the written cells changed: the linked figure is still there below.
  int figure = 0;
  // Text rows are 16 pixels high, so this starts below row 5, clear of the questions on rows 1 to
  // 4. Colour 3 is that of the linked figure.
  for (int y = 5 * 16; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) figure += s.pixel(x, y) == 3;
  EXPECT_GT(figure, 1000);
  EXPECT_EQ(s.pixel(320, 236), 14) << "the star";
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, QuestionLayout,
                         ::testing::Values(QuestionCase{"English", english_messages, 32},
                                           QuestionCase{"Dutch", dutch_messages, 28}),
                         [](const auto& info) { return std::string(info.param.name); });

class EndingInput : public ::testing::TestWithParam<const char*> {};

TEST_P(EndingInput, EndsTheProgramAtOnce) {
  Session s;
  s.sim.press_key_at(press_key_time, {'x', 45});
  // The parameter is only the text before Enter, so the empty one stands for Enter pressed on its
  // own.
  s.sim.type_at(typing_time, std::string(GetParam()) + "\r");
  s.run(english_messages());
  // Not idle means that run_program returned by itself instead of waiting for another key.
  ASSERT_FALSE(s.idle);
  EXPECT_EQ(s.status, 0);
  EXPECT_FALSE(s.sim.screen_open());
  EXPECT_EQ(s.row(3), blank_row) << "no link question";
  EXPECT_EQ(s.report.str(), "");
}

// Zero counts by value, however it is spelled, and input without any digit ends the program just
// as zero does. The lone - ends it only here, at the increment question; at the link question it
// is an answer that draws links.
INSTANTIATE_TEST_SUITE_P(Table, EndingInput, ::testing::Values("0", "0.0", "-0", "", "abc", ".", "-"));

// Ctrl-Break comes in place of a typed increment and must leave what a zero leaves: status 0, a
// closed screen and an empty report.
TEST(CtrlBreak, AtAPromptEndsTheProgramTheNormalWay) {
  Session s;
  s.sim.press_key_at(press_key_time, {'x', 45});
  s.sim.press_ctrl_break_at(typing_time);
  s.run(english_messages());
  ASSERT_FALSE(s.idle);
  EXPECT_EQ(s.status, 0);
  EXPECT_FALSE(s.sim.screen_open());
  EXPECT_EQ(s.report.str(), "");
}

}  // namespace
}  // namespace orbitweave
