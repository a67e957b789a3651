// The explorer's core driven by events, without a window: nudges on the
// typed digits, the typed field, link and points, history, views, the pace
// in virtual time, the status line in both languages, the render command.
#include "explore/explorer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "explore/decimal_nudge.h"
#include "explore/explorer_texts.h"
#include "explore/render_command.h"

namespace orbitweave {
namespace {

TEST(DecimalNudge, StepsTheTypedDigitsExactly) {
  struct Case {
    const char* text;
    int steps, power;
    const char* expected;
  };
  const Case cases[] = {
      {"721", 1, -1, "721.1"},     {"721.1", 2, -1, "721.3"},    {"721.3", -3, -1, "721"},
      {"0.3", -1, -1, "0.2"},      {"0.05", -1, -1, "-0.05"},    {"-0.05", 1, -1, "0.05"},
      {"3600.1", 1, -3, "3600.101"}, {"1", -1, 0, "0"},          {"-1", 1, 0, "0"},
      {"5", -10, 0, "-5"},         {".5", 1, 0, "1.5"},          {"+2", 1, 0, "3"},
      {"721.50", 1, 0, "722.5"},   {"1e3", 1, 0, "1001"},        {"0.1", 1, -2, "0.11"},
  };
  for (const Case& c : cases) {
    // The nudge edits its string in place, so each case works on a copy.
    std::string text = c.text;
    EXPECT_TRUE(nudge_decimal(text, c.steps, c.power)) << c.text;
    EXPECT_EQ(text, c.expected) << c.text << " + " << c.steps << "e" << c.power;
  }
  // Text that is no number is refused and must come back unchanged, so that a caller can go on
  // showing what was typed.
  for (const char* bad : {"", "-", ".", "abc", "1..2"}) {
    std::string text = bad;
    EXPECT_FALSE(nudge_decimal(text, 1, 0)) << bad;
    EXPECT_EQ(text, bad);
  }
}

// Keys, wheel and modifiers, each from 721, and the figure they give.
TEST(Explorer, KeysAndWheelNudgeTheIncrement) {
  struct Case {
    ExplorerEvent event;
    const char* expected;
  };
  // Modifiers pick the decimal place: none moves by 1, shift by 0.1, ctrl by 0.01 and both by
  // 0.001, for arrows and wheel alike. The page keys move by 10.
  const KeyModifiers shift{.shift = true}, ctrl{.ctrl = true}, both{.shift = true, .ctrl = true};
  const Case cases[] = {
      {key_event(ExplorerKey::up), "722"},          {key_event(ExplorerKey::down), "720"},
      {key_event(ExplorerKey::right), "722"},       {key_event(ExplorerKey::left), "720"},
      {key_event(ExplorerKey::up, shift), "721.1"}, {key_event(ExplorerKey::up, ctrl), "721.01"},
      {key_event(ExplorerKey::down, both), "720.999"}, {key_event(ExplorerKey::page_up), "731"},
      {key_event(ExplorerKey::page_down), "711"},   {wheel_event(3), "724"},
      {wheel_event(-2, shift), "720.8"},            {wheel_event(1, both), "721.001"},
  };
  for (const Case& c : cases) {
    // A fresh explorer for each case keeps every expected value relative to the same 721 and the
    // history at one entry beforehand.
    Explorer explorer;
    EXPECT_TRUE(explorer.handle(c.event).redraw) << c.expected;
    EXPECT_EQ(explorer.figure().increment_text, c.expected);
    // The comparison is exact on purpose: number and text must name the same double, which adding
    // 0.1 or 0.001 in binary would not guarantee.
    EXPECT_EQ(explorer.figure().increment, std::strtod(c.expected, nullptr)) << c.expected;
    // The starting figure and the nudged one. A single wheel event of three notches still makes
    // one entry.
    EXPECT_EQ(explorer.history_size(), 2u);
  }
}

TEST(Explorer, TypedFieldBecomesAFigureOnlyWhenItReads) {
  Explorer explorer;
  // The first digit opens the field by itself, and the figure changes only on Enter.
  for (const char c : std::string("3600.1")) explorer.handle(character_event(c));
  EXPECT_TRUE(explorer.editing());
  EXPECT_EQ(explorer.status_line(explorer_texts(ExplorerLanguage::english)), "increment: 3600.1_");
  // Inside the field Backspace deletes a character, turning "3600.1" into "3600."; with no field
  // open it steps back through the history instead.
  explorer.handle(key_event(ExplorerKey::backspace));
  explorer.handle(character_event('2'));
  explorer.handle(key_event(ExplorerKey::enter));
  EXPECT_FALSE(explorer.editing());
  EXPECT_EQ(explorer.figure().increment_text, "3600.2");
  EXPECT_EQ(explorer.figure().increment, 3600.2);

  // Enter opens an empty field, where a minus sign is typed rather than halving the points.
  explorer.handle(key_event(ExplorerKey::enter));
  for (const char c : std::string("-1x2e1")) explorer.handle(character_event(c));  // x is no part of a number
  EXPECT_EQ(explorer.field(), "-12e1");
  explorer.handle(key_event(ExplorerKey::enter));
  // The text is kept as typed, exponent included, and only the number beside it is worked out: -12
  // times ten is -120.
  EXPECT_EQ(explorer.figure().increment_text, "-12e1");
  EXPECT_EQ(explorer.figure().increment, -120);

  // A text that does not read stays in the field, and Esc gives it up.
  explorer.handle(character_event('.'));
  explorer.handle(key_event(ExplorerKey::enter));
  EXPECT_TRUE(explorer.editing());
  EXPECT_NE(explorer.status_line(explorer_texts(ExplorerLanguage::dutch)).find("geen getal"), std::string::npos);
  explorer.handle(key_event(ExplorerKey::escape));
  EXPECT_FALSE(explorer.editing());
  EXPECT_EQ(explorer.figure().increment_text, "-12e1");
  // The start, 3600.2 and -12e1. The abandoned field added nothing.
  EXPECT_EQ(explorer.history_size(), 3u);
}

TEST(Explorer, LinkPointsAndHistoryBackAndForth) {
  Explorer explorer({.increment_text = "1", .increment = 1, .points = 1000});
  // The link change and each doubling or halving are entries of their own: 1000 points unlinked,
  // 1000 linked, then 2000, 4000 and 2000, five in all.
  explorer.handle(character_event('l'));
  explorer.handle(character_event('+'));
  explorer.handle(character_event('+'));
  explorer.handle(character_event('-'));
  EXPECT_TRUE(explorer.figure().link);
  EXPECT_EQ(explorer.figure().points, 2000u);
  // From the fifth entry back to the fourth, which has 4000 points. The two Alt+Left steps below
  // then pass 2000 and reach the linked entry with 1000.
  explorer.handle(key_event(ExplorerKey::backspace));
  EXPECT_EQ(explorer.figure().points, 4000u);
  explorer.handle(key_event(ExplorerKey::left, {.alt = true}));
  explorer.handle(key_event(ExplorerKey::left, {.alt = true}));
  EXPECT_EQ(explorer.figure().points, 1000u);
  EXPECT_TRUE(explorer.figure().link);
  explorer.handle(key_event(ExplorerKey::backspace));
  EXPECT_FALSE(explorer.figure().link);
  EXPECT_FALSE(explorer.handle(key_event(ExplorerKey::backspace)).redraw);  // nothing before the first
  explorer.handle(key_event(ExplorerKey::right, {.alt = true}));
  EXPECT_TRUE(explorer.figure().link);
  // A change after going back drops what lay ahead.
  explorer.handle(key_event(ExplorerKey::up));
  // The start, the linked figure and the new one: the three entries with 2000, 4000 and 2000
  // points are gone, so the Alt+Right below has nowhere to go.
  EXPECT_EQ(explorer.history_size(), 3u);
  EXPECT_FALSE(explorer.handle(key_event(ExplorerKey::right, {.alt = true})).redraw);
  EXPECT_EQ(explorer.figure().increment_text, "2");

  // Points stay within 1 and the 32-bit limit.
  Explorer few({.points = 1});
  // Halving a single point changes nothing, so no redraw is asked for.
  EXPECT_FALSE(few.handle(character_event('-')).redraw);
  Explorer many({.points = explorer_max_points - 5});
  // Doubling would overshoot the limit, so the count lands exactly on it.
  many.handle(character_event('+'));
  EXPECT_EQ(many.figure().points, explorer_max_points);
}

TEST(Explorer, ViewsActionsAndHelp) {
  Explorer explorer({}, ExplorerView::screen);
  explorer.handle(key_event(ExplorerKey::tab));
  EXPECT_EQ(explorer.view(), ExplorerView::smooth);
  // The views form a ring: from smooth, one Tab gives density and the next wraps to screen.
  // Shift+Tab runs the ring the other way.
  explorer.handle(key_event(ExplorerKey::tab));
  explorer.handle(key_event(ExplorerKey::tab));
  EXPECT_EQ(explorer.view(), ExplorerView::screen);
  explorer.handle(key_event(ExplorerKey::tab, {.shift = true}));
  EXPECT_EQ(explorer.view(), ExplorerView::density);
  using Action = ExplorerReply::Action;
  // The explorer carries out none of these itself. It names the action in its reply and leaves the
  // work to whoever passed in the event.
  EXPECT_EQ(explorer.handle(character_event('s')).action, Action::save_picture);
  EXPECT_EQ(explorer.handle(character_event('C')).action, Action::copy_command);
  EXPECT_EQ(explorer.handle(character_event('v')).action, Action::save_svg);
  EXPECT_EQ(explorer.handle(key_event(ExplorerKey::f11)).action, Action::toggle_fullscreen);
  // Alt must be looked at before Enter's usual meaning, or this would open the typed field.
  EXPECT_EQ(explorer.handle(key_event(ExplorerKey::enter, {.alt = true})).action, Action::toggle_fullscreen);
  explorer.handle(key_event(ExplorerKey::f1));
  EXPECT_TRUE(explorer.help_shown());
  EXPECT_EQ(explorer.handle(key_event(ExplorerKey::escape)).action, Action::none);  // Esc first closes the help
  EXPECT_FALSE(explorer.help_shown());
  EXPECT_EQ(explorer.handle(key_event(ExplorerKey::escape)).action, Action::quit);
  // Views, help and actions are not part of the figure, so they leave no history entry.
  EXPECT_EQ(explorer.history_size(), 1u);
}

TEST(Explorer, SpaceFillsAtThePaceInVirtualTime) {
  Explorer explorer({.points = 100000});
  EXPECT_EQ(explorer.shown_points(), 100000u);
  explorer.handle(wheel_event(1, {.alt = true}));  // the pace doubles: 40000 a second
  EXPECT_EQ(explorer.pace(), 40000u);
  // With Alt the wheel sets the pace and must leave the increment alone.
  EXPECT_EQ(explorer.figure().increment_text, "721");
  explorer.handle(character_event(' '));
  EXPECT_TRUE(explorer.filling());
  EXPECT_EQ(explorer.shown_points(), 1u);
  // A tick carries the microseconds elapsed since the previous one, not a clock time: half a
  // second at 40000 a second is 20000 points.
  EXPECT_TRUE(explorer.handle(tick_event(500'000)).redraw);
  EXPECT_EQ(explorer.shown_points(), 20000u);
  // Two more seconds add 80000 points, which reaches the full 100000 exactly and ends the filling.
  explorer.handle(tick_event(2'000'000));
  EXPECT_EQ(explorer.shown_points(), 100000u);
  EXPECT_FALSE(explorer.filling());
  EXPECT_FALSE(explorer.handle(tick_event(1000)).redraw);
  // A new figure fills again from its first point.
  explorer.handle(key_event(ExplorerKey::up));
  // The filling mode outlasts a finished fill, so the changed figure starts again at one point.
  // The Space below switches the mode off and shows the whole figure at once.
  EXPECT_EQ(explorer.shown_points(), 1u);
  explorer.handle(character_event(' '));
  EXPECT_EQ(explorer.shown_points(), 100000u);
  // Forty halvings would take 40000 far below one point a second; the pace stops at its minimum.
  for (int i = 0; i < 40; ++i) explorer.handle(wheel_event(-1, {.alt = true}));
  EXPECT_EQ(explorer.pace(), explorer_min_pace);
}

TEST(Explorer, StatusLineInBothLanguages) {
  Explorer explorer({.increment_text = "3600.1", .increment = 3600.1, .link = true, .points = 1000000});
  // The two escaped bytes are the degree sign in UTF-8, and thousands are parted by spaces. The
  // one decimal in the increment makes the period ten times the 360 000 that 721 has.
  EXPECT_EQ(explorer.status_line(explorer_texts(ExplorerLanguage::english)),
            "3600.1\xC2\xB0   lines   1 000 000 points   period 3 600 000   view density   pace 20 000/s   F1: keys");
  explorer.handle(character_event(' '));
  // A tenth of a second at 20000 a second gives the 2 000 points shown before the slash. While
  // filling, the line gives both counts and marks the pace.
  explorer.handle(tick_event(100'000));
  EXPECT_EQ(explorer.status_line(explorer_texts(ExplorerLanguage::dutch)),
            "3600.1\xC2\xB0   lijnen   2 000 / 1 000 000 punten   periode 3 600 000   beeld dichtheid   "
            "tempo 20 000/s (kijken)   "
            "F1: toetsen");
  explorer.set_message("saved x.png");
  EXPECT_NE(explorer.status_line(explorer_texts(ExplorerLanguage::english)).find("saved x.png"), std::string::npos);
}

// P draws exactly one period: a new figure in the history; a period past
// what a figure may hold is said instead.
TEST(Explorer, OnePeriod) {
  Explorer explorer({.increment_text = "721", .increment = 721, .link = false, .points = 1000});
  EXPECT_TRUE(explorer.handle(character_event('P')).redraw);
  EXPECT_EQ(explorer.figure().points, 360000u);
  EXPECT_EQ(explorer.history_size(), 2u);
  const ExplorerTexts& english = explorer_texts(ExplorerLanguage::english);
  // At 0.1e-30 degrees a step, one full turn alone takes some 3.6e33 steps, far beyond a 32-bit
  // count, so the key must leave the points at 1000.
  Explorer tiny({.increment_text = "0.1e-30", .increment = 0.1e-30, .link = false, .points = 1000});
  tiny.handle(character_event('p'));
  EXPECT_EQ(tiny.figure().points, 1000u);
  const std::string line = tiny.status_line(english);
  EXPECT_NE(line.find(english.no_period), std::string::npos) << line;
  // The word followed by a space is how the line introduces a period's length, as in "period 3 600
  // 000".
  EXPECT_EQ(line.find(std::string(english.period) + " "), std::string::npos) << "no period shown: " << line;
}

TEST(ExplorerTexts, LanguageFromOptionAndLocale) {
  ExplorerLanguage language = ExplorerLanguage::english;
  EXPECT_TRUE(read_explorer_language("nl", language));
  EXPECT_EQ(language, ExplorerLanguage::dutch);
  EXPECT_TRUE(read_explorer_language("en", language));
  EXPECT_EQ(language, ExplorerLanguage::english);
  EXPECT_FALSE(read_explorer_language("de", language));
  struct Case {
    const char *all, *messages, *lang;
    ExplorerLanguage expected;
  };
  // The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES, LANG:
  // nl_BE in LC_ALL beats en_US in both others, while an empty LC_ALL lets nl_NL through. A locale
  // that is not Dutch, or none, gives English.
  const Case cases[] = {
      {nullptr, nullptr, "nl_NL.UTF-8", ExplorerLanguage::dutch},
      {nullptr, "en_GB.UTF-8", "nl_NL.UTF-8", ExplorerLanguage::english},
      {"nl_BE", "en_US", "en_US", ExplorerLanguage::dutch},
      {"", "nl_NL", nullptr, ExplorerLanguage::dutch},
      {nullptr, nullptr, "C.UTF-8", ExplorerLanguage::english},
      {nullptr, nullptr, nullptr, ExplorerLanguage::english},
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::string> saved;
  // The marker "\x01" stands for an unset variable, which an empty string could not, as a variable
  // may be set but empty. The values are copied because later setenv calls may invalidate what
  // getenv returned.
  for (const char* name : names) saved.push_back(std::getenv(name) ? std::getenv(name) : std::string("\x01"));
  for (const Case& c : cases) {
    const char* values[] = {c.all, c.messages, c.lang};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    EXPECT_EQ(language_from_environment(), c.expected) << (c.lang ? c.lang : "-");
  }
  // The environment belongs to the whole process, so it is put back for later tests. The checks
  // above are EXPECT, not ASSERT, so a failed one still gets here.
  for (int i = 0; i < 3; ++i) saved[i] == "\x01" ? unsetenv(names[i]) : setenv(names[i], saved[i].c_str(), 1);
}

TEST(RenderCommand, DrawsWhatEachViewShows) {
  const ExplorerFigure figure{.increment_text = "-0.5", .increment = -0.5, .link = true, .points = 2000};
  // The screen view leaves the window size out of the command. The file name is quoted for its
  // space; x.png below needs no quotes.
  EXPECT_EQ(render_command(figure, ExplorerView::screen, 1920, 1080, {}, "a b.png"),
            "orbitweave-render --increment -0.5 --link --points 2000 --output 'a b.png'");
  EXPECT_EQ(render_command(figure, ExplorerView::smooth, 1920, 1080, {}, "x.png"),
            "orbitweave-render --increment -0.5 --link --points 2000 --smooth --print-size 1920x1080 --output x.png");
  // Only density passes on palette and gamma, and the size comes from the window as it does for
  // smooth.
  EXPECT_EQ(render_command(figure, ExplorerView::density, 800, 600, {.palette = DensityPalette::fire, .gamma = 2.5},
                           "x.png"),
            "orbitweave-render --increment -0.5 --link --points 2000 --density --print-size 800x600 --palette fire "
            "--gamma 2.5 --output x.png");
  EXPECT_EQ(svg_command(figure, 800, 600, "a b.svg"),
            "orbitweave-render --increment -0.5 --link --points 2000 --print-size 800x600 --no-text --svg 'a b.svg'");
  // The first hyphen is the separator and the second the minus sign of -0.5; "lines" comes from
  // the link setting.
  EXPECT_EQ(picture_file_name(figure, ExplorerView::density), "orbitweave--0.5-lines-density.png");
}

}  // namespace
}  // namespace orbitweave
