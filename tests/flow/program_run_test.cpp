// The program's drawing runs and fatal errors on the simulated machine: the
// value typed and the link answer, the stop key's timing to the point, the
// errors and their reports, and the tunes around a run.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flow/fatal_error_meaning.h"
#include "flow/headless_run.h"
#include "flow/message_set.h"
#include "platform/pc_keys.h"
#include "program_session.h"
#include "tune/tune_test_support.h"

namespace orbitweave {
namespace {

TEST(FatalError, AnIncrementBeyondDoublesAsksTheLinkQuestionThenStopsWithError6) {
  Session s;
  s.sim.press_key_at(press_key_time, {'x', 45});
  s.sim.type_at(typing_time, "1E400\r\r");
  s.run(english_messages());
  ASSERT_FALSE(s.idle);
  EXPECT_EQ(s.status, 6);
  EXPECT_EQ(s.report.str(), "Error 6 at pgm-ctr: 15\n");
  EXPECT_FALSE(s.sim.screen_open());
  // The link question was asked (the report names the echo's step); the
  // screen was cleared for the run, and then nothing was written or drawn.
  EXPECT_EQ(s.row(1), blank_row);
  EXPECT_EQ(s.pixel(320, 236), 0) << "no star";
}

TEST(FatalError, AHugeIncrementFailsAtTheFirstPoint) {
  Session s;
  s.sim.press_key_at(press_key_time, {'x', 45});
  s.sim.type_at(typing_time, "1E21\r\r");
  s.run(english_messages());
  EXPECT_EQ(s.status, 5);
  EXPECT_EQ(s.report.str(), "Error 5 at pgm-ctr: 19\n");
}

TEST(FatalError, NoDisplayIsError5WithItsCause) {
  SimOptions options;
  options.display_available = false;
  Session s(options);
  s.run(english_messages());
  EXPECT_EQ(s.status, 5);
  EXPECT_EQ(s.report.str(), "Error 5 at pgm-ctr: 3\nno display in this simulation\n");
}

TEST(FatalError, ReportNumberForms) {
  EXPECT_EQ(fatal_error_report(6, 15), "Error 6 at pgm-ctr: 15");
  EXPECT_EQ(fatal_error_report(5, 0), "Error 5");
  EXPECT_EQ(fatal_error_report(-3, -7), "Error-3 at pgm-ctr:-7");
}

TEST(FatalError, MeaningsDependOnTheStep) {
  struct Case {
    int code, step;
    const char* english;
  };
  const Case cases[] = {
      {5, step_first_point, "the increment is too large for the arms' phases"},
      {5, step_drawing, "the increment is too large for the arms' phases"},
      {5, step_screen_mode, "no display with the 640 x 480, 16-colour screen could be opened"},
      {5, step_press_key, "the program was asked for something it cannot do"},
      {6, step_echo, "the increment is beyond the range of double-precision numbers"},
      {6, 0, "a number grew beyond the range the program can hold"},
      {42, 0, "the program met an error it cannot go past"},
  };
  for (const Case& c : cases) EXPECT_EQ(fatal_error_meaning(c.code, c.step, ReportLanguage::english), c.english);
  EXPECT_EQ(fatal_error_meaning(5, step_drawing, ReportLanguage::dutch),
            "de hoekstap is te groot voor de fasen van de armen");
  EXPECT_EQ(fatal_error_box_text(5, step_first_point, ReportLanguage::english),
            "Error 5 at pgm-ctr: 19\n\nThe increment is too large for the arms' phases.");
}

// Runs one increment with a link answer until the stop key, then waits.
void draw(Session& s, const std::string& increment, const std::string& link_answer,
          std::uint64_t stop = seconds(3.2)) {
  s.sim.press_key_at(press_key_time, {'x', 45});
  s.sim.type_at(typing_time, increment + "\r" + link_answer + "\r");
  s.sim.press_key_at(stop, {'y', 21});
  s.run(english_messages());
}

int count_colour(const Session& s, int colour, int from_row = 17) {
  int n = 0;
  for (int y = from_row; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) n += s.pixel(x, y) == colour;
  return n;
}

TEST(DrawingRun, NumbersFollowedByLettersOrAfterBlanksDrawTheirValue) {
  for (const char* typed : {"12abc", "  12"}) {
    Session s;
  draw(s, typed, "");
    ASSERT_TRUE(s.idle) << typed;  // waiting for the key after the stop tone
    EXPECT_TRUE(s.shows(1, 1, " 12 ", 3)) << typed;
    EXPECT_GT(count_colour(s, 11), 100) << typed;
  }
}

class LinkAnswer : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(LinkAnswer, SwitchesLinkModeOnlyForALoneMinus) {
  const auto [answer, link] = GetParam();
  Session s;
  draw(s, "1", answer);
  ASSERT_TRUE(s.idle);
  // Dots are colour 11; lines are colour 3 and leave no colour 11 at all.
  EXPECT_EQ(count_colour(s, 11) == 0, link) << "answer \"" << answer << "\"";
  EXPECT_EQ(count_colour(s, 3) > 100, link) << "answer \"" << answer << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, LinkAnswer,
                         ::testing::Values(std::pair{"-", true}, std::pair{"  -", true}, std::pair{"-,more", true},
                                           std::pair{"\"-\"", true}, std::pair{"- ", false},
                                           std::pair{"--", false}, std::pair{"yes", false}, std::pair{"", false}));

TEST(DrawingRun, AKeyDuringThePauseGivesTheStarAndTwoPoints) {
  // The run starts with the pause at about 2.0 s; the key falls inside it.
  Session s;
  draw(s, "1", "", seconds(2.3));
  ASSERT_TRUE(s.idle);
  EXPECT_EQ(s.pixel(463, 363), 3) << "first point";
  EXPECT_EQ(s.pixel(459, 366), 11) << "second point";
  EXPECT_EQ(count_colour(s, 11), 1);
  EXPECT_EQ(count_colour(s, 3), 1);
  EXPECT_EQ(count_colour(s, 14), 24) << "the star";
}

TEST(DrawingRun, TwoQuickKeysStopTheRunAndPassTheWaitAfterTheStopTone) {
  Session s;
  s.sim.press_key_at(press_key_time, {'x', 45});
  s.sim.type_at(typing_time, "1\r\r");
  s.sim.type_at(seconds(3.5), "ab");
  s.run(english_messages());
  ASSERT_TRUE(s.idle);  // straight on at the increment prompt
  EXPECT_TRUE(s.shows(1, 1, english_messages().increment_prompt, 11));
  int stop_tones = 0;
  for (const ToneEvent& e : s.sim.tone_log()) stop_tones += e.kind == ToneEvent::Kind::tone && e.divisor == 1004;
  EXPECT_EQ(stop_tones, 1);
}

TEST(DrawingRun, PointsFollowTheScriptedStopTimeExactly) {
  // The link answer's Enter, the last of "721\r-\r", comes 5 keys after the
  // typing starts; the star's pause then ends at the 18th tick boundary. From
  // there each point is followed by a poll that costs a fixed virtual time,
  // and the first poll at or past the stop key finds it.
  const std::uint64_t link_enter = typing_time + 5 * 1000;
  const std::uint64_t pause_end = (link_enter / periods_per_tick + 18) * periods_per_tick;
  const std::uint64_t poll_cost = SimOptions{}.poll_cost_periods;
  for (const std::uint64_t stop : {seconds(3.2), seconds(3.2) + 100 * poll_cost + 5}) {
    SCOPED_TRACE(::testing::Message() << "stop key at " << stop);
    const std::uint64_t drawing_polls = (stop - pause_end + poll_cost - 1) / poll_cost;
    Session s;
    draw(s, "721", "-", stop);
    ASSERT_TRUE(s.idle);
    EXPECT_EQ(s.sim.polls(), 1 + drawing_polls) << "one poll found the key of the press-a-key line";

    // Same script, same screen: the screen is that of a run of exactly one
    // point more than the polls.
    SimPlatform headless;
    draw_headless_run(headless, {.increment_degrees = 721, .link = true, .points = drawing_polls + 1});
    int differing = 0;
    for (int i = 0; i < screen_width * screen_height; ++i) differing += s.sim.pixels()[i] != headless.pixels()[i];
    EXPECT_EQ(differing, 0) << "pixels differ from a run of " << drawing_polls + 1 << " points";
  }
}

TEST(Tunes, TheIntroductionTuneSoundsBeforeTheCreditsLine) {
  // The tune's unit tick starts at the first clock tick, its first note one
  // unit later; the call returns 479 units after that, 10 units before the
  // last note's tone ends.
  const std::uint64_t first_note = periods_per_tick + units(1);
  const std::uint64_t tune_returns = first_note + units(479);

  Session playing(until(tune_returns - 1));
  playing.run(english_messages());
  ASSERT_TRUE(playing.idle);
  EXPECT_TRUE(playing.shows(3, 1, english_messages().title_line, 11));
  EXPECT_EQ(playing.row(24), blank_row) << "no credits while the tune plays";
  // Nine notes of 55 units, 49 of them sounding: C sharp, E, F sharp, G sharp,
  // C, G sharp, F sharp, E flat, C.
  std::vector<std::string> expected = {"-1 units on"};
  const int divisors[] = {2127, 1807, 1595, 1427, 1129, 1427, 1595, 1903, 2259};
  for (int k = 0; k < 9; ++k) {
    expected.push_back(tone_event_line({first_note + units(55 * k), ToneEvent::Kind::tone,
                                        static_cast<std::uint16_t>(divisors[k])}, first_note));
    if (k < 8) {
      expected.push_back(tone_event_line({first_note + units(55 * k + 49), ToneEvent::Kind::tone, rest_divisor},
                                         first_note));
    }
  }
  // After these only the silence of the program torn down at the time limit.
  std::vector<std::string> played = tone_log_lines(playing.sim.tone_log(), first_note);
  ASSERT_GE(played.size(), expected.size());
  played.resize(expected.size());
  EXPECT_EQ(played, expected);

  Session returned(until(tune_returns + seconds(0.1)));
  returned.run(english_messages());
  ASSERT_TRUE(returned.idle);
  EXPECT_TRUE(returned.shows(24, 17, english_messages().credits_line, 14)) << "the credits once the tune returned";
}

TEST(Tunes, TheStopToneSoundsOnceTheRunHasStopped) {
  Session s;
  const std::uint64_t stop = seconds(3.2);
  draw(s, "1", "", stop);
  ASSERT_TRUE(s.idle);  // waiting for the key after the stop tone
  std::vector<ToneEvent> after_stop;
  for (const ToneEvent& e : s.sim.tone_log()) {
    if (e.time >= stop) after_stop.push_back(e);
  }
  // D of octave 4, 85 units of tone and 12 of gap, the tick starting at the
  // next clock tick. Silent from +97 while the program waits for the key, the
  // output goes off at the second tick boundary after that: ticks fall at -1,
  // 31, 63, 95, 127 and 159 units.
  const std::uint64_t next_tick = (stop / periods_per_tick + 1) * periods_per_tick;
  EXPECT_EQ(tone_log_lines(after_stop, next_tick + units(1)),
            (std::vector<std::string>{"-1 units on", "+0 tone 1004", "+85 tone 36", "+97 tone 36", "+159 off",
                                      "+159 units off"}));
}

}  // namespace
}  // namespace orbitweave
